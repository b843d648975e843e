// The distance stages on an exact distance transform. The reference engine's
// circle scan around every source gives each tile the best weight of all
// sources inside the scan radius; since every weight depends only on the
// distance and never improves with it, the nearest source decides, and it is
// inside the radius exactly when any source is. So one transform per range
// and per source group gives the reference outcome. The random numbers are
// drawn in the same order as the reference engine draws them.

#include "placement/fast/FastStages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "model/Random.h"
#include "placement/DistanceRules.h"
#include "placement/Fade.h"
#include "placement/MapGeometry.h"
#include "placement/Parallel.h"
#include "placement/RunContext.h"
#include "placement/fast/DistanceTransform.h"
#include "placement/fast/VectorClones.h"

namespace stmk::fast {

namespace {

/// Tiles per block of the parallel loops over the whole area.
constexpr std::size_t kBlock = std::size_t{1} << 15;

/// Entries of a per-distance table: every q inside radius R, at most 2^16.
std::size_t TableSize(std::int64_t R) {
  constexpr std::int64_t kMaxEntries = kDistanceTableEntries;
  if (R < 0) {
    return 0;
  }
  const std::int64_t inside = R >= kMaxEntries * 16 ? kMaxEntries : (R * R) / 256 + 1;
  return static_cast<std::size_t>(std::min(inside, kMaxEntries));
}

/// Membership rolls of tiles [first, last) against one threshold per height
/// or slope byte, or'ed into `out` as `mask` (tile t takes number t).
STMK_WIDE_CLONES void RollBytes(const Random& numbers, const std::uint64_t* __restrict thresholds,
                                const std::uint8_t* __restrict bytes, std::size_t first,
                                std::size_t last, std::uint8_t* __restrict out, std::uint8_t mask) {
  const Random local = numbers;
  for (std::size_t t = first; t < last; ++t) {
    out[t] |= local.PeekBits(t) < thresholds[bytes[t]] ? mask : std::uint8_t{0};
  }
}

/// One threshold per height or slope byte for range m.
std::array<std::uint64_t, 256> ByteThresholds(const RangeWeights& w, std::int64_t m) {
  std::array<std::uint64_t, 256> thresholds{};
  for (std::size_t v = 0; v < thresholds.size(); ++v) {
    thresholds[v] = KeepThreshold(w.Tables[m][v]);
  }
  return thresholds;
}

/// The membership roll of every tile of range m, starting at the generator's
/// current number (tile t takes number t). A weight of 0 or 1 decides
/// without looking at its number. `store(t, member)`.
template <typename Store>
void RollMembers(RunContext& run, const Random& random, const RangeWeights& w, std::int64_t m,
                 std::size_t tiles, Store&& store) {
  // Local copies: the stores below may alias anything reached by reference.
  const Random numbers = random;
  // No bits reach kAlwaysKeep and none is below 0, so one comparison decides
  // every weight; computing each number beats mispredicted branches.
  const auto roll = [&numbers, store](std::size_t t, std::uint64_t threshold) {
    store(t, numbers.PeekBits(t) < threshold);
  };
  const std::array<std::uint64_t, 256> thresholds = ByteThresholds(w, m);
  const std::uint8_t* bytes = w.Bytes;
  ForEachBlock(run.control, run.threads, tiles, kBlock, [&](std::size_t first, std::size_t last) {
    for (std::size_t t = first; t < last; ++t) {
      roll(t, thresholds[bytes[t]]);
    }
  });
}

/// The membership rolls of all ranges of a stage, drawn in the reference order
/// (range after range, every tile). The first eight ranges that the group
/// uses are kept as bits; for any further one the generator's position is
/// kept and its rolls are looked up again when needed, so memory stays at one
/// byte per tile whatever the number of ranges. Unused ranges only move the
/// generator on. `bits` holds a byte for every tile.
class MembershipRolls {
 public:
  MembershipRolls(RunContext& run, const RangeStageInput& input, const std::vector<bool>& used,
                  std::uint8_t* bits)
      : input_(input),
        bits_(bits),
        tiles_(static_cast<std::size_t>(run.TileCount())),
        bitOf_(used.size(), -1),
        replay_(used.size()) {
    const std::size_t tiles = tiles_;
    ForEachBlock(run.control, run.threads, tiles, kBlock, [&](std::size_t first, std::size_t last) {
      std::fill(bits_ + first, bits_ + last, std::uint8_t{0});
    });
    int nextBit = 0;
    for (std::size_t m = 0; m < used.size(); ++m) {
      const auto range = static_cast<std::int64_t>(m);
      if (used[m] && nextBit < 8) {
        bitOf_[m] = nextBit;
        const auto mask = static_cast<std::uint8_t>(1U << nextBit);
        ++nextBit;
        const std::array<std::uint64_t, 256> thresholds = ByteThresholds(input.Weights, range);
        ForEachBlock(run.control, run.threads, tiles, kBlock,
                     [&](std::size_t first, std::size_t last) {
                       RollBytes(run.random, thresholds.data(), input.Weights.Bytes, first, last,
                                 bits_, mask);
                     });
      } else if (used[m]) {
        replay_[m] = run.random;
      }
      run.random.Skip(tiles);
    }
  }

  /// Whether the rolls of range m are kept as bits, so that LoadRow() can
  /// give any part of a row at once.
  [[nodiscard]] bool KeptAsBits(std::int32_t m) const {
    return bitOf_[static_cast<std::size_t>(m)] >= 0;
  }

  /// Cells [first, last) of one row of the sources of range m (kept as bits)
  /// as a transform input.
  void LoadRow(std::int32_t m, std::size_t rowStart, std::size_t first, std::size_t last,
               std::uint32_t* __restrict cells) const {
    const auto mask = static_cast<std::uint8_t>(1U << bitOf_[static_cast<std::size_t>(m)]);
    const std::uint8_t* __restrict bits = bits_ + rowStart + first;
    for (std::size_t c = 0; c < last - first; ++c) {
      cells[c] = (bits[c] & mask) != 0 ? 0 : kNoSource;
    }
  }

  /// Sources of range m as a transform input: 0 for a member, kNoSource else.
  void Load(RunContext& run, std::int32_t m, Grid<std::uint32_t>& grid) const {
    const std::size_t tiles = tiles_;
    grid.resize(tiles);
    const auto index = static_cast<std::size_t>(m);
    if (bitOf_[index] >= 0) {
      const auto mask = static_cast<std::uint8_t>(1U << bitOf_[index]);
      const std::uint8_t* bits = bits_;
      std::uint32_t* out = grid.data();
      ForEachBlock(run.control, run.threads, tiles, kBlock,
                   [&](std::size_t first, std::size_t last) {
                     for (std::size_t t = first; t < last; ++t) {
                       out[t] = (bits[t] & mask) != 0 ? 0 : kNoSource;
                     }
                   });
      return;
    }
    RollMembers(
        run, *replay_[index], input_.Weights, m, tiles,
        [out = grid.data()](std::size_t t, bool member) { out[t] = member ? 0 : kNoSource; });
  }

 private:
  const RangeStageInput& input_;
  std::uint8_t* bits_;
  std::size_t tiles_;
  std::vector<int> bitOf_;
  std::vector<std::optional<Random>> replay_;
};

/// Whether a per-distance table of `size` entries holds every q inside a
/// scan of radius R, so that any larger q lies outside it.
bool TableIsComplete(std::int64_t R, std::size_t size) {
  return R < 0 || (R < (std::int64_t{1} << 20) && static_cast<std::int64_t>(size) > R * R / 256);
}

/// How far, in tiles, a transform must look for sources so that every tile
/// within `radius` pixels of one gets its exact distance.
std::uint32_t ReachInTiles(std::int64_t radius) {
  if (radius < 0) {
    return 0;
  }
  if (radius >= (std::int64_t{1} << 30)) {
    return kNoSource;
  }
  return static_cast<std::uint32_t>(radius / 16 + 1);
}

/// A maximum rule's weight for every squared tile distance q: 0 outside the
/// scan radius. Small q come from a table filled once per transform.
class MaxLookup {
 public:
  /// Without `tabled`, every answer is computed (for a caller with its own table).
  explicit MaxLookup(const MaxRule& rule, bool tabled = true) : rule_(rule) {
    table_.resize(tabled ? TableSize(rule.R) : 0);
    for (std::size_t q = 0; q < table_.size(); ++q) {
      table_[q] = Compute(static_cast<std::int64_t>(q));
    }
    complete_ = TableIsComplete(rule.R, table_.size());
  }
  /// Every q of the table lies inside the scan radius.
  [[nodiscard]] float operator()(std::uint32_t q) const {
    if (q < table_.size()) {
      return table_[q];
    }
    return complete_ || q == kNoSource || !WithinScan(q, rule_.R) ? 0.0F : Compute(q);
  }

 private:
  [[nodiscard]] float Compute(std::int64_t q) const {
    return MaxWeight(0.0F, rule_.Weight(CeilTileDistance(q)));
  }
  MaxRule rule_;
  std::vector<float> table_;
  bool complete_ = false;
};

/// A minimum rule's outcome for every squared tile distance q: -1 barred,
/// else the weight (1 outside the scan radius).
class MinLookup {
 public:
  explicit MinLookup(const MinRule& rule, bool tabled = true)
      : rule_(rule), radius_(rule.Radius()) {
    table_.resize(tabled ? TableSize(radius_) : 0);
    for (std::size_t q = 0; q < table_.size(); ++q) {
      table_[q] = Compute(static_cast<std::int64_t>(q));
    }
    complete_ = TableIsComplete(radius_, table_.size());
  }
  [[nodiscard]] float operator()(std::uint32_t q) const {
    if (q < table_.size()) {
      return table_[q];
    }
    return complete_ || q == kNoSource || !WithinScan(q, radius_) ? 1.0F : Compute(q);
  }

 private:
  [[nodiscard]] float Compute(std::int64_t q) const {
    const double w = rule_.Weight(FloorTileDistance(q));
    return w < 0.0 ? -1.0F : static_cast<float>(w);
  }
  MinRule rule_;
  std::int64_t radius_;
  std::vector<float> table_;
  bool complete_ = false;
};

/// Both rules of one range restriction for every squared tile distance q:
/// -1 when the tile is barred, else the weight the tile keeps (a maximum
/// without a member within its radius bars; a minimum outside its radius
/// leaves 1). Small q come from a table filled once per transform.
class RangeOutcome {
 public:
  RangeOutcome(const DistanceRestriction& e)
      : useMax_(e.UseDistMax == 1),
        useMin_(e.UseDistMin == 1),
        reachAt_(MaxRule::Of(e), false),
        awayAt_(MinRule::Of(e), false) {
    const std::int64_t radius = std::max(useMax_ ? e.DistMax : std::int64_t{-1},
                                         useMin_ ? MinRule::Of(e).Radius() : std::int64_t{-1});
    table_.resize(TableSize(radius));
    for (std::size_t q = 0; q < table_.size(); ++q) {
      table_[q] = Compute(static_cast<std::uint32_t>(q));
    }
    // When the table holds every q inside the radii, all others are alike.
    complete_ = TableIsComplete(radius, table_.size());
    far_ = Compute(kNoSource);
  }
  [[nodiscard]] float operator()(std::uint32_t q) const {
    if (q < table_.size()) {
      return table_[q];
    }
    return complete_ ? far_ : Compute(q);
  }

  /// The mean weight (a barred tile counting 0) over the squared distances
  /// first to last, each counted once; every distance beyond the table
  /// counts once as the far weight. Ready after PrepareMeans().
  void PrepareMeans() {
    sums_.assign(table_.size() + 1, 0.0);
    for (std::size_t q = 0; q < table_.size(); ++q) {
      sums_[q + 1] = sums_[q] + std::max(table_[q], 0.0F);
    }
  }
  [[nodiscard]] float MeanBetween(std::uint32_t first, std::uint32_t last) const {
    if (!complete_) {
      return 0.5F * (std::max((*this)(first), 0.0F) + std::max((*this)(last), 0.0F));
    }
    const std::size_t size = table_.size();
    const std::size_t from = std::min<std::size_t>(first, size);
    const std::size_t to = std::min<std::size_t>(last, size);  // `size` stands for every far one
    const double inside = sums_[std::min(to + 1, size)] - sums_[from];
    const double beyond = to == size ? std::max(far_, 0.0F) : 0.0;
    return static_cast<float>((inside + beyond) / static_cast<double>(to - from + 1));
  }

 private:
  [[nodiscard]] float Compute(std::uint32_t q) const {
    float value = 1.0F;
    if (useMax_) {
      value = reachAt_(q);
      if (value == 0.0F) {
        return -1.0F;
      }
    }
    if (useMin_) {
      const float w = awayAt_(q);
      if (w < 0.0F) {
        return -1.0F;
      }
      value = std::min(value, w);
    }
    return value;
  }
  bool useMax_;
  bool useMin_;
  MaxLookup reachAt_;
  MinLookup awayAt_;
  std::vector<float> table_;
  std::vector<double> sums_;
  bool complete_ = false;
  float far_ = 1.0F;
};

/// Whether stamping a disc of `reach` tiles around each of `sources` points
/// costs less than a distance transform of the whole area. Measured costs,
/// in half nanoseconds: a stamped tile 5 (scattered writes), a transformed
/// tile 7 plus reach/3 when the transform slides a window, 54 when it builds
/// parabola envelopes.
bool StampingIsCheaper(std::int64_t sources, std::uint32_t reach, std::size_t tiles) {
  if (reach >= (1U << 15)) {
    return false;
  }
  const std::int64_t perTile = reach <= kWindowTransformReach ? 7 + reach / 3 : 54;
  const std::int64_t side = 2 * std::int64_t{reach} + 1;
  return 5 * sources * side * side < perTile * static_cast<std::int64_t>(tiles);
}

/// The same result as a distance transform with `reach` for the features of
/// group h, from a disc stamped around each feature: exact within reach,
/// kNoSource beyond. Each thread takes a band of rows and stamps the rows of
/// every disc that fall in it.
void StampDistances(RunContext& run, const std::vector<PlacedFeature>& placed, std::int32_t h,
                    std::uint32_t reach, Grid<std::uint32_t>& grid) {
  const Profile& p = run.profile;
  const std::int64_t height = run.AreaHeight();
  const std::int64_t width = run.AreaWidth();
  const std::int64_t r = reach;
  std::vector<std::pair<std::int64_t, std::int64_t>> sources;
  for (const PlacedFeature& f : placed) {
    const std::int64_t a = std::int64_t{f.TileY} - p.Area.OffsetTop;
    const std::int64_t b = std::int64_t{f.TileX} - p.Area.OffsetLeft;
    if (f.GroupIndex == h && a >= 0 && a < height && b >= 0 && b < width) {
      sources.emplace_back(a, b);
    }
  }
  // Half the disc's width at each row offset: the largest s with s² ≤ r² - di².
  std::vector<std::int64_t> spans(static_cast<std::size_t>(r) + 1);
  for (std::int64_t di = 0; di <= r; ++di) {
    auto span = static_cast<std::int64_t>(std::sqrt(static_cast<double>(r * r - di * di)));
    while (span * span > r * r - di * di) {
      --span;
    }
    while ((span + 1) * (span + 1) <= r * r - di * di) {
      ++span;
    }
    spans[static_cast<std::size_t>(di)] = span;
  }
  constexpr std::size_t kBandRows = 32;
  ForEachBlock(run.control, run.threads, static_cast<std::size_t>(height), kBandRows,
               [&](std::size_t first, std::size_t last) {
                 for (const auto& [a, b] : sources) {
                   const std::int64_t top = std::max(static_cast<std::int64_t>(first), a - r);
                   const std::int64_t bottom = std::min(static_cast<std::int64_t>(last) - 1, a + r);
                   for (std::int64_t i = top; i <= bottom; ++i) {
                     const std::int64_t di = i > a ? i - a : a - i;
                     const std::int64_t span = spans[static_cast<std::size_t>(di)];
                     const std::int64_t from = std::max<std::int64_t>(0, b - span);
                     const std::int64_t to = std::min(width - 1, b + span);
                     std::uint32_t* __restrict row = grid.data() + i * width;
                     const auto near = static_cast<std::uint32_t>(di * di);
                     const auto column = static_cast<std::int32_t>(b);
                     for (auto j = static_cast<std::int32_t>(from);
                          j <= static_cast<std::int32_t>(to); ++j) {
                       const auto dj =
                           static_cast<std::uint32_t>(j > column ? j - column : column - j);
                       row[j] = std::min(row[j], near + dj * dj);
                     }
                   }
                 }
               });
}

/// How far a transform for this restriction must look, in tiles.
std::uint32_t RestrictionReach(const DistanceRestriction& e) {
  return std::max(e.UseDistMax == 1 ? ReachInTiles(e.DistMax) : 0U,
                  e.UseDistMin == 1 ? ReachInTiles(MinRule::Of(e).Radius()) : 0U);
}

/// `body(first, last)` over the whole area in parallel blocks, with polls.
template <typename Body>
void ForEachTile(RunContext& run, Body&& body) {
  ForEachBlock(run.control, run.threads, static_cast<std::size_t>(run.TileCount()), kBlock, body);
}

/// Which ranges of a stage the group uses at all.
std::vector<bool> UsedRanges(const RangeStageInput& input) {
  std::vector<bool> used(static_cast<std::size_t>(input.RangeCount));
  for (std::int32_t m = 0; m < input.RangeCount; ++m) {
    const DistanceRestriction& e = RestrictionAt(input.Restrictions, m);
    used[static_cast<std::size_t>(m)] = e.UseDistMax == 1 || e.UseDistMin == 1;
  }
  return used;
}

}  // namespace

void ApplyRangeStage(RunContext& run, const RangeStageInput& input, MaskGrids& grids) {
  const auto tiles = static_cast<std::size_t>(run.TileCount());
  const auto width = static_cast<std::size_t>(run.AreaWidth());
  const std::vector<bool> used = UsedRanges(input);
  // `Reach` is idle until the group stage: its storage (four bytes a tile)
  // holds the membership bits and, when the run keeps no height and slope
  // bytes, this stage's kind of them, measured only if a range is used.
  grids.Reach.resize(tiles);
  auto* scratch = reinterpret_cast<std::uint8_t*>(grids.Reach.data());
  RangeStageInput stage = input;
  std::uint8_t* members = scratch;
  if (stage.Weights.Bytes == nullptr) {
    if (std::find(used.begin(), used.end(), true) != used.end()) {
      MeasureTiles(run, stage.Slopes ? nullptr : scratch, stage.Slopes ? scratch : nullptr);
    }
    stage.Weights.Bytes = scratch;
    members = scratch + tiles;
  }
  const MembershipRolls rolls(run, stage, used, members);
  FillGrid(run.control, run.threads, grids.Weight, tiles, 1.0F);
  for (std::int32_t m = 0; m < stage.RangeCount; ++m) {
    if (!used[static_cast<std::size_t>(m)]) {
      continue;
    }
    const DistanceRestriction& e = RestrictionAt(stage.Restrictions, m);
    const RangeOutcome outcome(e);
    // The members are read straight into the transform and every finished
    // row is applied at once, so the distances never make a round trip
    // through memory. Without branches on the tile's validity: an invalid
    // or barred tile's weight is never read again.
    TransformIo io;
    if (rolls.KeptAsBits(m)) {
      grids.Distance.resize(tiles);
      io.LoadSources = [&](std::size_t row, std::size_t first, std::size_t last,
                           std::uint32_t* cells) {
        rolls.LoadRow(m, row * width, first, last, cells);
      };
    } else {
      rolls.Load(run, m, grids.Distance);
    }
    std::uint8_t* keep = grids.Valid.data();
    float* lowest = grids.Weight.data();
    io.TakeRow = [&](std::size_t row, const std::uint32_t* distances) {
      const std::uint32_t* __restrict distance = distances;
      std::uint8_t* __restrict k = keep + row * width;
      float* __restrict l = lowest + row * width;
      for (std::size_t j = 0; j < width; ++j) {
        const float w = outcome(distance[j]);
        k[j] &= static_cast<std::uint8_t>(w >= 0.0F);
        l[j] = std::min(l[j], w);
      }
    };
    SquaredDistanceTransform(grids.Distance, run.AreaHeight(), run.AreaWidth(), &run.control,
                             RestrictionReach(e), run.threads, &io);
  }
  RollValidTiles(run, grids.Valid, grids.Weight);
}

void RangeStageChance(RunContext& run, const RangeStageInput& input, MaskGrids& grids) {
  const auto tiles = static_cast<std::size_t>(run.TileCount());
  const std::vector<bool> used = UsedRanges(input);
  FillGrid(run.control, run.threads, grids.Weight, tiles, 1.0F);
  const RangeWeights& weights = input.Weights;
  Grid<std::uint32_t>& sure = grids.Distance;
  Grid<std::uint32_t> possible;
  for (std::int32_t m = 0; m < input.RangeCount; ++m) {
    if (!used[static_cast<std::size_t>(m)]) {
      continue;
    }
    const DistanceRestriction& e = RestrictionAt(input.Restrictions, m);
    // Distances to the sure members (weight 1) and to the tiles whose
    // membership is left to their roll.
    sure.resize(tiles);
    possible.resize(tiles);
    ForEachTile(run, [&](std::size_t first, std::size_t last) {
      for (std::size_t t = first; t < last; ++t) {
        const float w = weights.At(m, static_cast<std::int64_t>(t));
        sure[t] = w >= 1.0F ? 0 : kNoSource;
        possible[t] = w > 0.0F && w < 1.0F ? 0 : kNoSource;
      }
    });
    const std::uint32_t reach = RestrictionReach(e);
    SquaredDistanceTransform(sure, run.AreaHeight(), run.AreaWidth(), &run.control, reach,
                             run.threads);
    SquaredDistanceTransform(possible, run.AreaHeight(), run.AreaWidth(), &run.control, reach,
                             run.threads);
    RangeOutcome outcome(e);
    outcome.PrepareMeans();
    const float asMember = std::max(outcome(0), 0.0F);
    float* lowest = grids.Weight.data();
    ForEachTile(run, [&](std::size_t first, std::size_t last) {
      for (std::size_t t = first; t < last; ++t) {
        const float chance = weights.At(m, static_cast<std::int64_t>(t));
        // The nearest member other than the tile itself lies between the
        // nearest possible one (another tile than this) and the nearest sure one.
        const std::uint32_t nearest = chance > 0.0F ? std::max(possible[t], 1U) : possible[t];
        const float rest = nearest < sure[t] ? outcome.MeanBetween(nearest, sure[t])
                                             : std::max(outcome(sure[t]), 0.0F);
        const float w = chance > 0.0F ? chance * asMember + (1.0F - chance) * rest : rest;
        lowest[t] = std::min(lowest[t], w);
      }
    });
  }
}

void GroupStageWeights(RunContext& run, const Group& group,
                       const std::vector<PlacedFeature>& placed, MaskGrids& grids) {
  const Profile& p = run.profile;
  const auto tiles = static_cast<std::size_t>(run.TileCount());
  const std::int32_t height = run.AreaHeight();
  const std::int32_t width = run.AreaWidth();

  // Source groups: those with at least one feature placed.
  std::vector<std::int64_t> featuresOf(static_cast<std::size_t>(p.GroupCount()), 0);
  bool anyMax = false;
  for (const PlacedFeature& f : placed) {
    if (f.GroupIndex >= 0 && f.GroupIndex < p.GroupCount()) {
      ++featuresOf[static_cast<std::size_t>(f.GroupIndex)];
    }
    anyMax = anyMax || RestrictionAt(group.RestGroup, f.GroupIndex).UseDistMax == 1;
  }
  // Reach: best weight any maximum gives; Weight: lowest weight any minimum gives.
  FillGrid(run.control, run.threads, grids.Reach, tiles, anyMax ? 0.0F : 1.0F);
  FillGrid(run.control, run.threads, grids.Weight, tiles, 1.0F);
  std::uint8_t* keep = grids.Valid.data();
  for (std::int32_t h = 0; h < p.GroupCount(); ++h) {
    const DistanceRestriction& e = RestrictionAt(group.RestGroup, h);
    const bool useMax = e.UseDistMax == 1;
    const bool useMin = e.UseDistMin == 1;
    if (featuresOf[static_cast<std::size_t>(h)] == 0 || (!useMax && !useMin)) {
      continue;
    }
    const std::uint32_t reach = RestrictionReach(e);
    const std::int64_t sources = featuresOf[static_cast<std::size_t>(h)];
    const std::optional<MaxLookup> reachAt =
        useMax ? std::optional<MaxLookup>(MaxRule::Of(e)) : std::nullopt;
    const std::optional<MinLookup> awayAt =
        useMin ? std::optional<MinLookup>(MinRule::Of(e)) : std::nullopt;
    // One pass over a row of distances applies both rules. Without branches
    // on the tile's validity: an invalid tile's weights are never read again,
    // and beyond the radii the lookups change nothing.
    float* bestAll = grids.Reach.data();
    float* lowestAll = grids.Weight.data();
    const auto apply = [&](std::size_t row, const std::uint32_t* distances) {
      const std::uint32_t* __restrict distance = distances;
      const std::size_t at = row * static_cast<std::size_t>(width);
      if (reachAt) {
        float* __restrict best = bestAll + at;
        for (std::size_t j = 0; j < static_cast<std::size_t>(width); ++j) {
          best[j] = std::max(best[j], (*reachAt)(distance[j]));
        }
      }
      if (awayAt) {
        std::uint8_t* __restrict k = keep + at;
        float* __restrict lowest = lowestAll + at;
        for (std::size_t j = 0; j < static_cast<std::size_t>(width); ++j) {
          const float w = (*awayAt)(distance[j]);
          k[j] &= static_cast<std::uint8_t>(w >= 0.0F);
          lowest[j] = std::min(lowest[j], w);
        }
      }
    };
    if (StampingIsCheaper(sources, reach, tiles)) {
      FillGrid(run.control, run.threads, grids.Distance, tiles, kNoSource);
      StampDistances(run, placed, h, reach, grids.Distance);
      const std::uint32_t* distance = grids.Distance.data();
      ForEachBlock(run.control, run.threads, static_cast<std::size_t>(height),
                   std::max<std::size_t>(1, kBlock / static_cast<std::size_t>(width)),
                   [&](std::size_t first, std::size_t last) {
                     for (std::size_t i = first; i < last; ++i) {
                       apply(i, distance + i * static_cast<std::size_t>(width));
                     }
                   });
      continue;
    }
    // The group's features as tile indices in order (grids index tiles in
    // 32 bits), read into the transform row by row. A run's own features
    // always lie inside its area.
    std::vector<std::uint32_t> at;
    at.reserve(static_cast<std::size_t>(sources));
    for (const PlacedFeature& f : placed) {
      const std::int64_t a = std::int64_t{f.TileY} - p.Area.OffsetTop;
      const std::int64_t b = std::int64_t{f.TileX} - p.Area.OffsetLeft;
      if (f.GroupIndex == h && a >= 0 && a < height && b >= 0 && b < width) {
        at.push_back(static_cast<std::uint32_t>(a * width + b));
      }
    }
    std::sort(at.begin(), at.end());
    TransformIo io;
    io.LoadSources = [&](std::size_t row, std::size_t first, std::size_t last,
                         std::uint32_t* cells) {
      std::fill(cells, cells + (last - first), kNoSource);
      const std::size_t rowStart = row * static_cast<std::size_t>(width);
      for (auto it = std::lower_bound(at.begin(), at.end(), rowStart + first);
           it != at.end() && *it < rowStart + last; ++it) {
        cells[*it - rowStart - first] = 0;
      }
    };
    io.TakeRow = apply;
    grids.Distance.resize(tiles);
    SquaredDistanceTransform(grids.Distance, height, width, &run.control, reach, run.threads, &io);
  }
  const float* best = grids.Reach.data();
  float* lowest = grids.Weight.data();
  ForEachTile(run, [&](std::size_t first, std::size_t last) {
    for (std::size_t t = first; t < last; ++t) {
      keep[t] &= static_cast<std::uint8_t>(best[t] != 0.0F);
      lowest[t] = std::min(lowest[t], best[t]);
    }
  });
}

void ApplyGroupStage(RunContext& run, const Group& group, MaskGrids& grids) {
  GroupStageWeights(run, group, run.profile.PlacedFeatures, grids);
  RollValidTiles(run, grids.Valid, grids.Weight);
}

void MapFeatureStageWeights(RunContext& run, const Group& group, MaskGrids& grids) {
  const auto tiles = static_cast<std::size_t>(run.TileCount());
  const std::int64_t height = run.AreaHeight();
  const std::int64_t width = run.AreaWidth();
  const DistanceRestriction& e = group.RestMapFeatures;
  const MapFeatureSources sources = MapFeatureSourcesOf(run.profile);
  std::uint8_t* keep = grids.Valid.data();
  for (const std::size_t t : sources.Taken) {
    keep[t] = 0;
  }
  const bool useMax = e.UseDistMax == 1 && !sources.Points.empty();
  const bool useMin = e.UseDistMin == 1 && !sources.Points.empty();
  FillGrid(run.control, run.threads, grids.Reach, tiles, useMax ? 0.0F : 1.0F);
  FillGrid(run.control, run.threads, grids.Weight, tiles, 1.0F);
  if (useMax || useMin) {
    // One transform from the features inside the area; those outside it
    // (the area may be a part of the map) are stamped over it within reach.
    const std::uint32_t reach = RestrictionReach(e);
    FillGrid(run.control, run.threads, grids.Distance, tiles, kNoSource);
    std::vector<std::pair<std::int64_t, std::int64_t>> outside;
    for (const auto& [a, b] : sources.Points) {
      if (a >= 0 && a < height && b >= 0 && b < width) {
        grids.Distance[static_cast<std::size_t>(a * width + b)] = 0;
      } else {
        outside.emplace_back(a, b);
      }
    }
    SquaredDistanceTransform(grids.Distance, run.AreaHeight(), run.AreaWidth(), &run.control, reach,
                             run.threads);
    // Exact squared distances within reach; beyond it any value above
    // reach² means the same to the rules, as the transform's own do.
    const std::int64_t r = reach;
    const std::int64_t limit = reach == kNoSource ? std::int64_t{kNoSource} - 1
                                                  : std::min(r * r, std::int64_t{kNoSource} - 1);
    constexpr std::size_t kBandRows = 32;
    ForEachBlock(run.control, run.threads, static_cast<std::size_t>(height), kBandRows,
                 [&](std::size_t first, std::size_t last) {
                   for (const auto& [a, b] : outside) {
                     const std::int64_t top = std::max(static_cast<std::int64_t>(first), a - r);
                     const std::int64_t bottom =
                         std::min(static_cast<std::int64_t>(last) - 1, a + r);
                     const std::int64_t from = std::max<std::int64_t>(0, b - r);
                     const std::int64_t to = std::min(width - 1, b + r);
                     for (std::int64_t i = top; i <= bottom; ++i) {
                       const std::int64_t di = i - a;
                       std::uint32_t* row = grids.Distance.data() + i * width;
                       for (std::int64_t j = from; j <= to; ++j) {
                         const std::int64_t q = di * di + (j - b) * (j - b);
                         if (q <= limit) {
                           row[j] = std::min(row[j], static_cast<std::uint32_t>(q));
                         }
                       }
                     }
                   }
                 });
    const std::optional<MaxLookup> reachAt =
        useMax ? std::optional<MaxLookup>(MaxRule::Of(e)) : std::nullopt;
    const std::optional<MinLookup> awayAt =
        useMin ? std::optional<MinLookup>(MinRule::Of(e)) : std::nullopt;
    const std::uint32_t* distance = grids.Distance.data();
    float* best = grids.Reach.data();
    float* lowest = grids.Weight.data();
    ForEachTile(run, [&](std::size_t first, std::size_t last) {
      for (std::size_t t = first; t < last; ++t) {
        if (reachAt) {
          best[t] = std::max(best[t], (*reachAt)(distance[t]));
        }
        if (awayAt) {
          const float w = (*awayAt)(distance[t]);
          keep[t] &= static_cast<std::uint8_t>(w >= 0.0F);
          lowest[t] = std::min(lowest[t], w);
        }
      }
    });
  }
  const float* best = grids.Reach.data();
  float* lowest = grids.Weight.data();
  ForEachTile(run, [&](std::size_t first, std::size_t last) {
    for (std::size_t t = first; t < last; ++t) {
      keep[t] &= static_cast<std::uint8_t>(best[t] != 0.0F);
      lowest[t] = std::min(lowest[t], best[t]);
    }
  });
}

void ApplyMapFeatureStage(RunContext& run, const Group& group, MaskGrids& grids) {
  MapFeatureStageWeights(run, group, grids);
  RollValidTiles(run, grids.Valid, grids.Weight);
}

}  // namespace stmk::fast
