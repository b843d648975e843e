#pragma once

#include <optional>
#include <vector>

#include "model/Profile.h"

namespace stmk {

/// Keeps the placed features from before an edit of groups or feature names,
/// but only when the edit changed them (the model renumbers and removes the
/// entries that name what moved or went), so that undo restores them exactly.
class PlacedFeaturesKeeper {
 public:
  void Before(const Profile& profile) {
    if (!profile.PlacedFeatures.empty()) {
      saved_ = profile.PlacedFeatures;
    }
  }
  /// True when the edit changed the placed features.
  bool After(const Profile& profile) {
    if (saved_ && *saved_ == profile.PlacedFeatures) {
      saved_.reset();
    }
    return saved_.has_value();
  }
  bool Changed() const { return saved_.has_value(); }
  void Restore(Profile& profile) const {
    if (saved_) {
      profile.PlacedFeatures = *saved_;
    }
  }

 private:
  std::optional<std::vector<PlacedFeature>> saved_;
};

}  // namespace stmk
