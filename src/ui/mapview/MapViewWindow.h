#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mapfiles/MapFeatures.h"
#include "model/Profile.h"
#include "ui/mapview/LatestJob.h"
#include "ui/mapview/MapPictureSource.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSlider;

namespace stmk {

class FeatureBuckets;
class MapCanvas;
class MaskCalculator;
class ProfileDocument;
struct GroupMasks;
struct PreviewMemory;
struct PreviewResult;

/// The "Map View" window: the map as far as the profile knows it, with the
/// placement area, the placed features per group, the locations, the chosen
/// group's distance circles and its mask, and a live preview of the whole
/// run; a readout of the tile under the mouse; "Save Image...". Non-modal
/// and resizable. It reads the profile only and follows the document's
/// signals itself.
class MapViewWindow : public QMainWindow {
  Q_OBJECT

 public:
  MapViewWindow(ProfileDocument& document, QWidget* owner);
  ~MapViewWindow() override;

  /// What the mask layer shows: all stages together or one of them.
  enum class MaskStage { All, Edge, Height, Slope, Groups, Locations, MapFeatures };

  /// The picture shown, or the whole map at `scale` pixels a tile with the
  /// layers that are switched on; saved as PNG. False when it cannot be
  /// written.
  bool SaveImage(const QString& path, std::optional<int> wholeMapScale);
  /// The lines of the readout for map tile (row, column), joined by "\n".
  [[nodiscard]] QString ReadoutFor(int row, int col) const;
  /// The group whose mask and circles the view shows (-1 none): the one
  /// last chosen in the view or in the main window, followed while groups
  /// move.
  [[nodiscard]] int ShownGroup() const;
  /// The preview on the screen (null: none yet), and whether it was made
  /// from the profile as it is now.
  [[nodiscard]] std::shared_ptr<const PreviewResult> ShownPreview() const { return preview_; }
  [[nodiscard]] bool PreviewCurrent() const;
  /// Waits for the preview being computed and shows it (tests).
  void WaitForPreview();
  /// Reads a TNT map: the features it already holds, shown as the "Map
  /// features" layer, and its own picture, shown as the base layer when a
  /// palette is at hand. The map is only read. False, with the reason in
  /// `error`, when it cannot be read.
  bool ShowMapFeaturesFrom(const QString& path, std::string& error);
  /// Takes the palette at `path` for the map picture ("Palette..."). False,
  /// with the message in `error`, when it is no palette.
  bool PickPalette(const QString& path, QString& error);
  [[nodiscard]] const MapPictureSource& PictureSource() const { return pictureSource_; }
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
  QCheckBox* chkLayerPreview = nullptr;
  QCheckBox* chkLayerMapFeatures = nullptr;
  QPushButton* cmdMapFeatures = nullptr;
  /// The base layer: "Heights" or "Map picture".
  QComboBox* cmbBaseLayer = nullptr;
  QPushButton* cmdPalette = nullptr;
  /// Which palette the map picture uses, or where one was looked for.
  QLabel* lblPalette = nullptr;
  /// The mask's opacity over the base layer, in percent.
  QSlider* sldMaskOpacity = nullptr;
  QLabel* lblMaskOpacity = nullptr;
  QComboBox* cmbMaskStage = nullptr;
  /// The group whose mask and circles are shown.
  QComboBox* cmbGroup = nullptr;
  QPushButton* cmdSaveImage = nullptr;
  QListWidget* lstLegend = nullptr;
  /// What a marker of each kind means.
  QLabel* lblLegendMarkers = nullptr;
  /// Says when no group's density lets a run place anything.
  QLabel* lblLegendNote = nullptr;
  QLabel* lblMaskCaption = nullptr;
  QWidget* picMaskScale = nullptr;
  /// The tile under the mouse, a line each, in a panel that scrolls.
  QScrollArea* scrReadout = nullptr;
  QLabel* lblReadout = nullptr;

 signals:
  /// A newly computed mask is on the screen.
  void MaskShown();
  /// A newly computed preview is on the screen.
  void PreviewShown();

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
  /// The group chosen in the main window: shown from now on (-1 changes
  /// nothing).
  void SetSelectedGroup(int group);
  /// Everything at once (a profile opened or reset).
  void RefreshAll();
  /// The run under way placed more features.
  void RefreshRunProgress();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectDocument();
  void AddLayerKeys();
  void ApplyLayers();
  /// Something the preview depends on changed.
  void ProfileEdited();
  void StartPreview();
  void PreviewReady(std::uint64_t request, const std::shared_ptr<const PreviewResult>& preview,
                    FeatureBuckets buckets);
  void RebuildGroupChooser();
  void ShowReadout();
  void ClearReadout();
  [[nodiscard]] std::vector<bool> ShownGroups() const;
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
  void MapFeaturesClicked();
  void PaletteClicked();
  /// The map picture or its palette changed: the canvas, the base layer
  /// choice and the palette's line follow.
  void PictureChanged();
  /// Reads a map's features into the "Map features" layer, its switch as it
  /// was.
  bool ReadMapFeatures(const QString& path, std::string& error);
  /// A heightmap loaded from another map than the one whose features are
  /// shown: that map's features are shown, or none.
  void FollowHeightmapSource();
  [[nodiscard]] MaskStage SelectedStage() const;
  /// Whether the area is small enough for the view to compute its mask.
  [[nodiscard]] bool MaskFits() const;

  /// The layers' keys: each switches its box while the view is the active
  /// window, wherever the focus is in it.
  struct LayerKey {
    QCheckBox* Box;
    int Key;
    const char* Tip;
  };
  std::vector<LayerKey> layerKeys_;
  ProfileDocument& document_;
  /// The profile as the windows show it: a run's own copy while it is under way.
  [[nodiscard]] const Profile& profile() const;
  /// The document's key of the shown group.
  std::optional<std::uint32_t> shownKey_;
  bool terrainDirty_ = true;
  bool areaDirty_ = true;
  bool featuresDirty_ = true;
  /// A run placed features the canvas has not all taken yet.
  bool runFeaturesGrew_ = false;
  bool maskDirty_ = true;
  bool previewDirty_ = true;
  bool fillingSeed_ = false;  ///< the preview is writing a new seed
  bool rebuildingLegend_ = false;
  bool flushPending_ = false;
  bool shownOnce_ = false;
  std::size_t featuresAtMask_ = 0;
  /// The shown group's map-edge fields when its mask was last started.
  std::array<std::int32_t, 4> edgeAtMask_{};
  MaskCalculator* masks_ = nullptr;
  std::uint64_t maskRequest_ = 0;
  std::shared_ptr<const GroupMasks> shownMasks_;
  /// Counts the edits that change what a run places.
  std::uint64_t profileVersion_ = 0;
  std::uint64_t previewRequest_ = 0;
  std::uint64_t previewVersion_ = 0;  ///< the profile version of the preview shown
  LatestJob previewJob_;
  std::shared_ptr<const PreviewResult> preview_;
  /// What the last finished preview keeps for the next (null: none yet).
  std::shared_ptr<const PreviewMemory> previewMemory_;
  QString imageFolder_;  ///< where "Save Image..." starts
  /// The map whose own features are shown, and how many.
  QString mapFeaturesPath_;
  std::vector<MapFeature> mapFeatures_;
  MapPictureSource pictureSource_;
  /// The map the heightmap came from when the view last looked.
  QString heightmapSourceSeen_;
  /// The map tile (row, column) the mouse was last over.
  std::optional<std::pair<int, int>> hovered_;
};

}  // namespace stmk
