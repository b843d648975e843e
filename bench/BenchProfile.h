#pragma once

// The heavy benchmark profile (rolling hills, three height ranges, two slope
// ranges, two locations, four groups with distances of 64 to 1024 pixels),
// shared by the placement and map view benchmarks.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "model/Profile.h"

namespace stmk {

inline DistanceRestriction Min(std::int32_t min, std::int32_t inset, std::uint8_t grad = 0) {
  DistanceRestriction r;
  r.UseDistMin = 1;
  r.DistMin = min;
  r.DistMinFadeInset = inset;
  r.DistMinFadeGrad = grad;
  return r;
}

inline DistanceRestriction Max(std::int32_t max, std::int32_t inset, std::uint8_t grad = 0) {
  DistanceRestriction r;
  r.UseDistMax = 1;
  r.DistMax = max;
  r.DistMaxFadeInset = inset;
  r.DistMaxFadeGrad = grad;
  return r;
}

inline DistanceRestriction Both(const DistanceRestriction& min, const DistanceRestriction& max) {
  DistanceRestriction r = min;
  r.UseDistMax = max.UseDistMax;
  r.DistMax = max.DistMax;
  r.DistMaxFadeInset = max.DistMaxFadeInset;
  r.DistMaxFadeGrad = max.DistMaxFadeGrad;
  return r;
}

/// The benchmark profile on a size × size area: a heightmap of rolling
/// hills, three height ranges, two slope ranges, two locations and four
/// groups with minimum and maximum distances to ranges and groups. With
/// `radius` 0 the distances lie between 64 and 1024 pixels; otherwise every
/// distance is `radius` pixels (fade insets half of it).
inline Profile BenchProfile(std::int32_t size, std::int32_t radius) {
  Profile p;
  p.Area.Height = size;
  p.Area.Width = size;
  p.Area.UseHeightmap = 1;
  Heightmap& map = p.Heightmap;
  map.Loaded = 1;
  map.Height = size + 8;
  map.Width = size + 2;
  map.Cells.resize(static_cast<std::size_t>(map.Height) * map.Width);
  std::uint32_t noise = 12345;
  for (std::int32_t r = 0; r < map.Height; ++r) {
    for (std::int32_t c = 0; c < map.Width; ++c) {
      noise = noise * 1103515245U + 12345U;
      const double h = 128 + 70 * std::sin(r * 0.013) * std::cos(c * 0.011) +
                       40 * std::sin((r + c) * 0.041) + static_cast<double>((noise >> 16) % 7);
      map.Cells[static_cast<std::size_t>(r) * map.Width + c] =
          static_cast<std::uint8_t>(std::clamp(h, 0.0, 255.0));
    }
  }
  p.HeightRanges = {
      {1, 0, 0, 0, 1, 90, 20, 1}, {1, 90, 10, 0, 1, 170, 10, 2}, {1, 170, 20, 1, 0, 255, 0, 0}};
  p.SlopeRanges = {{0, 0, 0, 0, 1, 2, 1, 0}, {1, 6, 3, 1, 0, 255, 0, 0}};
  p.Locations = {{static_cast<std::int16_t>(size / 4), static_cast<std::int16_t>(size / 3), 1},
                 {static_cast<std::int16_t>(size * 3 / 4), static_cast<std::int16_t>(size / 2), 0}};

  const auto d = [radius](std::int32_t mixed) { return radius == 0 ? mixed : radius; };
  const auto f = [radius](std::int32_t mixed) { return radius == 0 ? mixed : radius / 2; };
  const auto group = [&](const char* name, std::uint8_t type, std::int32_t value) {
    Group g;
    g.Name = name;
    g.Features = {std::string(name) + "1", std::string(name) + "2"};
    g.DensityType = type;
    (type == DensityType::Ratio ? g.DensityRatio : g.DensityAmount) = value;
    g.RestHeight.resize(3);
    g.RestSlope.resize(2);
    g.RestLocation.resize(2);
    g.RestGroup.resize(4);
    g.RestEdgeUseDistMin = 1;
    g.RestEdgeDistMin = 32;
    g.RestEdgeDistMinFadeInset = 64;
    return g;
  };
  // Distances spread evenly over 64, 128, 256, 512 and 1024 pixels.
  Group trees = group("tree", DensityType::Ratio, 3000);
  trees.RestHeight[1] = Max(d(512), f(256), 1);
  trees.RestHeight[2] = Min(d(256), f(128), 2);
  trees.RestSlope[1] = Min(d(128), f(64));
  trees.RestGroup[0] = Min(d(64), f(32));
  Group rocks = group("rock", DensityType::Amount, 3000);
  rocks.RestSlope[1] = Max(d(256), f(128), 2);
  rocks.RestHeight[0] = Min(d(128), f(64), 1);
  rocks.RestGroup[0] = Min(d(128), f(64));
  rocks.RestGroup[1] = Min(d(64), f(64));
  Group bushes = group("bush", DensityType::Ratio, 1000);
  bushes.RestHeight[0] = Max(d(1024), f(512), 1);
  bushes.RestSlope[0] = Max(d(512), f(256));
  bushes.RestGroup[0] = Both(Min(d(64), f(64)), Max(d(512), f(256), 2));
  bushes.RestGroup[1] = Min(d(256), f(128), 1);
  bushes.RestGroup[2] = Min(d(64), 0);
  Group ruins = group("ruin", DensityType::Amount, 200);
  ruins.RestLocation[0] = Max(d(1024), f(512), 1);
  ruins.RestLocation[1] = Min(d(512), f(256));
  ruins.RestHeight[2] = Max(d(1024), f(512));
  ruins.RestSlope[1] = Min(d(128), f(64));
  ruins.RestGroup[1] = Min(d(256), f(128), 2);
  ruins.RestGroup[2] = Both(Min(d(512), f(256)), Max(d(1024), f(256)));
  ruins.RestGroup[3] = Min(d(1024), f(256));
  p.Groups = {trees, rocks, bushes, ruins};
  return p;
}

/// The benchmark profile with ten groups: the four of BenchProfile, then
/// six more made like them in turn (each with the padding of its model).
inline Profile TenGroups(std::int32_t size) {
  Profile p = BenchProfile(size, 0);
  for (std::size_t k = 4; k < 10; ++k) {
    Group g = p.Groups[k % 4];
    g.Name += std::to_string(k);
    p.Groups.push_back(g);
  }
  for (std::size_t k = 0; k < p.Groups.size(); ++k) {
    Group& g = p.Groups[k];
    const DistanceRestriction padding = g.RestGroup[k % 4];
    g.RestGroup.resize(p.Groups.size());
    g.RestGroup[k] = padding;
  }
  return p;
}

}  // namespace stmk
