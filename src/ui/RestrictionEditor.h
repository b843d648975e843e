#pragma once

#include <QGroupBox>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "model/BoundFields.h"
#include "model/Profile.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace stmk {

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
  void Report(int field, std::int32_t value) const;
  void WatchBox(QLineEdit* box, int field);

  std::int32_t lower_;
  std::int32_t upper_;
  std::array<QCheckBox*, 2> use_{};
  std::array<QLineEdit*, 2> value_{};
  std::array<QLineEdit*, 2> inset_{};
  std::array<QComboBox*, 2> grad_{};
};

}  // namespace stmk
