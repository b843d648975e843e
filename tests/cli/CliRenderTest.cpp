/*
 * Checks the render and weights commands by decoding what they write and comparing it, pixel by
 * pixel or sample by sample, with what the library's functions compute for the same profile:
 * ShadeTile, GroupColour, BlendColour, DrawTntPicture and ComputeGroupChance. A fixture writes a
 * two-group profile with a 12 × 10 heightmap before each test, and some tests add a second,
 * sloping profile. The expected pictures stack layers: map shading or a TNT picture at the bottom,
 * map features in grey, then group colours of placed features or the group's chance blended over
 * the area. Failures are checked by exit status, a piece of stderr and an unchanged folder
 * listing. Everything builds only when PNG support is present.
 */
#include <gtest/gtest.h>
#ifdef STMK_HAVE_PNG
#include <png.h>
#endif

#include <cmath>

#include "CliProcess.h"
#include "TestProfiles.h"
#include "mapfiles/MapPicture.h"
#include "mapfiles/TntPicture.h"
#include "model/ProfileFile.h"
#include "placement/GroupChance.h"
#include "support/PaletteFiles.h"
#include "support/ProfileBytes.h"
#include "support/TntBuilder.h"

#ifdef STMK_HAVE_PNG

namespace stmk::test {
namespace {

// Pixels of a decoded PNG, three bytes per pixel, with rows packed without padding.
struct DecodedPng {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Bytes;

  [[nodiscard]] stmk::Rgb At(std::int32_t y, std::int32_t x) const {
    // A pixel's bytes start at (y × Width + x) × 3; with Width 45, pixel (1, 2) starts at byte
    // 141.
    const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 3;
    // Packs red, green and blue into one value with the top byte set to 0xFF, so it compares
    // directly with the expected colours.
    return 0xFF000000U | (static_cast<std::uint32_t>(Bytes[i]) << 16U) |
           (static_cast<std::uint32_t>(Bytes[i + 1]) << 8U) | Bytes[i + 2];
  }
};

DecodedPng ReadPng(const std::string& path) {
  png_image image{};
  // libpng's simplified API needs the version set before the file is opened.
  image.version = PNG_IMAGE_VERSION;
  DecodedPng decoded;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << "not a PNG: " << path;
    // A file that is not a PNG yields an empty 0 × 0 picture, so the size asserts that follow
    // fail.
    return decoded;
  }
  // Set after the header is read, so the pixels come out as RGB whatever the file stores;
  // PNG_IMAGE_SIZE then sizes the buffer for that format.
  image.format = PNG_FORMAT_RGB;
  decoded.Width = static_cast<std::int32_t>(image.width);
  decoded.Height = static_cast<std::int32_t>(image.height);
  decoded.Bytes.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows follow each other with no gap, matching the indexing in At.
  EXPECT_NE(png_image_finish_read(&image, nullptr, decoded.Bytes.data(), 0, nullptr), 0);
  return decoded;
}

/// A 10 × 12 heightmap whose area reaches past its right edge, so the picture
/// covers the area's far corner; two groups with placed features.
Profile RenderProfile() {
  Profile p = TreeProfile(3);
  AddGroup(p, "Rocks", -1);
  AddFeature(p, 1, "rock1");
  p.Heightmap.Loaded = 1;
  p.Heightmap.Height = 10;
  p.Heightmap.Width = 12;
  // Cell i holds 2 × i, from 0 to 238, so every value fits a byte and neighbouring tiles shade
  // differently.
  for (int i = 0; i < 120; ++i) p.Heightmap.Cells.push_back(static_cast<std::uint8_t>(i * 2));
  p.Area = {8, 10, 1, 5, 1};  // rows 1 to 8, columns 5 to 14
  p.PlacedFeatures = {{0, 0, 2, 6}, {0, 1, 8, 14}, {1, 0, 3, 7}, {1, 0, 0, 0}};
  return p;
}

class CliRenderTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    profile_ = RenderProfile();
    WriteBytes(Path("p.stmk"), WriteProfileBytes(profile_));
  }
  Profile profile_;
};

TEST_F(CliRenderTest, FeatureTilesTakeTheirGroupColourAndOtherTilesShowTheMap) {
  // A map whose features stand at (1, 1), (2, 6) (under a placed feature of
  // group 0) and (9, 11); a void and an index past the names are no features.
  TntMap tnt = MakeMap(12, 10);
  AddName(tnt, "bush");
  SetValue(tnt, 1, 1, 0);
  SetValue(tnt, 6, 2, 0);
  SetValue(tnt, 11, 9, 0);
  // A void tile is no feature and stays map-shaded.
  SetValue(tnt, 3, 3, TileAttribute::FeatureVoid);
  // Index 1 lies past the single name "bush", so it is not drawn as a feature either.
  SetValue(tnt, 4, 3, 1);
  const auto map = LayOut(tnt);
  WriteBytes(Path("map.tnt"), map);
  struct Case {
    std::vector<std::string> Extra;
    std::vector<std::int32_t> Groups;                         // groups whose features are drawn
    // Pairs are (row, column), the order of the std::pair(y, x) looked up below.
    std::vector<std::pair<std::int32_t, std::int32_t>> Grey;  // map features drawn
  };
  const std::vector<Case> cases = {
      {{}, {0, 1}, {}},
      {{"--group", "1"}, {1}, {}},
      {{"--group", "0", "--layer", "features"}, {0}, {}},
      {{"--map-features", Path("map.tnt")}, {0, 1}, {{1, 1}, {2, 6}, {9, 11}}},
      {{"--group", "1", "--map-features", Path("map.tnt")}, {1}, {{1, 1}, {2, 6}, {9, 11}}},
  };
  constexpr std::int32_t kScale = 3;
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render",        Path("p.stmk"), "-o",
                                     Path("out.png"), "--scale",      std::to_string(kScale)};
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    const CliResult r = Run(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const DecodedPng png = ReadPng(Path("out.png"));
    // Map extent: 10 rows of heightmap (area ends at row 9), 15 columns (area to column 14).
    ASSERT_EQ(png.Width, 15 * kScale);
    ASSERT_EQ(png.Height, 10 * kScale);
    for (std::int32_t y = 0; y < 10; ++y) {
      for (std::int32_t x = 0; x < 15; ++x) {
        // Later layers win: map shading, then grey for a map feature, then the colour of a placed
        // feature in a drawn group; tile (2, 6) holds both and must show the group colour.
        Rgb expected = ShadeTile(profile_.Heightmap, y, x);
        if (std::find(c.Grey.begin(), c.Grey.end(), std::pair(y, x)) != c.Grey.end()) {
          expected = kMapFeatureColour;
        }
        // Placed features are expected on their tile with no check against the area.
        for (const PlacedFeature& f : profile_.PlacedFeatures) {
          if (f.TileY == y && f.TileX == x &&
              std::find(c.Groups.begin(), c.Groups.end(), f.GroupIndex) != c.Groups.end()) {
            expected = GroupColour(f.GroupIndex);
          }
        }
        // Each tile fills a kScale × kScale block of equal pixels.
        for (std::int32_t dy = 0; dy < kScale; ++dy) {
          for (std::int32_t dx = 0; dx < kScale; ++dx) {
            ASSERT_EQ(png.At(y * kScale + dy, x * kScale + dx), expected)
                << "tile " << y << ", " << x << " with " << c.Extra.size() << " extra arguments";
          }
        }
      }
    }
  }
  EXPECT_NE(GroupColour(0), GroupColour(1));
  // Columns 12 to 14 lie past the 12-wide heightmap and get the no-height colour.
  EXPECT_EQ(ShadeTile(profile_.Heightmap, 5, 13), kNoHeightColour);
  EXPECT_EQ(ReadBytes(Path("map.tnt")), map);
}

TEST_F(CliRenderTest, FailuresWriteNothing) {
  WriteBytes(Path("bad.stmk"), {1, 2, 3});
  // An area whose far corner lies beyond the 32-bit range: its extent is
  // measured without overflow and refused.
  Profile huge = RenderProfile();
  // Height 2147483647 plus offset 100 puts the far row at 2147483747, past the int32 maximum; the
  // reported width of 12 is the heightmap's, which is wider than the area's 10.
  huge.Area = {2147483647, 10, 100, 0, 0};
  WriteBytes(Path("huge.stmk"), WriteProfileBytes(huge));
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Message;
  };
  // Status 2 marks wrong usage (a mask layer without a group, scale 0), 1 any other failure; an
  // empty message matches any stderr, since find of "" returns 0.
  const std::vector<Case> cases = {
      {{"render", Path("p.stmk"), "-o", Path("out.png"), "--group", "2"}, 1, "no group 2"},
      {{"render", Path("p.stmk"), "-o", Path("out.png"), "--group", "-1"}, 1, "no group -1"},
      {{"render", Path("bad.stmk"), "-o", Path("out.png")}, 1, ""},
      {{"render", Path("missing.stmk"), "-o", Path("out.png")}, 1, ""},
      {{"render", Path("p.stmk"), "-o", Path("no/such/folder/out.png")}, 1, "cannot write"},
      {{"render", Path("p.stmk"), "-o", Path("out.png"), "--layer", "mask"}, 2, "needs --group"},
      {{"render", Path("p.stmk"), "-o", Path("out.png"), "--scale", "0"}, 2, ""},
      {{"render", Path("huge.stmk"), "-o", Path("out.png")},
       1,
       "a map of 12 x 2147483747 tiles cannot be drawn"},
      {{"render", Path("p.stmk"), "-o", Path("out.png"), "--map-features", Path("none.tnt")},
       1,
       "strewmark-cli: cannot open the map " + Path("none.tnt") + ": no such file\n"},
      {{"render", Path("p.stmk"), "-o", Path("out.png"), "--map-features", Path("bad.stmk")},
       1,
       "strewmark-cli: cannot take the map features from " + Path("bad.stmk") +
           ": the file is 3 bytes, shorter than a TNT header (64 bytes)\n"},
  };
  for (const Case& c : cases) {
    const CliResult r = Run(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args[1] << " " << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    // No out.png, whole or partial, may remain.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"bad.stmk", "huge.stmk", "p.stmk"})) << r.Err;
  }
}

TEST_F(CliRenderTest, MapPictureIsTheBaseWithThePaletteGivenOrFoundBesideTheMap) {
  // The map covers the heightmap's 12 x 10 tiles; the area reaches three
  // columns past it. Its graphics show a pattern of palette indices.
  TntMap tnt = MakeMap(12, 10);
  tnt.TileGraphics.resize(3);
  for (std::size_t g = 0; g < 3; ++g) {
    for (std::size_t i = 0; i < 1024; ++i) {
      // The values differ between graphics and across each graphic, so a wrong graphic or a wrong
      // offset into one changes the picture.
      tnt.TileGraphics[g][i] = static_cast<std::uint8_t>(g * 80 + i % 32 + i / 96);
    }
  }
  for (std::size_t i = 0; i < tnt.MapData.size(); ++i) {
    // Tiles cycle through the three graphics.
    tnt.MapData[i] = static_cast<std::uint16_t>(i % 3);
  }
  tnt.MapData[7] = 500;  // names no graphic
  SetValue(tnt, 4, 4, TileAttribute::FeatureVoid);
  WriteBytes(Path("map.tnt"), LayOut(tnt));
  const PaletteColours palette = DistinctColours();
  WriteText(Path("given.pal"), JascText(palette));

  constexpr std::int32_t kScale = 5;
  const auto render = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"render",        Path("p.stmk"), "-o",
                                     Path("out.png"), "--scale",      std::to_string(kScale),
                                     "--map-picture", Path("map.tnt")};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  };
  CliResult r = render({"--palette", Path("given.pal")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The one bad index is reported and the render still succeeds.
  EXPECT_NE(r.Err.find("1 tile indices of " + Path("map.tnt") + " name no tile graphic"),
            std::string::npos)
      << r.Err;
  const DecodedPng png = ReadPng(Path("out.png"));
  ASSERT_EQ(png.Width, 15 * kScale);
  ASSERT_EQ(png.Height, 10 * kScale);
  TntMap copy = tnt;
  // The expected base comes from TakePicture and DrawTntPicture on the same map, palette and
  // scale: 12 × 10 tiles into a buffer 12 × kScale pixels wide.
  const TntPicture picture = TakePicture(copy);
  std::vector<std::uint32_t> base(static_cast<std::size_t>(12 * kScale * 10 * kScale));
  DrawTntPicture(picture, palette, kScale, 0, 0, 10, 12, 0, base.data(), 12 * kScale);
  for (std::int32_t y = 0; y < png.Height; ++y) {
    for (std::int32_t x = 0; x < png.Width; ++x) {
      const std::int32_t row = y / kScale;
      const std::int32_t col = x / kScale;
      // Past column 11 there is no map picture, so the no-height colour shows; placed features
      // still go on top.
      Rgb expected =
          col < 12 ? base[static_cast<std::size_t>(y * 12 * kScale + x)] : kNoHeightColour;
      for (const PlacedFeature& f : profile_.PlacedFeatures) {
        if (f.TileY == row && f.TileX == col) expected = GroupColour(f.GroupIndex);
      }
      ASSERT_EQ(png.At(y, x), expected) << y << ", " << x;
    }
  }
  const std::vector<std::uint8_t> given = ReadBytes(Path("out.png"));

  // Found beside the map: the same picture.
  WriteBytes(Path("palette.pal"), RawPalette(palette, true));
  r = render({});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadBytes(Path("out.png")), given);
}

TEST_F(CliRenderTest, MapPictureWithoutAPaletteSaysWhereItLookedAndWritesNothing) {
  WriteBytes(Path("map.tnt"), LayOut(MakeMap(12, 10)));
  WriteBytes(Path("three.pal"), {1, 2, 3});
  const std::vector<std::string> render = {"render",        Path("p.stmk"),  "-o",
                                           Path("out.png"), "--map-picture", Path("map.tnt")};
  const std::string beside = Path("palette.pal");
  struct Case {
    std::vector<std::string> Extra;
    int Status;
    std::vector<std::string> Said;
  };
  // A missing palette is wrong usage (2); a palette that cannot be opened or read is a failure
  // (1).
  const std::vector<Case> cases = {
      {{},
       2,
       {"no palette for the map picture: looked for ", "palette.pal and " + beside,
        "; give one with --palette FILE. Nothing was written"}},
      {{"--palette", Path("three.pal")},
       1,
       {Path("three.pal") +
        " is not a palette: 3 bytes, not 768 or 1024, and no JASC-PAL, RIFF or GIMP header"}},
      {{"--palette", Path("none.pal")}, 1, {"cannot open the palette " + Path("none.pal")}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = render;
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    const CliResult r = Run(args);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    for (const std::string& said : c.Said) {
      EXPECT_NE(r.Err.find(said), std::string::npos) << r.Err;
    }
    EXPECT_EQ(Listing(), (std::vector<std::string>{"map.tnt", "p.stmk", "three.pal"}));
  }
  // A palette with no map picture is wrong usage.
  const CliResult r =
      Run({"render", Path("p.stmk"), "-o", Path("out.png"), "--palette", Path("three.pal")});
  EXPECT_EQ(r.Status, 2) << r.Err;
}

/// Rocks kept near a location and off the trees' tiles, on a sloping map with
/// an edge restriction: every stage of group 1's mask matters.
Profile WeightsProfile() {
  Profile p = RenderProfile();
  p.Heightmap.Height = 24;
  p.Heightmap.Width = 16;
  p.Heightmap.Cells.clear();
  for (int i = 0; i < 24 * 16; ++i) {
    // Heights rise by 14 per column and by 3 per row, so the map slopes both ways.
    p.Heightmap.Cells.push_back(static_cast<std::uint8_t>(14 * (i % 16) + 3 * (i / 16)));
  }
  // An area of 8 rows by 7 columns starting at row 1, column 2: hence the 7 × 8 PGM below and the
  // tiles (i + 1, j + 2) in the mask test.
  p.Area = {8, 7, 1, 2, 1};
  p.PlacedFeatures = {{0, 0, 4, 5}, {0, 1, 2, 3}};
  Height_Create(p);
  p.HeightRanges[0] = {1, 100, 20, FadeGradient::Linear, 0, 0, 0, 0};
  Location_Create(p);
  p.Locations[0] = {3, 4, 0};
  Group& rocks = p.Groups[1];
  rocks.RestEdgeUseDistMin = 1;
  rocks.RestEdgeDistMin = 20;
  rocks.RestEdgeDistMinFadeInset = 24;
  rocks.RestHeight[0] = {1, 16, 16, FadeGradient::Wave, 0, 0, 0, 0};
  rocks.RestGroup[0] = {1, 16, 24, FadeGradient::Linear, 0, 0, 0, 0};
  rocks.RestLocation[0] = {0, 0, 0, 0, 1, 64, 32, FadeGradient::Circular};
  return p;
}

TEST_F(CliRenderTest, WeightsWriteTheGroupsChancePerAreaTileAsBigEndianPgm) {
  const Profile p = WeightsProfile();
  WriteBytes(Path("w.stmk"), WriteProfileBytes(p));
  const std::vector<std::pair<std::string, std::uint32_t>> stages = {
      {"all", ChanceAll},     {"edge", ChanceEdge},     {"height", ChanceHeight},
      {"slope", ChanceSlope}, {"groups", ChanceGroups}, {"locations", ChanceLocations}};
  std::vector<std::vector<float>> seen;
  // Each stage runs alone, once through the tool and once through ComputeGroupChance with the same
  // bits, and the two results must agree.
  for (const auto& [name, bits] : stages) {
    const CliResult r =
        Run({"weights", Path("w.stmk"), "--group", "1", "--stage", name, "-o", Path("w.pgm")});
    ASSERT_EQ(r.Status, 0) << name << ": " << r.Err;
    GroupChanceRequest request;
    request.Group = 1;
    request.Stages = bits;
    const auto chance = ComputeGroupChance(p, request);
    ASSERT_TRUE(chance);
    // Binary PGM, width 7 then height 8, with 16-bit samples.
    const std::string header = "P5\n7 8\n65535\n";
    const std::vector<std::uint8_t> bytes = ReadBytes(Path("w.pgm"));
    ASSERT_EQ(bytes.size(), header.size() + 2 * 7 * 8) << name;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(header.size())), header);
    for (std::size_t t = 0; t < 56; ++t) {
      // Two bytes per sample, high byte first.
      const unsigned sample =
          bytes[header.size() + 2 * t] * 256U + bytes[header.size() + 2 * t + 1];
      // The chance is scaled to 65535 and rounded to nearest, ties to even in the default mode:
      // 0.5 gives 32767.5, written as 32768. Tile t is row t / 7, column t % 7.
      EXPECT_EQ(sample, static_cast<unsigned>(std::nearbyint(65535.0 * (*chance)[t])))
          << name << " tile " << t / 7 << ", " << t % 7;
    }
    seen.push_back(*chance);
  }
  // Each restricted stage removes something somewhere, each in its own way
  // (the profile has no slope range).
  for (const std::size_t a : {1U, 2U, 4U, 5U}) {
    EXPECT_LT(*std::min_element(seen[a].begin(), seen[a].end()), 1.0F) << stages[a].first;
    for (const std::size_t b : {1U, 2U, 4U, 5U}) {
      if (a != b) {
        EXPECT_NE(seen[a], seen[b]) << stages[a].first << " " << stages[b].first;
      }
    }
  }
  // Slope, index 3, lowers no tile.
  EXPECT_EQ(*std::min_element(seen[3].begin(), seen[3].end()), 1.0F);

  // Failures write nothing.
  std::filesystem::remove(Path("w.pgm"));
  EXPECT_EQ(Run({"weights", Path("w.stmk"), "--group", "2", "-o", Path("w.pgm")}).Status, 1);
  EXPECT_EQ(Run({"weights", Path("w.stmk"), "--group", "0", "-o", Path("x/w.pgm")}).Status, 1);
  EXPECT_EQ(Run({"weights", Path("nope.stmk"), "--group", "0", "-o", Path("w.pgm")}).Status, 1);
  // Leaving out --group is wrong usage (2); a missing group, folder or profile is a failure (1).
  EXPECT_EQ(Run({"weights", Path("w.stmk"), "-o", Path("w.pgm")}).Status, 2);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"p.stmk", "w.stmk"}));
}

TEST_F(CliRenderTest, MaskLayerColoursTheAreaByTheGroupsChance) {
  const Profile p = WeightsProfile();
  WriteBytes(Path("w.stmk"), WriteProfileBytes(p));
  GroupChanceRequest request;
  request.Group = 1;
  // No stages are set, so the request keeps its default, which the mask layer is compared against.
  const auto chance = ComputeGroupChance(p, request);
  ASSERT_TRUE(chance);
  for (const char* layer : {"mask", "both"}) {
    const CliResult r =
        Run({"render", Path("w.stmk"), "-o", Path("m.png"), "--group", "1", "--layer", layer});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const DecodedPng png = ReadPng(Path("m.png"));
    // With no --scale, the picture is one pixel per tile over the 16 × 24 heightmap.
    ASSERT_EQ(png.Width, 16);
    ASSERT_EQ(png.Height, 24);
    for (std::int32_t i = 0; i < 8; ++i) {
      for (std::int32_t j = 0; j < 7; ++j) {
        const Rgb map = ShadeTile(p.Heightmap, i + 1, j + 2);
        // Each area tile blends the map shade with the colour of its chance at kMaskOpacity;
        // chance index i × 7 + j is row i, column j of the area.
        const Rgb expected = BlendColour(
            map, ChanceColour((*chance)[static_cast<std::size_t>(i * 7 + j)]), kMaskOpacity);
        EXPECT_EQ(png.At(i + 1, j + 2), expected) << layer << " " << i << ", " << j;
      }
    }
    // Outside the area only the map; group 0's features are not drawn.
    EXPECT_EQ(png.At(0, 0), ShadeTile(p.Heightmap, 0, 0));
    EXPECT_EQ(png.At(20, 11), ShadeTile(p.Heightmap, 20, 11));
  }
}

}  // namespace
}  // namespace stmk::test

#endif  // STMK_HAVE_PNG
