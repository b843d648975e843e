#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "model/Profile.h"
#include "model/Random.h"
#include "placement/RunPlacement.h"
#include "support/ScriptedHost.h"

namespace stmk::test {

/// A group with the given feature names and no restrictions, sized for the
/// profile's current ranges, locations and groups.
inline Group PlainGroup(const std::string& name, std::initializer_list<std::string> features,
                        std::int32_t amount) {
  Group g;
  g.Name = name;
  g.Features = features;
  g.DensityType = DensityType::Amount;
  g.DensityAmount = amount;
  return g;
}

/// Fills every group's restriction lists up to the profile's counts.
inline void SizeRestrictions(Profile& p) {
  for (Group& g : p.Groups) {
    g.RestHeight.resize(p.HeightRanges.size());
    g.RestSlope.resize(p.SlopeRanges.size());
    g.RestLocation.resize(p.Locations.size());
    g.RestGroup.resize(p.Groups.size());
  }
}

inline Heightmap FlatHeightmap(std::int32_t height, std::int32_t width, std::uint8_t value) {
  Heightmap map;
  map.Loaded = 1;
  map.Height = height;
  map.Width = width;
  map.Cells.assign(static_cast<std::size_t>(height) * width, value);
  return map;
}

inline DistanceRestriction MinDistance(std::int32_t min, std::int32_t inset = 0,
                                       std::uint8_t grad = 0) {
  DistanceRestriction r;
  r.UseDistMin = 1;
  r.DistMin = min;
  r.DistMinFadeInset = inset;
  r.DistMinFadeGrad = grad;
  return r;
}

inline DistanceRestriction MaxDistance(std::int32_t max, std::int32_t inset = 0,
                                       std::uint8_t grad = 0) {
  DistanceRestriction r;
  r.UseDistMax = 1;
  r.DistMax = max;
  r.DistMaxFadeInset = inset;
  r.DistMaxFadeGrad = grad;
  return r;
}

/// Runs a whole placement from Running to its end with a fixed seed, the
/// fast engine on `threads` threads (0: all cores).
inline void RunSeeded(Profile& p, ScriptedHost& host, std::uint64_t seed,
                      EngineKind engine = EngineKind::Fast, int threads = 0) {
  Random random(seed);
  RunState state = RunState::Running;
  RunPlacement(p, host, random, state, engine, threads);
}

/// A random but reproducible profile over a small area, drawing every kind
/// of restriction, curve, inset sign, offset, density and location.
Profile GenerateProfile(std::uint32_t seed);

}  // namespace stmk::test
