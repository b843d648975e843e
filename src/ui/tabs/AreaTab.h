#pragma once

#include <QWidget>
#include <array>

#include "model/FieldRef.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace stmk {

class HeightmapPicture;
class ProfileDocument;

/// The main window's "Area" tab: the placement area's boxes, and the
/// heightmap frame with its preview, the area rectangle and the height under
/// the mouse. It edits the area through the document and shows what the
/// document announces; the main window runs Load..., Unload and Map View...
class AreaTab : public QWidget {
  Q_OBJECT

 public:
  explicit AreaTab(ProfileDocument& document, QWidget* parent = nullptr);

  // Controls, named as the window knows them.
  QGroupBox* fraArea = nullptr;
  QLabel* lblHeight = nullptr;
  QLineEdit* txtHeight = nullptr;
  QLabel* lblWidth = nullptr;
  QLineEdit* txtWidth = nullptr;
  QLabel* lblOffsetHeight = nullptr;
  QLineEdit* txtOffsetHeight = nullptr;
  QLabel* lblOffsetWidth = nullptr;
  QLineEdit* txtOffsetWidth = nullptr;
  QGroupBox* fraHeightmap = nullptr;
  QPushButton* cmdHeightmapLoad = nullptr;
  QPushButton* cmdHeightmapUnload = nullptr;
  QCheckBox* chkUseHeightmap = nullptr;
  HeightmapPicture* picHeightmap = nullptr;
  QLabel* lblHeightmapMouse = nullptr;
  QLabel* lblHeightmapMouseHeight = nullptr;
  QPushButton* cmdMapView = nullptr;

 private:
  void Build();
  void ConnectHandlers();
  void ConnectDocument();

  void ShowArea();
  /// New, Open, a heightmap change, or the profile written in place.
  void ShowWholeProfile();
  void ApplyEditingLock(bool locked);
  void UpdateUnloadButton() const;
  void DrawHeightmapPreview();
  void PlaceAreaRectangle();
  void HeightmapMouseMoved(long long colour) const;

  /// A control of the tab and the area field it shows.
  struct AreaControl {
    QWidget* Control;
    AreaField Field;
  };
  /// The controls in the order they are filled.
  [[nodiscard]] std::array<AreaControl, 5> AreaControls() const;

  ProfileDocument& document_;
  /// The profile as the windows show it: a run's own copy while it is under way.
  [[nodiscard]] const Profile& profile() const;
};

}  // namespace stmk
