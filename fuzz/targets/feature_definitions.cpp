// The feature definition reader on any bytes: never crashes; a refused text
// names a line inside it and keeps no feature; an accepted text written back
// as plain sections reads as the same features, and the library finds each
// of them by name.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "mapfiles/FeatureLibrary.h"
#include "model/TextEncoding.h"

namespace {

// Writes the features back as plain sections carrying only the eight keys below. Strings go
// through Utf8ToCp1252, so the round trip holds only if that conversion and the reader's decoding
// undo each other.
std::string WrittenBack(const std::vector<stmk::FeatureDefinition>& features) {
  std::string text;
  for (const stmk::FeatureDefinition& f : features) {
    text += "[" + stmk::Utf8ToCp1252(f.Name) + "]\n{\n";
    text += "world=" + stmk::Utf8ToCp1252(f.World) + ";\n";
    text += "description=" + stmk::Utf8ToCp1252(f.Description) + ";\n";
    text += "category=" + stmk::Utf8ToCp1252(f.Category) + ";\n";
    text += "footprintx=" + std::to_string(f.FootprintX) + ";\n";
    text += "footprintz=" + std::to_string(f.FootprintZ) + ";\n";
    text += std::string("blocking=") + (f.Blocking ? "1" : "0") + ";\n";
    text += std::string("reclaimable=") + (f.Reclaimable ? "1" : "0") + ";\n}\n";
  }
  return text;
}

// Compares only the keys that WrittenBack carries; Line and File are left out, since the rewritten
// text places features on other lines.
bool SameKeys(const stmk::FeatureDefinition& a, const stmk::FeatureDefinition& b) {
  return a.Name == b.Name && a.World == b.World && a.Description == b.Description &&
         a.Category == b.Category && a.FootprintX == b.FootprintX && a.FootprintZ == b.FootprintZ &&
         a.Blocking == b.Blocking && a.Reclaimable == b.Reclaimable;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Counts lines as newlines plus one: empty text gives 1, "a\nb" gives 2, and a trailing newline
  // adds an empty last line.
  const std::int32_t lines =
      1 + static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n'));
  const stmk::DefinitionFileResult read = stmk::ReadFeatureDefinitions(text, "f.tdf");
  if (read.Problem != stmk::DefinitionProblem::None) {
    // A refusal must point at an existing line and keep no partial features.
    if (read.Line < 1 || read.Line > lines || !read.Features.empty()) std::abort();
    return 0;
  }
  for (const stmk::FeatureDefinition& f : read.Features) {
    if (f.Name.empty() || f.Line < 1 || f.Line > lines || f.File != "f.tdf") std::abort();
  }
  const std::string again = WrittenBack(read.Features);
  const stmk::DefinitionFileResult reread = stmk::ReadFeatureDefinitions(again, "f.tdf");
  // The reread must succeed with as many features, in the same order, because the comparison below
  // pairs them by index.
  if (reread.Problem != stmk::DefinitionProblem::None ||
      reread.Features.size() != read.Features.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < read.Features.size(); ++i) {
    if (!SameKeys(read.Features[i], reread.Features[i])) std::abort();
  }
  stmk::FeatureLibrary library;
  library.Take(read.Features);
  // Every accepted name must be found in the library after Take, duplicates included.
  for (const stmk::FeatureDefinition& f : read.Features) {
    if (library.Find(f.Name) == nullptr) std::abort();
  }
  return 0;
}
