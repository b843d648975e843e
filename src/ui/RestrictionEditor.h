#pragma once

#include <QGroupBox>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <tuple>

#include "model/Profile.h"
#include "model/RecordFields.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace stmk {

/// The eight values of a bound pair in frame order: use minimum, minimum,
/// minimum fade inset, minimum gradient, then the same four for the maximum.
using BoundFields = std::array<std::int32_t, 8>;

/// Field positions inside BoundFields.
namespace BoundField {
inline constexpr int UseMin = 0;
inline constexpr int Min = 1;
inline constexpr int MinFadeInset = 2;
inline constexpr int MinFadeGrad = 3;
inline constexpr int UseMax = 4;
inline constexpr int Max = 5;
inline constexpr int MaxFadeInset = 6;
inline constexpr int MaxFadeGrad = 7;

/// True for the four number boxes, false for the check boxes and gradients.
constexpr bool IsNumberBox(int field) { return field % 4 == Min || field % 4 == MinFadeInset; }
}  // namespace BoundField

/// A frame's positions are the field numbers of the restriction and range
/// records, which keep the frame's order.
using RestrictionFields = RecordFields<DistanceRestriction>;

namespace detail {
/// True when field #`at` of `Table` is named `prefix` + `noun` + `suffix`.
template <typename Table>
constexpr bool NamedAs(int at, std::string_view prefix, std::string_view noun,
                       std::string_view suffix) {
  const std::string_view name = FieldName<Table>(at);
  return name.size() == prefix.size() + noun.size() + suffix.size() &&
         name.substr(0, prefix.size()) == prefix &&
         name.substr(prefix.size(), noun.size()) == noun &&
         name.substr(prefix.size() + noun.size()) == suffix;
}

/// True when `Table` holds a bound pair in frame order, its fields named
/// Use<noun>Min, <noun>Min, <noun>MinFadeInset, ... as BoundField counts them.
template <typename Table>
constexpr bool InFrameOrder(std::string_view noun) {
  return kFieldCount<Table> == static_cast<int>(std::tuple_size_v<BoundFields>) &&
         NamedAs<Table>(BoundField::UseMin, "Use", noun, "Min") &&
         NamedAs<Table>(BoundField::Min, "", noun, "Min") &&
         NamedAs<Table>(BoundField::MinFadeInset, "", noun, "MinFadeInset") &&
         NamedAs<Table>(BoundField::MinFadeGrad, "", noun, "MinFadeGrad") &&
         NamedAs<Table>(BoundField::UseMax, "Use", noun, "Max") &&
         NamedAs<Table>(BoundField::Max, "", noun, "Max") &&
         NamedAs<Table>(BoundField::MaxFadeInset, "", noun, "MaxFadeInset") &&
         NamedAs<Table>(BoundField::MaxFadeGrad, "", noun, "MaxFadeGrad");
}
}  // namespace detail

static_assert(detail::InFrameOrder<RestrictionFields>("Dist"));
static_assert(detail::InFrameOrder<RecordFields<HeightRange>>("Height"));
static_assert(detail::InFrameOrder<RecordFields<SlopeRange>>("Slope"));

/// Names, captions and number bounds of one eight-row frame.
struct BoundEditorSetup {
  QString Caption;                  ///< the frame's caption
  std::array<QString, 8> Names;     ///< objectNames in frame order
  std::array<QString, 4> Captions;  ///< use-min check, min label, use-max check, max label
  std::int32_t Lower = 0;           ///< bounds of the four number boxes
  std::int32_t Upper = 0;
};

/// The "Selected Group Restriction" frame of a dialog whose restriction
/// controls are named chk<prefix>UseDistMin, txt<prefix>DistMin, ...
/// (prefix "RestHeight", "RestSlope", "RestLocation" or "RestGroup").
BoundEditorSetup RestrictionSetup(const QString& prefix);
/// The edit frame of a height or slope range (noun "Height" or "Slope").
BoundEditorSetup RangeSetup(const QString& noun, const QString& caption);

BoundFields FieldsOf(const DistanceRestriction& restriction);
/// Stores one value of the frame into the matching field of `restriction`.
void StoreField(DistanceRestriction& restriction, int field, std::int32_t value);

/// A frame of eight controls in the shared row plan: for the minimum and then
/// the maximum a check box, a value box, a fade inset box and a gradient
/// drop-down list ("Linear", "Wave", "Circular").
///
/// Only the user's edits are reported through OnEdit (a box's textEdited, a
/// check box's clicked, a list's activated), and only while the control is
/// enabled. Clearing and loading never report: a value outside a box's bounds
/// (only a profile file brings one) is shown as it is and kept until the user
/// types in that box.
class RestrictionEditor : public QGroupBox {
  Q_OBJECT

 public:
  RestrictionEditor(const BoundEditorSetup& setup, QWidget* parent);

  /// Half 0 is the minimum, half 1 the maximum.
  void ClearHalf(int half);
  void LoadHalf(int half, const BoundFields& fields);
  void Clear();
  void Load(const BoundFields& fields);
  /// Shows stored values in a loaded half, changing only the controls that
  /// show something else (a box whose text reads as its value keeps what the
  /// user typed); a cleared half is loaded.
  void UpdateHalf(int half, const BoundFields& fields);
  void Update(const BoundFields& fields);

  /// Called with the field position and its new value: a check box's state
  /// (0 or 1), a list's entry index, or a typed number after ClampTextBox.
  std::function<void(int field, std::int32_t value)> OnEdit;

  QCheckBox* Use(int half) const { return use_[half]; }
  QLineEdit* Value(int half) const { return value_[half]; }
  QLineEdit* FadeInset(int half) const { return inset_[half]; }
  QComboBox* FadeGrad(int half) const { return grad_[half]; }

 private:
  void Report(int field, std::int32_t value);
  void WatchBox(QLineEdit* box, int field);

  std::int32_t lower_;
  std::int32_t upper_;
  std::array<QCheckBox*, 2> use_{};
  std::array<QLineEdit*, 2> value_{};
  std::array<QLineEdit*, 2> inset_{};
  std::array<QComboBox*, 2> grad_{};
};

}  // namespace stmk
