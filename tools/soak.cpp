// Soak run of the placement engine: random profiles and heightmaps, each run
// with Pause, Resume and Stop clicked at random polls, every result checked
// against the profile's invariants and saved and reopened.
//
//   strewmark-soak [--seconds N] [--count N] [--seed S]
//
// Stops after N seconds or N profiles (default 60 seconds), prints the
// counts and exits 1 at the first profile that breaks an invariant, naming
// its seed so that it can be repeated with --count 1 --seed S.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/Host.h"
#include "model/ProfileFile.h"
#include "model/ProfileFileShape.h"
#include "model/ProfileOperations.h"
#include "model/Random.h"
#include "placement/RunPlacement.h"

namespace {

using Rng = std::mt19937_64;

// Draws a whole number from low to high, both ends included; the standard distribution needs low
// not above high, which the calls in this file keep, e.g. the offsets use mapWidth - max(1,
// Width), never below 0.
int Between(Rng& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}
// With p of 0 the answer is always false, which is how a host whose click chances were never set
// leaves its run alone.
bool Chance(Rng& rng, double p) { return std::bernoulli_distribution(p)(rng); }

// The window around a run: clicks Pause, Resume and Stop at random polls.
class ClickingHost : public stmk::Host {
 public:
  // Keeps references to the case's generator and to the run state that main and RunPlacement also
  // read and write, so both must outlive the host; in main all three live in the same loop pass.
  ClickingHost(Rng& rng, stmk::RunState& state) : rng_(rng), state_(state) {}

  // main adds up only Pauses; Stops is counted here but not reported.
  int Pauses = 0;
  int Stops = 0;

  void AppendProgress(std::string_view /*text*/) override {}

  // Acts only while Running; a Stop is drawn only when no Pause was, so its chance per poll is (1
  // - pause) × stop, e.g. pause 0.10 and stop 0.05 give a Stop on 4.5 % of polls.
  void ProcessPendingInput() override {
    if (state_ != stmk::RunState::Running) return;
    if (Chance(rng_, pauseChance_)) {
      state_ = stmk::RunState::Paused;
      ++Pauses;
    } else if (Chance(rng_, stopChance_)) {
      state_ = stmk::RunState::Idle;
      ++Stops;
    }
  }
  // Per call: 10 % Stop, else half of the rest Resume, so 45 % Resume and 45 % stay Paused for the
  // next call.
  void WaitForInput() override {
    // While paused: Resume or Stop, sooner or later.
    if (Chance(rng_, 0.1)) {
      state_ = stmk::RunState::Idle;
      ++Stops;
    } else if (Chance(rng_, 0.5)) {
      state_ = stmk::RunState::Running;
    }
  }
  // Returns the clock's epoch on every call, so any time the engine reads never advances.
  std::chrono::system_clock::time_point Now() override { return {}; }

  // main calls this for about half the cases; otherwise both chances stay 0 and no click ever
  // happens.
  void SetClickChances(double pause, double stop) {
    pauseChance_ = pause;
    stopChance_ = stop;
  }

 private:
  Rng& rng_;
  stmk::RunState& state_;
  double pauseChance_ = 0;
  double stopChance_ = 0;
};

// The start checks' overlap question, answered at random.
class CoinAnswers : public stmk::StartCheckAnswers {
 public:
  // Shares the case's generator, so the answers, like the clicks, follow from the case seed.
  explicit CoinAnswers(Rng& rng) : rng_(rng) {}
  void HeightDataMissing(std::int32_t /*location*/) override {}
  // A fair coin each time it is asked.
  bool IgnoreHeightmapOverlap() override { return Chance(rng_, 0.5); }

 private:
  Rng& rng_;
};

// Now and then a value at the edge of int32, as a damaged file can hold.
std::int32_t Distance(Rng& rng, int low, int high) {
  // Six values, matching the index drawn from 0 to 5 below.
  constexpr std::int32_t kEdges[] = {INT32_MIN, INT32_MIN + 1, -1, 0, INT32_MAX - 1, INT32_MAX};
  // 2 % of draws take an edge value instead of the requested range.
  if (Chance(rng, 0.02)) return kEdges[Between(rng, 0, 5)];
  return Between(rng, low, high);
}

// Distances reach below zero (DistMin down to -48) and fade gradients are 0 to 2, with 7 on 2 % of
// draws as an out-of-range byte.
stmk::DistanceRestriction RandomRestriction(Rng& rng) {
  stmk::DistanceRestriction r;
  // Mostly sound fade curves, now and then a byte a damaged file could hold.
  auto grad = [&rng] {
    return static_cast<std::uint8_t>(Chance(rng, 0.02) ? 7 : Between(rng, 0, 2));
  };
  r.UseDistMin = static_cast<std::uint8_t>(Chance(rng, 0.5));
  r.DistMin = Distance(rng, -48, 160);
  // On 5 % of draws the fade inset may be negative, down to -16.
  r.DistMinFadeInset = Distance(rng, Chance(rng, 0.05) ? -16 : 0, 64);
  r.DistMinFadeGrad = grad();
  r.UseDistMax = static_cast<std::uint8_t>(Chance(rng, 0.3));
  r.DistMax = Distance(rng, -16, 320);
  r.DistMaxFadeInset = Distance(rng, 0, 64);
  r.DistMaxFadeGrad = grad();
  return r;
}

template <typename Range>
Range RandomRange(Rng& rng) {
  Range r;
  auto byte = [&rng] { return static_cast<std::uint8_t>(Between(rng, 0, 255)); };
  // The braced list fills the range's eight members in order and is evaluated left to right, so a
  // seed always draws them in the same sequence; each use flag is set on 70 % of draws.
  r = Range{static_cast<std::uint8_t>(Chance(rng, 0.7)),
            byte(),
            byte(),
            static_cast<std::uint8_t>(Between(rng, 0, 2)),
            static_cast<std::uint8_t>(Chance(rng, 0.7)),
            byte(),
            byte(),
            static_cast<std::uint8_t>(Between(rng, 0, 2))};
  return r;
}

// A profile built through the model operations, as a user would, with
// random edits in between.
stmk::Profile RandomProfile(Rng& rng) {
  stmk::Profile p;
  // Always 1 to 4 groups to begin with, though the edits below may delete them down to none.
  const int groups = Between(rng, 1, 4);
  for (int g = 0; g < groups; ++g) {
    // The third argument is drawn from -1 up to the current count g, so both ends are tried.
    stmk::AddGroup(p, "Group " + std::to_string(g), Between(rng, -1, g));
    // 15 % of groups get no features, which later requires placed features of that group to carry
    // FeatureIndex -1.
    const int features = Chance(rng, 0.15) ? 0 : Between(rng, 1, 3);
    const std::int32_t at = p.GroupCount() - 1;
    for (int f = 0; f < features; ++f) stmk::AddFeature(p, at, "feature" + std::to_string(f));
  }
  for (int i = Between(rng, 0, 2); i > 0; --i) stmk::Height_Create(p);
  for (int i = Between(rng, 0, 2); i > 0; --i) stmk::Slope_Create(p);
  for (int i = Between(rng, 0, 3); i > 0; --i) stmk::Location_Create(p);
  // Edits that must keep every restriction array in step.
  for (int e = Between(rng, 0, 3); e > 0; --e) {
    // Cases 0 to 4 plus the default for 5; indices are drawn from -1 to one past the last, so
    // invalid indices reach the model operations too.
    switch (Between(rng, 0, 5)) {
      case 0:
        // Can leave the profile with no groups, e.g. one group and a delete of index 0.
        stmk::DeleteGroup(p, Between(rng, -1, p.GroupCount()));
        break;
      case 1:
        stmk::MoveGroup(p, Between(rng, 0, p.GroupCount()), Between(rng, 0, p.GroupCount()));
        break;
      case 2:
        stmk::Height_Delete(p, Between(rng, -1, p.HeightRangeCount()));
        break;
      case 3:
        stmk::Slope_Delete(p, Between(rng, -1, p.SlopeRangeCount()));
        break;
      case 4:
        stmk::Location_Delete(p, Between(rng, -1, p.LocationCount()));
        break;
      default:
        stmk::AddGroup(p, "Late", Between(rng, -1, p.GroupCount()));
        break;
    }
  }
  // The ranges are filled after the edits, so every surviving range gets values.
  for (auto& r : p.HeightRanges) r = RandomRange<stmk::HeightRange>(rng);
  for (auto& r : p.SlopeRanges) r = RandomRange<stmk::SlopeRange>(rng);

  // The heightmap and the area.
  // Mostly small maps, now and then a larger one.
  const int side = Chance(rng, 0.05) ? 256 : 48;
  // Drawn even without a heightmap, since they bound the area and offsets below.
  const int mapWidth = Between(rng, 1, side);
  const int mapHeight = Between(rng, 1, side);
  // On the other 20 % Loaded stays unset and Cells stays empty.
  if (Chance(rng, 0.8)) {
    p.Heightmap.Loaded = 1;
    p.Heightmap.Width = mapWidth;
    p.Heightmap.Height = mapHeight;
    // Hills: a smooth field with some noise.
    const double fx = Between(rng, 1, 20) / 50.0;
    const double fy = Between(rng, 1, 20) / 50.0;
    for (int y = 0; y < mapHeight; ++y) {
      for (int x = 0; x < mapWidth; ++x) {
        // 128 ± 100 ± 20 keeps every value from 8 to 248.
        const double v = 128 + 100 * std::sin(x * fx) * std::cos(y * fy) + Between(rng, -20, 20);
        // Cells fill row by row, y outer and x inner.
        p.Heightmap.Cells.push_back(static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)));
      }
    }
  }
  // The area uses the heightmap only when one was loaded.
  p.Area.UseHeightmap = static_cast<std::uint8_t>(p.Heightmap.Loaded == 1 && Chance(rng, 0.8));
  // On 3 % of draws the lower bound is -2, so widths of -2, -1 or 0 occur.
  p.Area.Width = Between(rng, Chance(rng, 0.03) ? -2 : 1, mapWidth);
  p.Area.Height = Between(rng, Chance(rng, 0.03) ? -2 : 1, mapHeight);
  // The offset normally keeps the area inside the map; on 10 % it may overhang by up to 4, e.g.
  // map width 48 and area width 40 allow offsets 0 to 12.
  p.Area.OffsetLeft = static_cast<std::int16_t>(
      Between(rng, 0, mapWidth - std::max(1, p.Area.Width) + (Chance(rng, 0.1) ? 4 : 0)));
  p.Area.OffsetTop = static_cast<std::int16_t>(
      Between(rng, 0, mapHeight - std::max(1, p.Area.Height) + (Chance(rng, 0.1) ? 4 : 0)));
  for (auto& l : p.Locations) {
    // From 2 tiles before the area to 2 past it, so some locations lie outside.
    l.X = static_cast<std::int16_t>(Between(rng, -2, std::max(1, p.Area.Width) + 2));
    l.Y = static_cast<std::int16_t>(Between(rng, -2, std::max(1, p.Area.Height) + 2));
    l.AdjustHeight = static_cast<std::uint8_t>(Chance(rng, 0.5));
  }

  // Restrictions, the group matrix written in symmetric pairs as the dialog does.
  for (auto& g : p.Groups) {
    g.DensityType = static_cast<std::uint8_t>(Chance(rng, 0.5));
    g.DensityRatio = Chance(rng, 0.1) ? 0 : Between(rng, 1, 100000);
    // 0.3 % of groups ask for 9999999 features.
    g.DensityAmount = Chance(rng, 0.003) ? 9999999 : Between(rng, 0, 300);
    for (auto& r : g.RestHeight) r = RandomRestriction(rng);
    for (auto& r : g.RestSlope) r = RandomRestriction(rng);
    for (auto& r : g.RestLocation) r = RandomRestriction(rng);
    g.RestEdgeUseDistMin = static_cast<std::uint8_t>(Chance(rng, 0.3));
    g.RestEdgeDistMin = Distance(rng, -32, 96);
    g.RestEdgeDistMinFadeInset = Distance(rng, 0, 48);
    g.RestEdgeDistMinFadeGrad = static_cast<std::uint8_t>(Between(rng, 0, 2));
  }
  // Starting b at a covers the diagonal and writes each pair once to both sides, e.g. 3 groups
  // take 6 draws.
  for (std::size_t a = 0; a < p.Groups.size(); ++a) {
    for (std::size_t b = a; b < p.Groups.size(); ++b) {
      const stmk::DistanceRestriction r = RandomRestriction(rng);
      p.Groups[a].RestGroup[b] = r;
      p.Groups[b].RestGroup[a] = r;
    }
  }
  return p;
}

// The first broken invariant, or empty.
std::string CheckResult(const stmk::Profile& before, const stmk::Profile& p, stmk::RunState state) {
  // Every end, finished, stopped or refused, must leave the state Idle.
  if (state != stmk::RunState::Idle) return "the run did not end Idle";
  const auto groups = static_cast<std::size_t>(p.GroupCount());
  for (std::size_t a = 0; a < groups; ++a) {
    const stmk::Group& g = p.Groups[a];
    // The restriction arrays must follow the counts of ranges, groups and locations after all the
    // edits.
    if (g.RestHeight.size() != p.HeightRanges.size() ||
        g.RestSlope.size() != p.SlopeRanges.size() || g.RestGroup.size() != groups ||
        g.RestLocation.size() != p.Locations.size()) {
      return "restriction arrays of group " + std::to_string(a) + " out of step";
    }
    for (std::size_t b = 0; b < groups; ++b) {
      if (!(g.RestGroup[b] == p.Groups[b].RestGroup[a])) {
        return "RestGroup not symmetric at " + std::to_string(a) + "," + std::to_string(b);
      }
    }
  }
  // Locations are compared by count only and the area by its four bounds, so other fields of those
  // may change without a violation.
  if (!(p.Groups == before.Groups) || !(p.HeightRanges == before.HeightRanges) ||
      !(p.SlopeRanges == before.SlopeRanges) || !(p.Heightmap == before.Heightmap) ||
      p.Locations.size() != before.Locations.size() || p.Area.Width != before.Area.Width ||
      p.Area.Height != before.Area.Height || p.Area.OffsetTop != before.Area.OffsetTop ||
      p.Area.OffsetLeft != before.Area.OffsetLeft) {
    return "the run changed more than the placed features";
  }
  const stmk::PlacementArea& area = p.Area;
  for (const stmk::PlacedFeature& f : p.PlacedFeatures) {
    if (f.GroupIndex < 0 || f.GroupIndex >= p.GroupCount()) return "placed feature without group";
    const stmk::Group& g = p.Groups[static_cast<std::size_t>(f.GroupIndex)];
    // A group with no features may only place FeatureIndex -1; otherwise the index must name one
    // of its features.
    const bool named = g.FeatureCount() == 0
                           ? f.FeatureIndex == -1
                           : f.FeatureIndex >= 0 && f.FeatureIndex < g.FeatureCount();
    if (!named) return "placed feature naming no feature of its group";
    // Half-open bounds: offset 5 and width 10 allow tiles 5 to 14; with a width of 0 or less no
    // tile fits, so any feature placed there is reported.
    if (f.TileY < area.OffsetTop || f.TileY >= area.OffsetTop + area.Height ||
        f.TileX < area.OffsetLeft || f.TileX >= area.OffsetLeft + area.Width) {
      return "placed feature outside the area at " + std::to_string(f.TileX) + "," +
             std::to_string(f.TileY);
    }
  }
  if (const std::string problem = stmk::ProfileFileProblem(p); !problem.empty()) {
    return "cannot be saved: " + problem;
  }
  // The round trip runs in memory, with no file written.
  const stmk::ProfileReadResult reopened = stmk::ReadProfileBytes(stmk::WriteProfileBytes(p));
  if (reopened.Status != stmk::ProfileReadStatus::Ok || !reopened.Content.SameContent(p)) {
    return "saved and reopened, it differs";
  }
  return {};
}

// strtoull gives 0 for text that is no number, which for --count means running by time.
std::uint64_t ParseNumber(const char* text) { return std::strtoull(text, nullptr, 10); }

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60;
  std::uint64_t count = 0;  // 0: until the time is up
  std::uint64_t seed = 1;
  // Reads name-value pairs; a last word without a value is left unread.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) {
      seconds = static_cast<double>(ParseNumber(argv[i + 1]));
    } else if (std::strcmp(argv[i], "--count") == 0) {
      count = ParseNumber(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--seed") == 0) {
      seed = ParseNumber(argv[i + 1]);
    } else {
      std::fprintf(stderr, "usage: strewmark-soak [--seconds N] [--count N] [--seed S]\n");
      // 2 for a usage error, apart from 1 for a violation.
      return 2;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  std::uint64_t done = 0, finished = 0, stopped = 0, refused = 0, pauses = 0, placed = 0;
  // Consecutive seeds, each reseeding everything, so one case repeats alone with --count 1 --seed
  // S.
  for (std::uint64_t caseSeed = seed;; ++caseSeed) {
    // A count, when given, wins over the time limit.
    if (count > 0 ? done >= count : std::chrono::steady_clock::now() >= end) break;
    // One generator drives the profile, the clicks and the answers, so a seed fixes all three.
    Rng rng(caseSeed);
    stmk::Profile profile = RandomProfile(rng);
    // The untouched copy that CheckResult compares against.
    const stmk::Profile before = profile;
    // Shared by the host and RunPlacement; clicks change the run only through it.
    stmk::RunState state = stmk::RunState::Running;
    ClickingHost host(rng, state);
    // Half of the runs go undisturbed; the others see clicks at random polls.
    if (Chance(rng, 0.5))
      host.SetClickChances(Between(rng, 1, 30) / 100.0, Between(rng, 0, 10) / 100.0);
    // At most 576 tiles; a negative width also gives a small product and counts as small.
    const bool small = before.Area.Width * before.Area.Height <= 24 * 24;
    const stmk::EngineKind engine =
        small && Chance(rng, 0.2) ? stmk::EngineKind::Reference : stmk::EngineKind::Fast;
    // The engine's own generator, seeded apart from the case generator with the same case seed.
    stmk::Random random(caseSeed);
    CoinAnswers answers(rng);
    const stmk::RunOutcome outcome =
        stmk::RunPlacement(profile, host, answers, random, state, engine);
    // Checked before the counters change, so a violation stops the soak at that seed.
    const std::string broken = CheckResult(before, profile, state);
    if (!broken.empty()) {
      std::printf("VIOLATION with seed %llu: %s\n", static_cast<unsigned long long>(caseSeed),
                  broken.c_str());
      return 1;
    }
    ++done;
    pauses += static_cast<std::uint64_t>(host.Pauses);
    placed += static_cast<std::uint64_t>(profile.PlacedFeatureCount());
    // Running out of memory is counted with the stopped runs.
    switch (outcome.End) {
      case stmk::RunEnd::Finished:
        ++finished;
        break;
      case stmk::RunEnd::FailedCheck:
        ++refused;
        break;
      case stmk::RunEnd::Stopped:
      case stmk::RunEnd::OutOfMemory:
        ++stopped;
        break;
    }
  }
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "soak: %llu profiles in %.0f s (seeds %llu to %llu): %llu ran to the end, %llu stopped, "
      "%llu refused at the start checks; %llu pauses, %llu features placed; no violation\n",
      static_cast<unsigned long long>(done), took, static_cast<unsigned long long>(seed),
      static_cast<unsigned long long>(seed + done - 1), static_cast<unsigned long long>(finished),
      static_cast<unsigned long long>(stopped), static_cast<unsigned long long>(refused),
      static_cast<unsigned long long>(pauses), static_cast<unsigned long long>(placed));
  return 0;
}
