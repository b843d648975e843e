#pragma once

#include <QObject>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/Profile.h"
#include "model/RestrictionKinds.h"
#include "ui/mapview/ImagePyramid.h"
#include "ui/mapview/LatestJob.h"

namespace stmk {

/// Chance per area tile of one group for a set of stages; nothing when
/// cancelled.
using ChanceFunction = std::function<std::optional<std::vector<float>>(
    const Profile& profile, std::int32_t group, std::uint32_t stages,
    const std::atomic<bool>* cancel)>;

/// The masks of one group: the stages shown, then each stage on its own
/// (for the readout).
struct GroupMasks {
  std::int32_t Group = -1;
  std::uint32_t ShownStages = 0;
  /// The area the masks were computed for (their size and place on the map).
  PlacementArea Area;
  std::vector<float> Shown;
  /// `Shown` in the mask colours, ready to draw.
  std::shared_ptr<const ImagePyramid> ShownPicture;
  /// Edge, height, slope, groups, locations; null until computed (shared
  /// with the calculator's kept stages).
  std::array<std::shared_ptr<const std::vector<float>>, kRestrictionKinds.size()> Stages;
  bool StagesDone = false;
};

/// The mask layer's picture of a chance per area tile: one pixel a tile.
ImagePyramid MaskPicture(const std::vector<float>& chance, std::int32_t height, std::int32_t width);

class StageCache;

/// Computes a group's masks on a thread of its own from a copy of the
/// profile. A new request cancels the one running; results come back on the
/// GUI thread through Ready, stale ones never. The stages of recent requests
/// are kept, so that after an edit only the stages it touched are computed
/// again and the shown chance is their product.
class MaskCalculator : public QObject {
  Q_OBJECT

 public:
  explicit MaskCalculator(ChanceFunction chance, QObject* parent = nullptr);
  ~MaskCalculator() override;

  [[nodiscard]] bool Available() const { return static_cast<bool>(chance_); }
  /// Starts over for this profile state; returns the request's number.
  std::uint64_t Start(const Profile& profile, std::int32_t group, std::uint32_t shownStages);
  /// Drops the running request without waiting for it.
  void Cancel();
  /// Waits until the running request has ended (for tests).
  void Wait();

 signals:
  /// With every stage done; first with the shown stages only when no stage
  /// was kept from an earlier request.
  void Ready(quint64 request, std::shared_ptr<const GroupMasks> masks);

 private:
  static constexpr std::size_t kStageCount = kRestrictionKinds.size();

  ChanceFunction chance_;
  std::shared_ptr<StageCache> cache_;
  LatestJob job_;
  std::uint64_t requests_ = 0;
};

}  // namespace stmk
