/*
 * Computes one group's chance masks in a background job and hands them back through Ready, tagged
 * with a request number so a receiver can drop results of older starts. Start copies the profile.
 * Each stage is then taken from the StageCache when its inputs and heightmap match, or computed
 * and stored there. With nothing cached, the product of the shown stages is delivered early,
 * before every stage is done. MaskPicture turns a chance grid into the opaque picture the canvas
 * shows.
 */
#include "ui/mapview/MaskCalculator.h"

#include <cmath>

#include "mapfiles/MapPicture.h"
#include "ui/mapview/StageCache.h"

namespace stmk {

ImagePyramid MaskPicture(const std::vector<float>& chance, std::int32_t height,
                         std::int32_t width) {
  // An empty pyramid is returned when a side is not positive or the grid does not hold exactly
  // height times width values; for example, 3 by 4 needs 12 floats.
  if (height <= 0 || width <= 0 ||
      chance.size() != static_cast<std::size_t>(height) * static_cast<std::size_t>(width)) {
    return {};
  }
  QImage picture(width, height, QImage::Format_ARGB32);
  if (picture.isNull()) {
    return {};
  }
  // Masks are mostly plateaus of one chance: a colour is worked out once a run.
  float last = -1.0F;
  QRgb colour = 0;
  for (std::int32_t i = 0; i < height; ++i) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(i));
    const float* p = chance.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(width);
    for (std::int32_t j = 0; j < width; ++j) {
      if (p[j] != last) {
        last = p[j];
        const Rgb c = ChanceColour(last);
        colour = static_cast<QRgb>(c);  // opaque: the canvas lays it at the chosen opacity
      }
      line[j] = colour;
    }
  }
  return ImagePyramid(std::move(picture));
}

MaskCalculator::MaskCalculator(ChanceFunction chance, QObject* parent)
    : QObject(parent), chance_(std::move(chance)), cache_(std::make_shared<StageCache>()) {
  qRegisterMetaType<std::shared_ptr<const GroupMasks>>("std::shared_ptr<const GroupMasks>");
}

MaskCalculator::~MaskCalculator() { job_.Cancel(); }

void MaskCalculator::Cancel() { job_.Abandon(); }

void MaskCalculator::Wait() { job_.Wait(); }

std::uint64_t MaskCalculator::Start(const Profile& profile, std::int32_t group,
                                    std::uint32_t shownStages) {
  // The job in flight is given up before a new number is taken. An invalid group or a missing
  // chance function still uses up a number and returns it without starting a job.
  Cancel();
  const std::uint64_t request = ++requests_;
  if (!chance_ || group < 0 || group >= profile.GroupCount()) {
    return request;
  }
  // The job works on its own copy, so later edits to the profile cannot change it midway.
  auto snapshot = std::make_shared<Profile>(profile);
  snapshot->ProfilePath.clear();
  job_.Start(this, [this, snapshot, group, shownStages, request, chance = chance_, cache = cache_](
                       const std::atomic<bool>& cancelled, const LatestJob::Deliver& deliver) {
    auto masks = std::make_shared<GroupMasks>();
    masks->Group = group;
    masks->ShownStages = shownStages;
    masks->Area = snapshot->Area;
    const auto hand = [&](const std::shared_ptr<const GroupMasks>& result) {
      deliver([this, request, result] { emit Ready(request, result); });
    };
    const auto show = [&](std::vector<float> shown) {
      masks->Shown = std::move(shown);
      masks->ShownPicture = std::make_shared<const ImagePyramid>(
          MaskPicture(masks->Shown, masks->Area.Height, masks->Area.Width));
    };
    // Each stage from the cache when its inputs are unchanged.
    std::array<StageInputs, kStageCount> inputs;
    std::array<StageCache::Chance, kStageCount> stages;
    std::size_t cached = 0;
    for (std::size_t s = 0; s < kStageCount; ++s) {
      inputs[s] = InputsOf(*snapshot, group, 1U << s);
      stages[s] = cache->Find(inputs[s], snapshot->Heightmap);
      cached += stages[s] ? 1 : 0;
    }
    if (cached == 0) {
      // Nothing known: the shown stages in one pass first, on the screen
      // soonest, then each stage for the readout.
      auto shown = chance(*snapshot, group, shownStages, &cancelled);
      if (!shown || cancelled) {
        return;
      }
      show(std::move(*shown));
      // A copy is delivered because masks keeps being filled with the stages afterwards.
      hand(std::make_shared<GroupMasks>(*masks));
    }
    for (std::size_t s = 0; s < kStageCount; ++s) {
      if (stages[s]) {
        continue;
      }
      auto stage = chance(*snapshot, group, 1U << s, &cancelled);
      // On failure or cancellation nothing more is delivered, though an early shown mask may
      // already be out.
      if (!stage || cancelled) {
        return;
      }
      stages[s] = std::make_shared<const std::vector<float>>(std::move(*stage));
      cache->Put(std::move(inputs[s]), snapshot->Heightmap, stages[s]);
    }
    if (cached != 0) {
      // The engine multiplies the stages' weights in stage order, from 1:
      // the same products, float for float.
      std::vector<float> shown(stages[0]->size(), 1.0F);
      for (std::size_t s = 0; s < kStageCount; ++s) {
        if ((shownStages & (1U << s)) != 0) {
          const std::vector<float>& w = *stages[s];
          for (std::size_t t = 0; t < shown.size(); ++t) {
            shown[t] *= w[t];
          }
        }
      }
      show(std::move(shown));
    }
    for (std::size_t s = 0; s < kStageCount; ++s) {
      masks->Stages[s] = stages[s];
    }
    // Marks the final delivery, which carries every stage for the readout.
    masks->StagesDone = true;
    hand(masks);
  });
  return request;
}

}  // namespace stmk
