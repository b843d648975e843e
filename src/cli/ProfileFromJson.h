#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "model/Profile.h"

namespace stmk::cli {

/// The profile a JSON document describes, or where and why it does not.
struct ProfileFromJsonResult {
  std::optional<Profile> Content;
  /// The field that is wrong ("Groups[1].RestHeight[0].DistMin"; empty for
  /// the document as a whole) and what is wrong with it.
  std::string Path;
  std::string Problem;
};

/// Reads a profile from the JSON that `strewmark-cli info --cells` prints.
/// Every field must be there with its type, and every value within the
/// bounds the windows let the user type; unknown fields are refused, so a
/// misspelt name does not pass unnoticed. "Version" is checked and not kept:
/// the profile is written in the version its content needs.
ProfileFromJsonResult ProfileFromJson(const nlohmann::ordered_json& json);

/// The same from JSON text; a syntax error is reported with its byte.
ProfileFromJsonResult ProfileFromJsonText(std::string_view text);

}  // namespace stmk::cli
