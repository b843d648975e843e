// The implant of a small fixed profile into any map: never crashes; when it
// fails the map is left byte for byte and the failure reported, when it
// succeeds the map written reads again with the same size and heights.
// Input: one byte of answers to the implant's questions, then the map file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "mapfiles/MapFileOperations.h"
#include "mapfiles/TntMap.h"
#include "model/ProfileOperations.h"
#include "support/MemoryFiles.h"

namespace {

stmk::Profile ImplantProfile() {
  stmk::Profile p;
  stmk::AddGroup(p, "Trees", 0);
  for (const char* name : {"Tree1", "tree1", "void", "Remove", "ANTIVOID", "B\xC3\xA4ume"}) {
    stmk::AddFeature(p, 0, name);
  }
  stmk::AddFeature(p, 0, std::string(140, 'x'));
  stmk::AddGroup(p, "Nothing", 1);
  // Cells near the corner so that small maps are hit, a few far away, and
  // entries naming what the profile does not hold.
  std::int16_t i = 0;
  for (std::int16_t y = 0; y < 4; ++y) {
    for (std::int16_t x = 0; x < 4; ++x) {
      p.PlacedFeatures.push_back({0, static_cast<std::int32_t>(i % 7), y, x});
      ++i;
    }
  }
  p.PlacedFeatures.push_back({0, 0, 200, 300});
  p.PlacedFeatures.push_back({0, 1, -1, 2});
  p.PlacedFeatures.push_back({1, -1, 1, 1});
  p.PlacedFeatures.push_back({5, 0, 1, 1});
  p.PlacedFeatures.push_back({0, 9, 1, 1});
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const stmk::Profile profile = ImplantProfile();
  stmk::fuzz::QuietHost host;
  stmk::fuzz::BitAnswers answers(data[0]);
  const std::vector<std::uint8_t> original(data + 1, data + size);
  host.Memory.Content["map.tnt"] = original;
  const stmk::ImplantOutcome outcome =
      stmk::ImplantIntoTntFile(profile, host, answers, "map.tnt", "map.tnt");
  if (host.Memory.Content.size() != 1) std::abort();  // no temporary file left
  const std::vector<std::uint8_t>& now = host.Memory.Content["map.tnt"];
  if (outcome != stmk::ImplantOutcome::Written) {
    if (now != original || answers.Questions > 3) std::abort();
    return 0;
  }
  stmk::TntMap before;
  stmk::TntMap after;
  std::string error;
  if (!stmk::ReadTntMap(original, before, error) || !stmk::ReadTntMap(now, after, error)) {
    std::abort();
  }
  if (after.Header.Width != before.Header.Width || after.Header.Height != before.Header.Height ||
      after.Attributes.size() != before.Attributes.size() ||
      after.MinimapPixels != before.MinimapPixels) {
    std::abort();
  }
  for (std::size_t i = 0; i < after.Attributes.size(); i += 4) {
    if (after.Attributes[i] != before.Attributes[i]) std::abort();
  }
  return 0;
}
