#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/Profile.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace stmk {

class MapCanvas;
class MaskCalculator;
struct GroupMasks;

/// The "Map View" window: the map as far as the profile knows it, with the
/// placement area, the placed features per group, the locations, the
/// selected group's distance circles and its mask; a readout of the tile
/// under the mouse; "Save Image...". Non-modal and resizable. It reads the
/// profile only; the owner calls a refresh slot for each kind of change.
class MapViewWindow : public QMainWindow {
  Q_OBJECT

 public:
  MapViewWindow(const Profile& profile, QWidget* owner);
  ~MapViewWindow() override;

  /// What the mask layer shows: all stages together or one of them.
  enum class MaskStage { All, Edge, Height, Slope, Groups, Locations };

  /// The picture shown, or the whole map at `scale` pixels a tile with the
  /// layers that are switched on; saved as PNG. False when it cannot be
  /// written.
  bool SaveImage(const QString& path, std::optional<int> wholeMapScale);
  /// The text of the readout for map tile (row, column).
  [[nodiscard]] QString ReadoutFor(int row, int col) const;
  /// Largest area whose mask the view computes, in tiles: a group's masks
  /// take six floats a tile.
  static constexpr std::int64_t kMaxMaskTiles = std::int64_t{1} << 24;
  /// The masks of the selected group as last computed (null: none yet).
  [[nodiscard]] std::shared_ptr<const GroupMasks> ShownMasks() const { return shownMasks_; }
  /// The stage bits of a choice of the stage list.
  static std::uint32_t StageBits(MaskStage stage);

  MapCanvas* picMapView = nullptr;
  QPushButton* cmdFit = nullptr;
  QPushButton* cmdOneToOne = nullptr;
  QCheckBox* chkLayerArea = nullptr;
  QCheckBox* chkLayerFeatures = nullptr;
  QCheckBox* chkLayerLocations = nullptr;
  QCheckBox* chkLayerCircles = nullptr;
  QCheckBox* chkLayerMask = nullptr;
  QComboBox* cmbMaskStage = nullptr;
  QPushButton* cmdSaveImage = nullptr;
  QListWidget* lstLegend = nullptr;
  /// Says when no group's density lets a run place anything.
  QLabel* lblLegendNote = nullptr;
  QLabel* lblMaskCaption = nullptr;
  QWidget* picMaskScale = nullptr;
  QLabel* lblReadout = nullptr;

 signals:
  /// A newly computed mask is on the screen.
  void MaskShown();

 public slots:
  /// The heightmap changed.
  void RefreshTerrain();
  /// The area changed.
  void RefreshArea();
  /// The placed features changed (a run, "Empty", a file opened).
  void RefreshFeatures();
  /// Groups were added, renamed, deleted or moved.
  void RefreshGroups();
  /// Locations changed.
  void RefreshLocations();
  /// A restriction or range changed: the mask is computed again.
  void RefreshRestrictions();
  /// A field of a group changed: the mask is computed again when it was the
  /// map-edge restriction of the group shown (a density changes no mask).
  void RefreshGroupFields(int group);
  /// The group selected in the main window (-1 none).
  void SetSelectedGroup(int group);
  /// Everything at once (a profile opened or reset).
  void RefreshAll();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyLayers();
  /// Rebuilds what is out of date once control returns to the event loop.
  void Schedule();
  void Flush();
  void RebuildLegend();
  void LegendChanged() const;
  void StartMask();
  void MaskReady(std::uint64_t request, const std::shared_ptr<const GroupMasks>& masks);
  void UpdateMaskCaption();
  void UpdateLegendNote();
  void SaveImageClicked();
  [[nodiscard]] MaskStage SelectedStage() const;
  /// Whether the area is small enough for the view to compute its mask.
  [[nodiscard]] bool MaskFits() const;

  const Profile& profile_;
  int selectedGroup_ = -1;
  bool terrainDirty_ = true;
  bool areaDirty_ = true;
  bool featuresDirty_ = true;
  bool maskDirty_ = true;
  bool rebuildingLegend_ = false;
  bool flushPending_ = false;
  bool shownOnce_ = false;
  std::size_t featuresAtMask_ = 0;
  /// The shown group's map-edge fields when its mask was last started.
  std::array<std::int32_t, 4> edgeAtMask_{};
  MaskCalculator* masks_ = nullptr;
  std::uint64_t maskRequest_ = 0;
  std::shared_ptr<const GroupMasks> shownMasks_;
  QString readoutTile_;
  QString imageFolder_;  ///< where "Save Image..." starts
  /// The map tile (row, column) the mouse was last over.
  std::optional<std::pair<int, int>> hovered_;
};

}  // namespace stmk
