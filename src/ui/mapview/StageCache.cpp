/*
 * Builds a key per mask stage from only the profile data that stage reads. Recent stage chances
 * are kept under those keys in a small mutex-guarded list, ordered from least to most recently
 * used. The list is cleared whenever the heightmap differs from the one its entries were made on.
 */
#include "ui/mapview/StageCache.h"

#include <algorithm>

#include "placement/GroupChance.h"

namespace stmk {

StageInputs InputsOf(const Profile& profile, std::int32_t group, std::uint32_t stage) {
  StageInputs in;
  in.Group = group;
  in.Stage = stage;
  in.Area = profile.Area;
  // An unknown group gives a key with only group, stage and area set, so all such requests for one
  // area compare equal.
  if (group < 0 || group >= profile.GroupCount()) {
    return in;
  }
  const Group& g = profile.Groups[static_cast<std::size_t>(group)];
  switch (stage) {
    case ChanceEdge:
      in.Record.RestEdgeUseDistMin = g.RestEdgeUseDistMin;
      in.Record.RestEdgeDistMin = g.RestEdgeDistMin;
      in.Record.RestEdgeDistMinFadeInset = g.RestEdgeDistMinFadeInset;
      in.Record.RestEdgeDistMinFadeGrad = g.RestEdgeDistMinFadeGrad;
      break;
    case ChanceHeight:
      in.Record.RestHeight = g.RestHeight;
      in.HeightRanges = profile.HeightRanges;
      break;
    case ChanceSlope:
      in.Record.RestSlope = g.RestSlope;
      in.SlopeRanges = profile.SlopeRanges;
      break;
    case ChanceGroups: {
      in.Record.RestGroup = g.RestGroup;
      GroupChanceRequest request;
      request.Group = group;
      // The group stage depends on the features placed by earlier groups, so they are part of its
      // key, and any change to those features misses the cache.
      in.Earlier = EarlierFeatures(profile, request);
      break;
    }
    case ChanceLocations:
      in.Record.RestLocation = g.RestLocation;
      in.Locations = profile.Locations;
      break;
    case ChanceMapFeatures:
      in.Record.RestMapFeatures = g.RestMapFeatures;
      in.MapFeatures = profile.MapFeatures;
      break;
    // A value that is not one known stage bit leaves the record and lists empty.
    default:
      break;
  }
  return in;
}

void StageCache::Match(const Heightmap& map) {
  // The whole heightmap is compared on every Find and Put, and a different map drops every entry
  // before the lookup or insert.
  if (!map_ || !(*map_ == map)) {
    entries_.clear();
    map_ = map;
  }
}

StageCache::Chance StageCache::Find(const StageInputs& inputs, const Heightmap& map) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Match(map);
  const auto hit = std::find_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.Inputs == inputs; });
  if (hit == entries_.end()) {
    return nullptr;
  }
  // Used again: the most recent.
  std::rotate(hit, hit + 1, entries_.end());
  return entries_.back().Value;
}

void StageCache::Put(StageInputs inputs, const Heightmap& map, Chance chance) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Match(map);
  // At kEntries (12) the front entry, the least recently used, is dropped. Equal inputs are not
  // checked for, so a key can appear twice, and Find returns the older copy.
  if (entries_.size() >= kEntries) {
    entries_.erase(entries_.begin());
  }
  entries_.push_back({std::move(inputs), std::move(chance)});
}

}  // namespace stmk
