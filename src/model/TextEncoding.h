#pragma once

#include <string>
#include <string_view>

namespace stmk {

/// UTF-8 to Windows-1252; a character the code page cannot hold becomes '?'.
std::string Utf8ToCp1252(std::string_view utf8);
/// Windows-1252 to UTF-8. The five bytes the code page leaves undefined map
/// to the C1 control characters of the same value, so no byte is lost.
std::string Cp1252ToUtf8(std::string_view bytes);
/// Lower case of Windows-1252 text: the ASCII letters and the accented
/// capitals, as a map's feature names are matched.
std::string LowerCp1252(std::string_view text);

}  // namespace stmk
