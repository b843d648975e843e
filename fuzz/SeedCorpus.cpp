// Writes the seed corpus of the fuzz targets with the program's own writers:
// profiles of every version the reader takes, small TNT maps, and the inputs
// of the implant and heightmap targets built on them. Every seed is checked
// to read back before it is written.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mapfiles/Palette.h"
#include "mapfiles/TntMap.h"
#include "model/BinaryWriter.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "support/PaletteFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Creates the folder on each call and overwrites any file of that name; the result is the stream
// state after the write, so it is false when the file could not be opened or the bytes could not
// all be written.
bool Write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Builds a profile that fills as many parts as possible, so the version-6 seed reaches every
// section of the reader, including a feature name with non-ASCII UTF-8 bytes. The create calls
// must come before the assignments below, which index the entries they make at 0.
stmk::Profile RichProfile() {
  stmk::Profile p;
  stmk::AddGroup(p, "Trees", 0);
  stmk::AddGroup(p, "Rocks", 1);
  stmk::AddFeature(p, 0, "tree1");
  stmk::AddFeature(p, 0, "B\xC3\xA4ume");
  stmk::AddFeature(p, 1, "rock1");
  stmk::Height_Create(p);
  stmk::Slope_Create(p);
  stmk::Location_Create(p);
  p.Groups[0].DensityType = 1;
  p.Groups[0].DensityAmount = 12;
  p.Groups[1].DensityRatio = 25000;
  p.Groups[0].RestGroup[1].UseDistMax = 1;
  p.Groups[0].RestGroup[1].DistMax = 64;
  // Copies the restriction set just above, so both groups hold one matching entry.
  p.Groups[1].RestGroup[0] = p.Groups[0].RestGroup[1];
  p.Groups[1].RestEdgeUseDistMin = 1;
  p.Groups[1].RestEdgeDistMin = 32;
  p.HeightRanges[0] = {1, 10, 2, 0, 1, 200, 3, 1};
  p.Locations[0] = {2, 3, 1};
  p.Heightmap = {1, 4, 6, {}};
  // The 24 cells fill the 4 × 6 heightmap declared above, with values 0, 10, …, 230, which all fit
  // in a byte without wrapping.
  for (int i = 0; i < 24; ++i) p.Heightmap.Cells.push_back(static_cast<std::uint8_t>(i * 10));
  p.Area = {4, 6, 0, 0, 1};
  p.PlacedFeatures = {{0, 0, 1, 2}, {0, 1, 3, 3}, {1, 0, 2, 5}};
  return p;
}

// Writes one restriction record by hand: a flag byte of 1 and the given int32, then zero fields.
// The order and widths must match what the reader expects, since nothing in the stream marks where
// a field ends.
void PutRestriction(stmk::BinaryWriter& w, std::int32_t distMin) {
  w.Byte(1);
  w.Int32(distMin);
  w.Int32(0);
  w.Byte(0);
  w.Byte(0);
  w.Int32(0);
  w.Int32(0);
  w.Byte(0);
}

// Version 5: one group with a height range, a location, a small heightmap.
Bytes Version5() {
  // Written field by field because the bytes must follow the version-5 layout exactly. A field
  // added, dropped or reordered shifts every later one, and the seed stops reading, which main
  // reports.
  stmk::BinaryWriter w;
  // The leading int32 is the version the reader switches on.
  w.Int32(5);
  w.Int32(1);
  w.String("Trees");
  w.ArrayHeader(1);
  w.String("pine");
  w.Int32(1);
  w.Byte(0);
  w.Int32(50000);
  w.Int32(7);
  w.ArrayHeader(1);
  PutRestriction(w, 16);
  // An empty array is still written as a header with count 0, so the reader finds it in place.
  w.ArrayHeader(0);
  w.ArrayHeader(1);
  PutRestriction(w, 10);
  w.ArrayHeader(1);
  PutRestriction(w, 5);
  w.Int32(1);
  for (std::uint8_t v : {1, 2, 3, 4, 5, 6, 7, 8}) w.Byte(v);
  w.Int32(0);
  w.Int32(1);
  w.Int16(1);
  w.Int16(1);
  w.Byte(1);
  w.Int32(2);  // area: height, width, left, top, use-heightmap, edge flag, unused
  w.Int32(2);
  w.Int16(0);
  w.Int16(0);
  w.Byte(1);
  w.Byte(1);
  w.Byte(0);
  w.Byte(1);  // heightmap
  w.Int32(2);
  w.Int32(2);
  w.ArrayHeader(4);
  for (std::uint8_t v : {9, 50, 120, 200}) w.Byte(v);
  w.Int32(1);  // placed features
  w.Int32(0);
  w.Int32(0);
  w.Int16(1);
  w.Int16(0);
  return w.Take();
}

// Version 4: one group, one location, a 3 × 2 heightmap.
Bytes Version4() {
  // Same approach as Version5, but in the version-4 layout; note that its area fields are written
  // in a different order.
  stmk::BinaryWriter w;
  w.Int32(4);
  w.Int32(1);
  w.String("A");
  w.Int32(250);
  w.Byte(100);
  w.Byte(255);
  w.Byte(10);
  w.Int16(32);
  w.Int16(0);
  w.Int16(48);
  w.ArrayHeader(1);
  w.Int16(40);
  w.ArrayHeader(1);
  w.String("a1");
  w.Int32(1);
  w.ArrayHeader(2);
  w.Int16(-5);
  w.Int16(-6);
  w.Byte(0xAB);
  w.Int16(0x1234);
  w.Int32(1);
  w.Int16(1);
  w.Int16(1);
  w.Int32(3);  // area: width, height, left, top, edge flag, use-heightmap
  w.Int32(2);
  w.Int16(0);
  w.Int16(0);
  w.Int16(-1);
  w.Int16(-1);
  w.Int16(-1);  // heightmap: loaded, width, height, cells
  w.Int32(3);
  w.Int32(2);
  w.ArrayHeader(6);
  for (std::uint8_t v : {0, 10, 20, 30, 40, 50}) w.Byte(v);
  return w.Take();
}

// Builds a map of width × height cells: MapData gets cells / 4 entries and Attributes gets 4 bytes
// per cell. For 2 × 2 that is 1 entry and 16 bytes; for 4 × 6 it is 6 entries and 96 bytes.
stmk::TntMap SmallMap(std::int32_t width, std::int32_t height, bool names) {
  stmk::TntMap map;
  map.Header.Width = width;
  map.Header.Height = height;
  const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  map.MapData.assign(cells / 4, 0);
  // The guard keeps index 1 inside MapData; with 4 cells there is only index 0.
  if (cells >= 8) map.MapData[1] = 1;
  map.Attributes.resize(cells * 4);
  for (std::size_t i = 0; i < cells; ++i) {
    // The cast wraps the value into a byte. Cell 1 gives 42 and cell 23 gives 856, stored as 88,
    // so neighbouring cells get different first bytes.
    map.Attributes[4 * i] = static_cast<std::uint8_t>(i * 37 + 5);
    map.Attributes[4 * i + 1] = 0xFF;
    map.Attributes[4 * i + 2] = 0xFF;
  }
  map.TileGraphics.resize(2);
  map.TileGraphics[0].fill(3);
  map.TileGraphics[1].fill(3);
  if (names) {
    map.FeatureNames.push_back(stmk::MakeFeatureNameRecord("tree1"));
    map.FeatureNames.push_back(stmk::MakeFeatureNameRecord("unused"));
    map.Attributes[4 * 1 + 1] = 0;  // cell 1 holds tree1
    map.Attributes[4 * 1 + 2] = 0;
    map.Attributes[4 * 2 + 1] = 0xFC;  // cell 2 is void
  }
  map.MinimapWidth = 252;
  map.MinimapHeight = 252;
  map.MinimapPixels.assign(stmk::MinimapPixelCount, 0);
  return map;
}

Bytes Prefixed(const Bytes& prefix, const Bytes& rest) {
  Bytes out = prefix;
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

}  // namespace

// Exits with 2 on wrong usage, with 1 if any seed failed to read back or to be written, and with 0
// otherwise. It keeps going after a failure, so every seed is still attempted.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seed_corpus <corpus folder>\n");
    return 2;
  }
  const fs::path root(argv[1]);
  bool ok = true;

  const std::vector<std::pair<std::string, Bytes>> profiles = {
      {"v6_rich", stmk::WriteProfileBytes(RichProfile())},
      {"v6_empty", stmk::WriteProfileBytes(stmk::Profile{})},
      {"v5", Version5()},
      {"v4", Version4()}};
  for (const auto& [name, bytes] : profiles) {
    // A profile that does not read back is reported but still written.
    if (stmk::ReadProfileBytes(bytes).Status != stmk::ProfileReadStatus::Ok) {
      std::fprintf(stderr, "seed %s does not read\n", name.c_str());
      ok = false;
    }
    // Write comes before `&& ok`, so it runs even after an earlier failure; the reverse order
    // would short-circuit and skip the file.
    ok = Write(root / "profile_reader", name, bytes) && ok;
  }

  const Bytes plain = stmk::WriteTntMap(SmallMap(2, 2, false));
  const Bytes named = stmk::WriteTntMap(SmallMap(4, 6, true));
  for (const Bytes* map : {&plain, &named}) {
    stmk::TntMap read;
    std::string error;
    // The map read here is only checked; its content is discarded.
    if (!stmk::ReadTntMap(*map, read, error)) {
      std::fprintf(stderr, "seed map does not read: %s\n", error.c_str());
      ok = false;
    }
  }
  ok = Write(root / "tnt_reader", "map_2x2", plain) && ok;
  ok = Write(root / "tnt_reader", "map_4x6_names", named) && ok;
  // Answers: no to every question, and yes to every question.
  ok = Write(root / "implant", "no_to_all", Prefixed({0x00}, named)) && ok;
  // The implant target turns the first byte into the answer bits, so 0xFF answers Yes to each of
  // up to eight questions and 0x00 answers No.
  ok = Write(root / "implant", "yes_to_all", Prefixed({0xFF}, named)) && ok;
  // Area bytes (height 3, width 2, top 1, left 0), then the map; the heights
  // reader needs the header and the attributes only.
  const Bytes area = {3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0};
  // The target reads these fields with memcpy, so the little-endian bytes above give the stated
  // values only on a little-endian host.
  ok = Write(root / "heightmap_import", "map_4x6", Prefixed(area, named)) && ok;
  // 172 bytes: the 96 attribute bytes of the 24 cells (4 per cell) and everything before them.
  // Cutting here drops all that follows the attributes.
  const std::size_t attributesEnd = 64 + 12 + 4 * 24;
  ok = Write(root / "heightmap_import", "map_4x6_heights_only",
             Prefixed(area, Bytes(named.begin(), named.begin() + attributesEnd))) &&
       ok;

  // One palette of every form, and a JASC-PAL of 16 colours that is refused.
  const stmk::PaletteColours colours = stmk::test::DistinctColours();
  const std::vector<std::pair<std::string, Bytes>> palettes = {
      {"raw_1024", stmk::test::RawPalette(colours, true)},
      {"raw_768", stmk::test::RawPalette(colours, false)},
      {"jasc", stmk::test::TextBytes(stmk::test::JascText(colours))},
      {"jasc_16", stmk::test::TextBytes(stmk::test::JascText(colours, 16))},
      {"riff", stmk::test::RiffPalette(colours)},
      {"gimp", stmk::test::TextBytes(stmk::test::GimpText(colours))}};
  for (const auto& [name, bytes] : palettes) {
    const bool read = stmk::ReadPalette(bytes).Status == stmk::PaletteStatus::Read;
    // Fails when jasc_16 reads, or when any other palette does not. For example, raw_1024 read
    // true against false passes, and jasc_16 read false against true passes.
    if (read == (name == "jasc_16")) {
      std::fprintf(stderr, "seed palette %s does not read as it should\n", name.c_str());
      ok = false;
    }
    ok = Write(root / "palette_reader", name, bytes) && ok;
  }
  return ok ? 0 : 1;
}
