#include "ui/mapview/MaskCalculator.h"

#include <QMetaObject>
#include <QPointer>

namespace stmk {

struct MaskCalculator::Job {
  std::atomic<bool> Cancelled{false};
};

MaskCalculator::MaskCalculator(ChanceFunction chance, QObject* parent)
    : QObject(parent), chance_(std::move(chance)) {
  qRegisterMetaType<std::shared_ptr<const GroupMasks>>("std::shared_ptr<const GroupMasks>");
}

MaskCalculator::~MaskCalculator() { Cancel(); }

void MaskCalculator::Cancel() {
  if (job_) {
    job_->Cancelled = true;
  }
  if (worker_.joinable()) {
    worker_.join();
  }
  job_.reset();
}

void MaskCalculator::Wait() {
  if (worker_.joinable()) {
    worker_.join();
  }
}

std::uint64_t MaskCalculator::Start(const Profile& profile, std::int32_t group,
                                    std::uint32_t shownStages) {
  Cancel();
  const std::uint64_t request = ++requests_;
  if (!chance_ || group < 0 || group >= profile.GroupCount()) {
    return request;
  }
  job_ = std::make_shared<Job>();
  auto job = job_;
  auto snapshot = std::make_shared<Profile>(profile);
  snapshot->ProfilePath.clear();
  QPointer<MaskCalculator> self(this);
  worker_ = std::thread([self, job, snapshot, group, shownStages, request, chance = chance_] {
    auto masks = std::make_shared<GroupMasks>();
    masks->Group = group;
    masks->ShownStages = shownStages;
    const auto deliver = [&](std::shared_ptr<const GroupMasks> result) {
      QMetaObject::invokeMethod(
          self.data(),
          [self, job, request, result] {
            if (self && !job->Cancelled) {
              emit self->Ready(request, result);
            }
          },
          Qt::QueuedConnection);
    };
    auto shown = chance(*snapshot, group, shownStages, &job->Cancelled);
    if (!shown || job->Cancelled) {
      return;
    }
    masks->Shown = std::move(*shown);
    deliver(std::make_shared<GroupMasks>(*masks));
    for (std::size_t s = 0; s < masks->Stages.size(); ++s) {
      auto stage = chance(*snapshot, group, 1U << s, &job->Cancelled);
      if (!stage || job->Cancelled) {
        return;
      }
      masks->Stages[s] = std::move(*stage);
    }
    masks->StagesDone = true;
    deliver(masks);
  });
  return request;
}

}  // namespace stmk
