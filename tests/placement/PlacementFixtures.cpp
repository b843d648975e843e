/*
 * Builds seeded random profiles for the placement tests. A Dice wrapping std::mt19937 feeds
 * GenerateProfile, which draws the following in a fixed order: the area, a heightmap of
 * sine-cosine hills plus noise, height and slope ranges, locations, groups, and sometimes map
 * features. Every draw advances the one generator, so reordering or inserting a draw changes every
 * profile drawn after it for a given seed. Each group's restriction lists are sized from the
 * counts drawn earlier, so they match the profile's ranges, locations and groups.
 */
#include "PlacementFixtures.h"

#include <cmath>

namespace stmk::test {

namespace {

class Dice {
 public:
  explicit Dice(std::uint32_t seed) : gen_(seed) {}
  // Both ends are inclusive, so Int(0, 2) yields 0, 1 or 2.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(gen_) < p; }
  // About 95% of draws give 0 to 2 and the rest 3 to 255, so rare gradient bytes still appear.
  std::uint8_t Grad() { return static_cast<std::uint8_t>(Chance(0.05) ? Int(3, 255) : Int(0, 2)); }

  // Bounds grow with scale. Minima run from -24 to scale and maxima from -16 to 2 * scale, so
  // negative distances and insets are drawn too. Each inset is exactly 0 a quarter of the time,
  // and DistMax is exactly 0 a tenth of the time.
  DistanceRestriction Restriction(int scale) {
    DistanceRestriction r;
    r.UseDistMin = Chance(0.5) ? 1 : 0;
    r.DistMin = Int(-24, scale);
    r.DistMinFadeInset = Chance(0.25) ? 0 : Int(-48, scale);
    r.DistMinFadeGrad = Grad();
    r.UseDistMax = Chance(0.4) ? 1 : 0;
    r.DistMax = Chance(0.1) ? 0 : Int(-16, 2 * scale);
    r.DistMaxFadeInset = Chance(0.25) ? 0 : Int(-48, 2 * scale);
    r.DistMaxFadeGrad = Grad();
    return r;
  }

  std::uint8_t Byte() { return static_cast<std::uint8_t>(Int(0, 255)); }

 private:
  std::mt19937 gen_;
};

// Draws eight values and passes them to set, which decides how they fill the range. The values
// are: min flag (70% on), min value 0 to 127, min inset (0 or 0 to 40), grad, max flag (70% on),
// max value 60 to 255, max inset (0 or 0 to 60), grad.
template <typename Range, typename Setter>
Range RandomRange(Dice& dice, Setter set) {
  Range r;
  set(r, static_cast<std::uint8_t>(dice.Chance(0.7)), static_cast<std::uint8_t>(dice.Byte() / 2),
      static_cast<std::uint8_t>(dice.Chance(0.3) ? 0 : dice.Int(0, 40)), dice.Grad(),
      static_cast<std::uint8_t>(dice.Chance(0.7)), static_cast<std::uint8_t>(dice.Int(60, 255)),
      static_cast<std::uint8_t>(dice.Chance(0.3) ? 0 : dice.Int(0, 60)), dice.Grad());
  return r;
}

}  // namespace

Profile GenerateProfile(std::uint32_t seed) {
  Dice dice(seed);
  Profile p;
  p.Area.Height = dice.Int(20, 60);
  p.Area.Width = dice.Int(20, 60);
  p.Area.OffsetTop = static_cast<std::int16_t>(dice.Int(0, 4));
  p.Area.OffsetLeft = static_cast<std::int16_t>(dice.Int(0, 4));
  p.Area.UseHeightmap = dice.Chance(0.8) ? 1 : 0;

  // Terrain: smooth hills plus noise; sometimes the area reaches the last row or column.
  Heightmap& map = p.Heightmap;
  map.Loaded = 1;
  // Half the time there is no extra row, so the area reaches the map's last row; otherwise 1 to 10
  // rows follow it. Width works the same way, with 1 to 3 extra columns.
  map.Height = p.Area.Height + p.Area.OffsetTop + (dice.Chance(0.5) ? 0 : dice.Int(1, 10));
  map.Width = p.Area.Width + p.Area.OffsetLeft + (dice.Chance(0.5) ? 0 : dice.Int(1, 3));
  const double fy = dice.Int(3, 12) / 100.0;
  const double fx = dice.Int(3, 12) / 100.0;
  const int noise = dice.Int(0, 20);
  for (int r = 0; r < map.Height; ++r) {
    for (int c = 0; c < map.Width; ++c) {
      // Hills span 120 ± 80 and noise adds at most 20, so heights stay within 40 to 220.
      const double h = 120 + 80 * std::sin(r * fy) * std::cos(c * fx) + dice.Int(0, noise);
      map.Cells.push_back(static_cast<std::uint8_t>(std::clamp(h, 0.0, 255.0)));
    }
  }

  const int heightRanges = dice.Int(0, 3);
  for (int m = 0; m < heightRanges; ++m) {
    p.HeightRanges.push_back(RandomRange<HeightRange>(
        dice, [](HeightRange& h, auto u1, auto v1, auto i1, auto g1, auto u2, auto v2, auto i2,
                 auto g2) { h = {u1, v1, i1, g1, u2, v2, i2, g2}; }));
  }
  const int slopeRanges = dice.Int(0, 2);
  for (int m = 0; m < slopeRanges; ++m) {
    p.SlopeRanges.push_back(RandomRange<SlopeRange>(
        dice, [&](SlopeRange& s, auto u1, auto, auto i1, auto g1, auto u2, auto, auto i2, auto g2) {
          s = {u1, static_cast<std::uint8_t>(dice.Int(0, 10)), i1, g1,
               u2, static_cast<std::uint8_t>(dice.Int(2, 30)), i2, g2};
        }));
  }
  const int locations = dice.Int(0, 3);
  for (int k = 0; k < locations; ++k) {
    Location l;
    // A location may lie up to 6 tiles outside the area on any side.
    l.X = static_cast<std::int16_t>(dice.Int(-6, p.Area.Width + 6));
    l.Y = static_cast<std::int16_t>(dice.Int(-6, p.Area.Height + 6));
    l.AdjustHeight = dice.Chance(0.5) ? 1 : 0;
    p.Locations.push_back(l);
  }
  const int groups = dice.Int(1, 4);
  for (int g = 0; g < groups; ++g) {
    Group group;
    group.Name = "g" + std::to_string(g);
    // Group 0 always gets at least one feature name; later groups may have none.
    const int names = dice.Int(g == 0 ? 1 : 0, 3);
    for (int f = 0; f < names; ++f) {
      group.Features.push_back("f" + std::to_string(f));
    }
    group.DensityType = static_cast<std::uint8_t>(dice.Chance(0.5) ? 0 : 1);
    group.DensityRatio = dice.Chance(0.1) ? 0 : dice.Int(1, 100000);
    group.DensityAmount =
        dice.Chance(0.1) ? 0 : (dice.Chance(0.3) ? dice.Int(500, 4000) : dice.Int(1, 60));
    group.RestEdgeUseDistMin = dice.Chance(0.6) ? 1 : 0;
    group.RestEdgeDistMin = dice.Int(-192, 120);
    group.RestEdgeDistMinFadeInset = dice.Chance(0.3) ? 0 : dice.Int(-20, 120);
    group.RestEdgeDistMinFadeGrad = dice.Grad();
    // One restriction per height range, slope range, location and group, matching the counts drawn
    // above.
    for (int m = 0; m < heightRanges; ++m) group.RestHeight.push_back(dice.Restriction(64));
    for (int m = 0; m < slopeRanges; ++m) group.RestSlope.push_back(dice.Restriction(64));
    for (int k = 0; k < locations; ++k) group.RestLocation.push_back(dice.Restriction(300));
    for (int h = 0; h < groups; ++h) group.RestGroup.push_back(dice.Restriction(96));
    // The group's own entry is its padding: mostly the usual spacing.
    if (dice.Chance(0.6)) {
      group.RestGroup[static_cast<std::size_t>(g)].UseDistMin = 1;
      group.RestGroup[static_cast<std::size_t>(g)].DistMin = dice.Int(-8, 64);
    }
    p.Groups.push_back(group);
  }
  // The map's own features, also off the area and some voids; drawn last so
  // that the profiles drawn before them stay as they were.
  if (dice.Chance(0.5)) {
    const int features = dice.Int(1, 12);
    for (int k = 0; k < features; ++k) {
      // Positions may fall up to 4 cells outside the map, and a fifth of the names are empty.
      p.MapFeatures.push_back({static_cast<std::int16_t>(dice.Int(-4, map.Height + 4)),
                               static_cast<std::int16_t>(dice.Int(-4, map.Width + 4)),
                               dice.Chance(0.2) ? std::string() : "ruin" + std::to_string(k)});
    }
    for (Group& group : p.Groups) {
      if (dice.Chance(0.6)) {
        group.RestMapFeatures = dice.Restriction(96);
        // UseDistMin is redrawn at 70%, replacing the 50% chance from Restriction.
        group.RestMapFeatures.UseDistMin = dice.Chance(0.7) ? 1 : 0;
      }
    }
  }
  return p;
}

}  // namespace stmk::test
