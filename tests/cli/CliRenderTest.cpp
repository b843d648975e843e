#include <gtest/gtest.h>
#include <png.h>

#include "CliProcess.h"
#include "ProfileBytes.h"
#include "TestProfiles.h"
#include "mapfiles/MapPicture.h"
#include "model/ProfileFile.h"

namespace stmk::test {
namespace {

struct DecodedPng {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Bytes;

  [[nodiscard]] stmk::Rgb At(std::int32_t y, std::int32_t x) const {
    const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 3;
    return 0xFF000000U | (static_cast<std::uint32_t>(Bytes[i]) << 16U) |
           (static_cast<std::uint32_t>(Bytes[i + 1]) << 8U) | Bytes[i + 2];
  }
};

DecodedPng ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  DecodedPng decoded;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << "not a PNG: " << path;
    return decoded;
  }
  image.format = PNG_FORMAT_RGB;
  decoded.Width = static_cast<std::int32_t>(image.width);
  decoded.Height = static_cast<std::int32_t>(image.height);
  decoded.Bytes.resize(PNG_IMAGE_SIZE(image));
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
  struct Case {
    std::vector<std::string> Extra;
    std::vector<std::int32_t> Groups;  // groups whose features are drawn
  };
  const std::vector<Case> cases = {
      {{}, {0, 1}},
      {{"--group", "1"}, {1}},
      {{"--group", "0", "--layer", "features"}, {0}},
  };
  constexpr std::int32_t kScale = 3;
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", Path("p.stmk"), "-o", Path("out.png"), "--scale",
                                     std::to_string(kScale)};
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    const CliResult r = Run(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const DecodedPng png = ReadPng(Path("out.png"));
    // Map extent: 10 rows of heightmap (area ends at row 9), 15 columns (area to column 14).
    ASSERT_EQ(png.Width, 15 * kScale);
    ASSERT_EQ(png.Height, 10 * kScale);
    for (std::int32_t y = 0; y < 10; ++y) {
      for (std::int32_t x = 0; x < 15; ++x) {
        Rgb expected = ShadeTile(profile_.Heightmap, y, x);
        for (const PlacedFeature& f : profile_.PlacedFeatures) {
          if (f.TileY == y && f.TileX == x &&
              std::find(c.Groups.begin(), c.Groups.end(), f.GroupIndex) != c.Groups.end()) {
            expected = GroupColour(f.GroupIndex);
          }
        }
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
  EXPECT_EQ(ShadeTile(profile_.Heightmap, 5, 13), kNoHeightColour);
}

TEST_F(CliRenderTest, FailuresWriteNothing) {
  WriteBytes(Path("bad.stmk"), {1, 2, 3});
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {{"render", Path("p.stmk"), "-o", Path("out.png"), "--group", "2"}, 1, "no group 2"},
      {{"render", Path("p.stmk"), "-o", Path("out.png"), "--group", "-1"}, 1, "no group -1"},
      {{"render", Path("bad.stmk"), "-o", Path("out.png")}, 1, ""},
      {{"render", Path("missing.stmk"), "-o", Path("out.png")}, 1, ""},
      {{"render", Path("p.stmk"), "-o", Path("no/such/folder/out.png")}, 1, "cannot write"},
      {{"render", Path("p.stmk"), "-o", Path("out.png"), "--layer", "mask"}, 2, "needs --group"},
      {{"render", Path("p.stmk"), "-o", Path("out.png"), "--scale", "0"}, 2, ""},
  };
  for (const Case& c : cases) {
    const CliResult r = Run(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args[1] << " " << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"bad.stmk", "p.stmk"})) << r.Err;
  }
}

}  // namespace
}  // namespace stmk::test
