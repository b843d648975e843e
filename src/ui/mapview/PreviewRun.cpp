/*
 * Runs a whole placement on a copy of the profile for the map preview. A Host that drops progress
 * text turns cancellation into the Idle run state, and the start-check answers always go on past a
 * heightmap overlap and record that they did. Memory from an earlier preview with the same seed
 * lets the run resume at the first changed group. A finished, uncancelled run can leave its own
 * memory behind for the next preview.
 */
#include "ui/mapview/PreviewRun.h"

#include "model/Host.h"
#include "model/Random.h"
#include "placement/RunResume.h"
#include "placement/StartChecks.h"

namespace stmk {

namespace {

/// The run's host: no log, and a poll that stops the run once cancelled.
class PreviewHost : public Host {
 public:
  PreviewHost(const std::atomic<bool>& cancelled, RunState& state)
      : cancelled_(cancelled), state_(state) {}
  void AppendProgress(std::string_view /*text*/) override {}
  void ProcessPendingInput() override {
    // A relaxed load is enough here, because only the flag's own value is used and no other data
    // is read through it.
    if (cancelled_.load(std::memory_order_relaxed)) {
      state_ = RunState::Idle;
    }
  }

 private:
  const std::atomic<bool>& cancelled_;
  RunState& state_;
};

class PreviewAnswers : public StartCheckAnswers {
 public:
  void HeightDataMissing(std::int32_t /*location*/) override {}
  bool IgnoreHeightmapOverlap() override {
    overlapIgnored_ = true;
    return true;
  }
  [[nodiscard]] bool OverlapIgnored() const { return overlapIgnored_; }

 private:
  bool overlapIgnored_ = false;
};

}  // namespace

std::optional<PreviewResult> RunPreview(Profile profile, std::uint64_t seed,
                                        const std::atomic<bool>& cancelled, int threads,
                                        const PreviewMemory* from, PreviewMemory* keep) {
  RunState state = RunState::Running;
  PreviewHost host(cancelled, state);
  PreviewAnswers answers;
  Random random(seed);
  RunOutcome outcome;
  outcome.Check = PassStartChecks(profile, answers);
  if (outcome.Check != StartCheck::Passed) {
    outcome.End = RunEnd::FailedCheck;
  } else {
    RunResume resume;
    // Memory from another seed is not used, since its features came from a different random
    // sequence.
    if (from != nullptr && from->Seed == seed) {
      resume = {&from->Run, &from->Features, FirstChangedGroup(from->Input, profile)};
    }
    RunMemory memory;
    Profile input;
    if (keep != nullptr) {
      // The input is copied before the run adds its features, with placed features cleared, so
      // that FirstChangedGroup later compares the profile as edited rather than as placed.
      input = profile;
      input.PlacedFeatures.clear();
    }
    outcome = ResumeFeatures(profile, host, random, state, resume,
                             keep != nullptr ? &memory : nullptr, threads);
    // A failed check, an early end or a cancel leaves `keep` as it was, so older memory stays
    // usable.
    if (keep != nullptr && outcome.End == RunEnd::Finished && !cancelled.load()) {
      keep->Input = std::move(input);
      keep->Seed = seed;
      keep->Features = profile.PlacedFeatures;
      keep->Run = std::move(memory);
    }
  }
  // A cancel seen at the end discards even a finished result, as the header promises.
  if (cancelled.load()) {
    return std::nullopt;
  }
  PreviewResult result;
  result.Seed = seed;
  result.End = outcome.End;
  result.Check = outcome.Check;
  result.OverlapIgnored = answers.OverlapIgnored();
  result.Features = std::move(profile.PlacedFeatures);
  return result;
}

}  // namespace stmk
