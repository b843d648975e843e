/*
 * Builds the map view window: two tool bars of layer switches, the map canvas, and a side panel
 * with legend, mask caption and scale, palette note and tile readout. Document signals never
 * redraw at once: each marks dirty flags (terrain, area, features, mask, preview) and calls
 * Schedule, which posts one Flush that redoes the dirty parts in that order, only while the window
 * is visible. The mask and the preview are computed away from the GUI thread; each start takes a
 * new request number, and a result whose number is no longer the latest is dropped. A TNT map read
 * with "Show Map..." supplies the map's own features and, through MapPictureSource, the base
 * picture.
 */
#include "ui/mapview/MapViewWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "mapfiles/MapPicture.h"
#include "model/FileSystem.h"
#include "model/Random.h"
#include "model/RestrictionKinds.h"
#include "placement/GroupChance.h"
#include "placement/MapGeometry.h"
#include "placement/TileMeasures.h"
#include "ui/ProfileDocument.h"
#include "ui/QtHost.h"
#include "ui/mapview/MapCanvas.h"
#include "ui/mapview/MaskCalculator.h"
#include "ui/mapview/MaskReadout.h"
#include "ui/mapview/PreviewRun.h"

namespace stmk {

namespace {

/// The colour ramp of the mask layer from chance 0 (left) to 1 (right).
class ChanceScaleBar : public QWidget {
 public:
  explicit ChanceScaleBar(QWidget* parent) : QWidget(parent) {
    setObjectName("picMaskScale");
    setMinimumHeight(30);
  }

 protected:
  // Draws one vertical line per pixel column, coloured by x / w, so the leftmost column is chance
  // 0 and the rightmost is chance 1. w is at least 1, so a widget one pixel wide never divides by
  // zero. Example: a width of 201 gives w = 200, and column 100 gets ChanceColour(0.5).
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    const int barHeight = 12;
    const int w = std::max(width() - 1, 1);
    for (int x = 0; x <= w; ++x) {
      painter.setPen(QColor::fromRgb(ChanceColour(static_cast<float>(x) / static_cast<float>(w))));
      painter.drawLine(x, 0, x, barHeight);
    }
    // The labels sit below the 12-pixel bar with a 2-pixel gap, in the widget's text colour.
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect labels(0, barHeight + 2, width(), height() - barHeight - 2);
    painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop, "0");
    painter.drawText(labels, Qt::AlignHCenter | Qt::AlignTop, "0.5");
    painter.drawText(labels, Qt::AlignRight | Qt::AlignTop, "1");
  }
};

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* text, bool checked) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Auto-default off, so the button is not made the default button when it takes the focus.
  button->setAutoDefault(false);
  return button;
}

// A 12 x 12 square of one colour, used as the icon of the group chooser's and the legend's
// entries.
QIcon Swatch(Rgb colour) {
  QPixmap pixmap(12, 12);
  pixmap.fill(QColor::fromRgb(colour));
  return {pixmap};
}

}  // namespace

MapViewWindow::MapViewWindow(ProfileDocument& document, QWidget* owner)
    : QMainWindow(owner, Qt::Window), document_(document) {
  setObjectName("frmMapView");
  setWindowTitle("Map View");
  resize(900, 640);

  // The calculator sends Ready with the request number that Start returned; MaskReady compares it
  // with maskRequest_.
  masks_ = new MaskCalculator(MaskChanceFunction(), this);
  connect(masks_, &MaskCalculator::Ready, this,
          [this](quint64 request, const std::shared_ptr<const GroupMasks>& masks) {
            MaskReady(request, masks);
          });

  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);

  cmdFit = MakeButton(central, "cmdFit", "Fit");
  cmdOneToOne = MakeButton(central, "cmdOneToOne", "1:1");
  cmbGroup = new QComboBox(central);
  cmbGroup->setObjectName("cmbGroup");
  cmbGroup->setPlaceholderText("Group");
  cmbGroup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cmbGroup->setMinimumContentsLength(8);
  cmbGroup->setToolTip("The group whose mask and distance circles are shown");
  chkLayerArea = MakeCheck(central, "chkLayerArea", "Area", true);
  chkLayerFeatures = MakeCheck(central, "chkLayerFeatures", "Features", true);
  chkLayerLocations = MakeCheck(central, "chkLayerLocations", "Locations", true);
  chkLayerCircles = MakeCheck(central, "chkLayerCircles", "Distance circles", true);
  chkLayerMask = MakeCheck(central, "chkLayerMask", "Mask", false);
  chkLayerPreview = MakeCheck(central, "chkLayerPreview", "Preview", false);
  chkLayerMapFeatures = MakeCheck(central, "chkLayerMapFeatures", "Map features", false);
  chkLayerMapFeatures->setEnabled(false);  // until a map's features are read
  cmdMapFeatures = MakeButton(central, "cmdMapFeatures", "Show Map...");
  cmdMapFeatures->setToolTip(
      "Reads a TNT map for its own picture and the features it already holds (the map is only "
      "read)");
  cmdPalette = MakeButton(central, "cmdPalette", "Palette...");
  cmdPalette->setToolTip(
      "Chooses the palette of the map picture (1024 or 768 bytes raw, "
      "JASC-PAL, RIFF PAL or GIMP)");
  cmbBaseLayer = new QComboBox(central);
  cmbBaseLayer->setObjectName("cmbBaseLayer");
  cmbBaseLayer->addItem("Heights");
  cmbBaseLayer->addItem("Map picture");
  cmbMaskStage = new QComboBox(central);
  cmbMaskStage->setObjectName("cmbMaskStage");
  cmbMaskStage->addItem("All stages");
  // One entry after "All stages" for each restriction kind, in kRestrictionKinds order; StageBits
  // relies on combo index i naming kind i - 1.
  for (const RestrictionKindInfo& kind : kRestrictionKinds) {
    cmbMaskStage->addItem(QString::fromLatin1(kind.StageTitle.data(),
                                              static_cast<qsizetype>(kind.StageTitle.size())));
  }
  cmdSaveImage = MakeButton(central, "cmdSaveImage", "Save Image...");
  // Two tool bars: the view and its layers, then the map's own features and
  // the picture. A window narrower than a bar shows the rest behind the
  // bar's extension button.
  auto* viewBar = addToolBar("View");
  viewBar->setObjectName("tbrView");
  for (QWidget* w : std::initializer_list<QWidget*>{
           cmdFit, cmdOneToOne, cmbBaseLayer, cmbGroup, chkLayerArea, chkLayerFeatures,
           chkLayerLocations, chkLayerCircles, chkLayerMask, cmbMaskStage, chkLayerPreview}) {
    viewBar->addWidget(w);
  }
  // The second bar goes on its own row below the first.
  addToolBarBreak();
  auto* fileBar = addToolBar("Map Features and Picture");
  fileBar->setObjectName("tbrFiles");
  fileBar->addWidget(cmdMapFeatures);
  fileBar->addWidget(chkLayerMapFeatures);
  fileBar->addWidget(cmdPalette);
  auto* spacer = new QWidget(fileBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  fileBar->addWidget(spacer);
  fileBar->addWidget(cmdSaveImage);
  for (QToolBar* bar : {viewBar, fileBar}) {
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setEnabled(false);  // no context menu hides them
  }

  auto* splitter = new QSplitter(Qt::Horizontal, central);
  picMapView = new MapCanvas(document_, splitter);
  auto* side = new QWidget(splitter);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  auto* legendTitle = new QLabel("Groups", side);
  lstLegend = new QListWidget(side);
  lstLegend->setObjectName("lstLegend");
  // What the markers mean, at every zoom.
  lblLegendMarkers = new QLabel(
      "Filled: placed. Hollow: the preview's. Green with a dark edge: on the map. "
      "Below 3 pixels a tile a feature fills its tile (a preview's at half strength); "
      "zoomed out, a pixel is as strong as the share of its tiles holding a feature.",
      side);
  lblLegendMarkers->setObjectName("lblLegendMarkers");
  lblLegendMarkers->setWordWrap(true);
  lblLegendNote = new QLabel(side);
  lblLegendNote->setObjectName("lblLegendNote");
  lblLegendNote->setWordWrap(true);
  // UpdateLegendNote shows it only when there is a note to give.
  lblLegendNote->hide();
  lblMaskCaption = new QLabel(side);
  lblMaskCaption->setObjectName("lblMaskCaption");
  lblMaskCaption->setWordWrap(true);
  picMaskScale = new ChanceScaleBar(side);
  // The readout: a line for each fact about the tile, wrapped to the panel's
  // width and scrolled when the panel is short, so nothing is ever cut off.
  auto* readoutTitle = new QLabel("Tile under the mouse", side);
  scrReadout = new QScrollArea(side);
  scrReadout->setObjectName("scrReadout");
  scrReadout->setWidgetResizable(true);
  scrReadout->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrReadout->setFrameShape(QFrame::StyledPanel);
  lblReadout = new QLabel(scrReadout);
  lblReadout->setObjectName("lblReadout");
  lblReadout->setWordWrap(true);
  lblReadout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Group, feature and map feature names are shown as they are, never read as rich text.
  lblReadout->setTextFormat(Qt::PlainText);
  lblReadout->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblReadout->setMargin(4);
  scrReadout->setWidget(lblReadout);
  sideLayout->addWidget(legendTitle);
  sideLayout->addWidget(lstLegend, 2);
  sideLayout->addWidget(lblLegendMarkers);
  sideLayout->addWidget(lblLegendNote);
  sideLayout->addWidget(lblMaskCaption);
  sideLayout->addWidget(picMaskScale);
  auto* opacityRow = new QHBoxLayout();
  lblMaskOpacity = new QLabel(side);
  lblMaskOpacity->setObjectName("lblMaskOpacity");
  sldMaskOpacity = new QSlider(Qt::Horizontal, side);
  sldMaskOpacity->setObjectName("sldMaskOpacity");
  sldMaskOpacity->setRange(0, 100);
  // The slider holds a percentage: kMaskOpacity times 100, rounded. An opacity of 0.35, for
  // example, starts it at 35, and ApplyLayers turns the value back into a fraction.
  sldMaskOpacity->setValue(static_cast<int>(std::lround(kMaskOpacity * 100)));
  sldMaskOpacity->setToolTip("How much of the mask's colour lies over the base layer");
  lblMaskOpacity->setBuddy(sldMaskOpacity);
  opacityRow->addWidget(lblMaskOpacity);
  opacityRow->addWidget(sldMaskOpacity, 1);
  sideLayout->addLayout(opacityRow);
  lblPalette = new QLabel(side);
  lblPalette->setObjectName("lblPalette");
  lblPalette->setWordWrap(true);
  lblPalette->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The side panel's notes keep their wrapped height; the lists give way.
  for (QLabel* note : {lblLegendNote, lblMaskCaption, lblPalette}) {
    note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  }
  lstLegend->setMinimumHeight(48);
  scrReadout->setMinimumHeight(64);
  sideLayout->addWidget(lblPalette);
  sideLayout->addWidget(readoutTitle);
  sideLayout->addWidget(scrReadout, 3);
  splitter->addWidget(picMapView);
  splitter->addWidget(side);
  // The canvas takes all extra width; the side panel keeps its width, can't be collapsed and is at
  // least 180 pixels wide.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setCollapsible(1, false);
  splitter->setSizes({640, 240});
  side->setMinimumWidth(180);
  layout->addWidget(splitter, 1);

  connect(cmdFit, &QPushButton::clicked, picMapView, &MapCanvas::FitToWindow);
  connect(cmdOneToOne, &QPushButton::clicked, picMapView, &MapCanvas::ShowOneToOne);
  // These boxes change only what the canvas draws, so ApplyLayers is all they need; the mask and
  // preview boxes also start work.
  for (QCheckBox* box :
       {chkLayerArea, chkLayerFeatures, chkLayerLocations, chkLayerCircles, chkLayerMapFeatures}) {
    connect(box, &QCheckBox::toggled, this, &MapViewWindow::ApplyLayers);
  }
  connect(chkLayerMask, &QCheckBox::toggled, this, [this] {
    ApplyLayers();
    // StartMask also refreshes the caption, and it computes even with the layer off, since the
    // readout uses the masks.
    StartMask();
  });
  connect(chkLayerPreview, &QCheckBox::toggled, this, [this](bool on) {
    // The document is told the preview shows only while the window is visible; hideEvent and
    // showEvent keep this in step later.
    document_.SetPreviewShown(on && isVisible());
    ApplyLayers();
    if (on) {
      // The preview was dropped when the layer went off: a new one always
      // starts, edited profile or not.
      previewDirty_ = true;
      Schedule();
    } else {
      previewJob_.Abandon();
      // Bumped so that a result already on its way fails the request check in PreviewReady and is
      // dropped.
      ++previewRequest_;
      preview_.reset();
      picMapView->SetPreview({});
      RebuildLegend();
      ShowReadout();
    }
  });
  connect(cmbMaskStage, &QComboBox::currentIndexChanged, this, [this] { StartMask(); });
  // The group is kept by its key, not its index, so the view stays on the same group when groups
  // move; ShownGroup turns the key back into an index.
  connect(cmbGroup, &QComboBox::activated, this, [this](int index) {
    const auto& keys = document_.GroupKeys();
    if (index >= 0 && static_cast<std::size_t>(index) < keys.size()) {
      shownKey_ = keys[static_cast<std::size_t>(index)];
      picMapView->SetSelectedGroup(index);
      RefreshRestrictions();
    }
  });
  connect(lstLegend, &QListWidget::itemChanged, this, &MapViewWindow::LegendChanged);
  connect(cmdSaveImage, &QPushButton::clicked, this, &MapViewWindow::SaveImageClicked);
  connect(cmdMapFeatures, &QPushButton::clicked, this, &MapViewWindow::MapFeaturesClicked);
  connect(cmdPalette, &QPushButton::clicked, this, &MapViewWindow::PaletteClicked);
  connect(cmbBaseLayer, &QComboBox::currentIndexChanged, this, &MapViewWindow::ApplyLayers);
  connect(sldMaskOpacity, &QSlider::valueChanged, this, &MapViewWindow::ApplyLayers);
  connect(picMapView, &MapCanvas::HoveredTile, this, [this](int row, int col) {
    hovered_ = {row, col};
    ShowReadout();
  });
  // PictureChanged runs before ApplyLayers so the "Map picture" entry is disabled, and the index
  // is back on Heights, before the first layers are sent to the canvas.
  AddLayerKeys();
  ConnectDocument();
  PictureChanged();
  ApplyLayers();
  UpdateMaskCaption();
}

MapViewWindow::~MapViewWindow() {
  // Both background jobs are stopped before the window's members are destroyed, so no result comes
  // back to a window that is gone.
  masks_->Cancel();
  previewJob_.Cancel();
}

// Each document signal goes to a Refresh method that marks what is out of date and schedules a
// Flush.
void MapViewWindow::ConnectDocument() {
  ProfileDocument* d = &document_;
  connect(d, &ProfileDocument::groupListChanged, this, &MapViewWindow::RefreshGroups);
  connect(d, &ProfileDocument::featureNamesChanged, this, &MapViewWindow::RefreshGroups);
  connect(d, &ProfileDocument::groupChanged, this, &MapViewWindow::RefreshGroupFields);
  connect(d, &ProfileDocument::restrictionChanged, this, &MapViewWindow::RefreshRestrictions);
  connect(d, &ProfileDocument::heightRangesChanged, this, &MapViewWindow::RefreshRestrictions);
  connect(d, &ProfileDocument::slopeRangesChanged, this, &MapViewWindow::RefreshRestrictions);
  connect(d, &ProfileDocument::locationsChanged, this, &MapViewWindow::RefreshLocations);
  connect(d, &ProfileDocument::areaChanged, this, &MapViewWindow::RefreshArea);
  connect(d, &ProfileDocument::heightmapChanged, this, &MapViewWindow::RefreshTerrain);
  connect(d, &ProfileDocument::placedFeaturesChanged, this, &MapViewWindow::RefreshFeatures);
  connect(d, &ProfileDocument::profileReplaced, this, &MapViewWindow::RefreshAll);
  connect(d, &ProfileDocument::runProgressed, this, &MapViewWindow::RefreshRunProgress);
  connect(d, &ProfileDocument::groupSelected, this, &MapViewWindow::SetSelectedGroup);
  connect(d, &ProfileDocument::seedTextChanged, this, [this] {
    // StartPreview writes a clock seed into the Seed box itself; with fillingSeed_ set, that write
    // is not taken as an edit, which would start yet another preview.
    if (!fillingSeed_) {
      ProfileEdited();
    }
  });
  connect(d, &ProfileDocument::runStateChanged, this, [this](RunState state) {
    // Mask and preview work held back during a run is started once the run is over.
    if (state == RunState::Idle && (previewDirty_ || maskDirty_)) {
      Schedule();
    }
  });
}

void MapViewWindow::AddLayerKeys() {
  // A key for each layer while the view is the active window, named in its
  // tooltip.
  layerKeys_ = {
      {chkLayerArea, Qt::Key_A, "Show the placement area"},
      {chkLayerFeatures, Qt::Key_F, "Show the placed features"},
      {chkLayerLocations, Qt::Key_L, "Show the locations"},
      {chkLayerCircles, Qt::Key_C, "Show the shown group's distance circles"},
      {chkLayerMask, Qt::Key_M, "Show the shown group's mask"},
      {chkLayerPreview, Qt::Key_P,
       "Show what a run with the Seed box's seed would place, recomputed at every edit"},
      {chkLayerMapFeatures, Qt::Key_T, "Show the features the TNT map already holds"},
  };
  // G switches the base layer between the heights and the map picture.
  const QKeySequence baseKey(Qt::Key_G);
  cmbBaseLayer->setToolTip(
      QString("The base layer: the shaded heights or the map's own picture (%1)")
          .arg(baseKey.toString(QKeySequence::NativeText)));
  auto* baseShortcut = new QShortcut(baseKey, this);
  baseShortcut->setContext(Qt::WindowShortcut);
  connect(baseShortcut, &QShortcut::activated, this, [this] {
    // Flips between index 0 and 1 (1 - 0 = 1, 1 - 1 = 0). The flip is skipped when the other entry
    // is disabled, as "Map picture" is until a layer exists; a model without items is never
    // blocked.
    const int other = 1 - cmbBaseLayer->currentIndex();
    const auto* model = qobject_cast<const QStandardItemModel*>(cmbBaseLayer->model());
    if (model == nullptr || model->item(other)->isEnabled()) {
      cmbBaseLayer->setCurrentIndex(other);
    }
  });
  for (const LayerKey& k : layerKeys_) {
    k.Box->setToolTip(
        QString("%1 (%2)").arg(k.Tip, QKeySequence(k.Key).toString(QKeySequence::NativeText)));
  }
  // Taken before any control of the view sees the key: a list or a combo
  // box with the focus would otherwise use a letter to search its entries.
  QApplication::instance()->installEventFilter(this);
}

// An application-wide filter: only key presses and shortcut overrides are looked at, only for
// widgets of this window while it is active, and only with no modifier but the keypad. A key that
// is no layer key, G among them, goes on as usual to its QShortcut.
bool MapViewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
    return QMainWindow::eventFilter(watched, event);
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (widget == nullptr || widget->window() != this || !isActiveWindow() ||
      (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    return QMainWindow::eventFilter(watched, event);
  }
  for (const LayerKey& k : layerKeys_) {
    if (key->key() != k.Key) {
      continue;
    }
    // Accepting the override makes Qt deliver the key as a key press instead of firing a shortcut;
    // that press then reaches the branch below.
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();  // the key press comes here, not to a shortcut
      return true;
    }
    // A held key toggles once, not on every repeat, and a disabled box (Map features before a map
    // is read, Mask when masks aren't available) doesn't change; the key is taken in every case.
    if (!key->isAutoRepeat() && k.Box->isEnabled()) {
      k.Box->toggle();
    }
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Reads every control afresh into one MapLayers each time, so any control's change can share this
// handler. A slider value of 35 becomes an opacity of 0.35 and the label "Mask opacity 35 %".
void MapViewWindow::ApplyLayers() {
  MapLayers layers;
  layers.Area = chkLayerArea->isChecked();
  layers.Features = chkLayerFeatures->isChecked();
  layers.Locations = chkLayerLocations->isChecked();
  layers.Circles = chkLayerCircles->isChecked();
  layers.Mask = chkLayerMask->isChecked();
  layers.Preview = chkLayerPreview->isChecked();
  layers.MapFeatures = chkLayerMapFeatures->isChecked();
  layers.MapPicture = cmbBaseLayer->currentIndex() == 1;
  layers.MaskOpacity = sldMaskOpacity->value() / 100.0;
  lblMaskOpacity->setText(QString("Mask opacity %1 %").arg(sldMaskOpacity->value()));
  picMapView->SetLayers(layers);
  // Both mask controls follow whether the calculator can make masks at all.
  chkLayerMask->setEnabled(masks_->Available());
  cmbMaskStage->setEnabled(masks_->Available());
  UpdateLegendNote();
  ShowReadout();
}

void MapViewWindow::ProfileEdited() {
  // profileVersion_ counts edits; PreviewCurrent compares it with the version a preview was
  // computed from.
  ++profileVersion_;
  // Marked even with the preview off; Flush starts a preview only when the layer is on.
  previewDirty_ = true;
  if (chkLayerPreview->isChecked()) {
    UpdateLegendNote();  // the preview shown is now older than the profile
  }
  Schedule();
}

void MapViewWindow::RefreshTerrain() {
  terrainDirty_ = true;
  ClearReadout();  // an unloaded map has no tile under the mouse
  ProfileEdited();
}

void MapViewWindow::RefreshArea() {
  areaDirty_ = true;
  maskDirty_ = true;
  ProfileEdited();
}

void MapViewWindow::RefreshFeatures() {
  // Placed features alone don't bump the profile version or mark the preview dirty.
  featuresDirty_ = true;
  Schedule();
}

void MapViewWindow::RefreshRunProgress() {
  // Flush takes the run's new features a step at a time while this flag holds.
  runFeaturesGrew_ = true;
  Schedule();
}

void MapViewWindow::RefreshGroups() {
  featuresDirty_ = true;  // the legend names the groups
  maskDirty_ = true;      // the shown group may have moved
  const int shown = ShownGroup();
  picMapView->SetSelectedGroup(shown);
  RebuildGroupChooser();
  ProfileEdited();
}

void MapViewWindow::RefreshLocations() { RefreshRestrictions(); }

void MapViewWindow::RefreshRestrictions() {
  maskDirty_ = true;
  ProfileEdited();
}

namespace {

// The edge-distance fields of one group, all zero for an index out of range. RefreshGroupFields
// compares them with edgeAtMask_, so an edit to the group's other fields doesn't recompute its
// mask.
std::array<std::int32_t, 4> EdgeFields(const Profile& profile, int group) {
  if (group < 0 || group >= profile.GroupCount()) {
    return {};
  }
  const Group& g = profile.Groups[static_cast<std::size_t>(group)];
  return {g.RestEdgeUseDistMin, g.RestEdgeDistMin, g.RestEdgeDistMinFadeInset,
          g.RestEdgeDistMinFadeGrad};
}

}  // namespace

void MapViewWindow::RefreshGroupFields(int group) {
  UpdateLegendNote();  // a density may have changed
  // Only the shown group's edge fields matter, since the mask shows only that group.
  if (group == ShownGroup() && EdgeFields(profile(), group) != edgeAtMask_) {
    maskDirty_ = true;
  }
  ProfileEdited();  // a density changes what a run places
}

int MapViewWindow::ShownGroup() const {
  // Looked up by key on every call, so the index follows the group when groups move; -1 while no
  // group has been chosen.
  return shownKey_ ? document_.GroupWithKey(*shownKey_) : -1;
}

void MapViewWindow::SetSelectedGroup(int group) {
  const auto& keys = document_.GroupKeys();
  if (group < 0 || static_cast<std::size_t>(group) >= keys.size() || group == ShownGroup()) {
    return;  // a cleared selection keeps the view's group
  }
  shownKey_ = keys[static_cast<std::size_t>(group)];
  picMapView->SetSelectedGroup(group);
  RebuildGroupChooser();
  maskDirty_ = true;
  Schedule();
}

void MapViewWindow::RebuildGroupChooser() {
  // Signals are blocked so clearing and refilling the list and setting its index send nothing to
  // the handlers.
  const QSignalBlocker blocker(cmbGroup);
  cmbGroup->clear();
  for (std::size_t g = 0; g < profile().Groups.size(); ++g) {
    // Relies on the document holding a key for each group, at the group's index.
    const std::uint32_t key = document_.GroupKeys()[g];
    cmbGroup->addItem(
        Swatch(GroupColour(static_cast<std::int32_t>(key))),
        QString("%1 '%2'").arg(g).arg(QString::fromStdString(profile().Groups[g].Name)));
  }
  // An index of -1 (no group shown) leaves the box empty, with its "Group" placeholder.
  cmbGroup->setCurrentIndex(ShownGroup());
}

void MapViewWindow::RefreshAll() {
  // A replaced profile makes every part out of date, and the old hovered tile may not exist any
  // more.
  terrainDirty_ = areaDirty_ = featuresDirty_ = maskDirty_ = true;
  ClearReadout();
  picMapView->SetSelectedGroup(ShownGroup());
  RebuildGroupChooser();
  ProfileEdited();
}

void MapViewWindow::Schedule() {
  // Many signals in one pass of the event loop give a single Flush. A hidden window schedules
  // nothing; the dirty flags stay set and showEvent flushes them.
  if (!flushPending_ && isVisible()) {
    flushPending_ = true;
    QTimer::singleShot(0, this, &MapViewWindow::Flush);
  }
}

void MapViewWindow::Flush() {
  flushPending_ = false;
  if (!isVisible()) {
    return;
  }
  // A new heightmap rebuilds the terrain and measures the extent, which covers the area's work;
  // features and mask are redone after it.
  if (terrainDirty_) {
    FollowHeightmapSource();
    picMapView->RebuildTerrain();  // measures the extent too
    terrainDirty_ = false;
    areaDirty_ = false;
    featuresDirty_ = true;
    maskDirty_ = true;
  }
  if (areaDirty_) {
    picMapView->UpdateExtent();
    areaDirty_ = false;
    featuresDirty_ = true;  // features beyond the old extent may now show
  }
  // Only when the features aren't rebuilt whole in this pass. TakeRunFeatures returns true while
  // more remain, and Flush schedules itself again, so a long list is taken in steps over several
  // passes.
  if (runFeaturesGrew_ && !featuresDirty_) {
    // The run's list only grew: the new features a step at a time.
    runFeaturesGrew_ = picMapView->TakeRunFeatures();
    RebuildLegend();
    if (runFeaturesGrew_) {
      Schedule();
    }
  }
  if (featuresDirty_) {
    // Counted before the rebuild and compared with the count the last mask was computed with.
    const std::size_t placed = profile().PlacedFeatures.size();
    // What is left of a list that only grew is taken a step at a time.
    runFeaturesGrew_ = picMapView->RebuildFeatures();
    if (runFeaturesGrew_) {
      Schedule();
    }
    RebuildGroupChooser();
    RebuildLegend();
    featuresDirty_ = false;
    // Later groups are measured against the placed features.
    maskDirty_ = maskDirty_ || placed != featuresAtMask_;
  }
  picMapView->update();
  // While a run places features the mask waits for its end: a mask per
  // step would copy the growing profile for nothing.
  if (maskDirty_ && document_.runState() == RunState::Idle) {
    StartMask();
  }
  // With the layer off the flag stays set; switching the layer on sets it anyway.
  if (previewDirty_ && chkLayerPreview->isChecked()) {
    StartPreview();
  }
}

bool MapViewWindow::PreviewCurrent() const {
  // True only for a preview computed from the profile as it is now.
  return preview_ != nullptr && previewVersion_ == profileVersion_;
}

void MapViewWindow::StartPreview() {
  // Returns before clearing previewDirty_, so the flag still holds when runStateChanged reports
  // Idle and schedules it again.
  if (document_.runState() != RunState::Idle) {
    return;  // started again once the run is over
  }
  previewDirty_ = false;
  // The seed of the Placement tab's Seed box; an empty box gets a new one.
  bool ok = false;
  // The box is read as a decimal number after trimming; an empty box, or text that isn't such a
  // number, gets a clock seed written back into it.
  std::uint64_t seed = document_.SeedText().trimmed().toULongLong(&ok, 10);
  if (!ok) {
    seed = Random::ClockSeed();
    fillingSeed_ = true;
    document_.SetSeedText(QString::number(seed));  // the Seed box shows it
    fillingSeed_ = false;
  }
  // Every start takes a new request number, so only the latest preview is shown.
  const std::uint64_t request = ++previewRequest_;
  const std::uint64_t version = profileVersion_;
  // A copy of the profile, so the background job reads a fixed profile while the user keeps
  // editing.
  auto snapshot = std::make_shared<const Profile>(profile());
  UpdateLegendNote();
  // The last finished preview's memory lets this one begin at the first
  // group the edits since then can change.
  std::shared_ptr<const PreviewMemory> from = previewMemory_;
  // The preview's features are indexed on its own thread, for the extent
  // the canvas has now (indexed again should it change meanwhile).
  const MapExtent drawn = picMapView->Drawable() ? picMapView->Extent() : MapExtent{};
  previewJob_.Start(
      this, [this, snapshot, seed, request, version, from, drawn](
                const std::atomic<bool>& cancelled, const LatestJob::Deliver& deliver) {
        // Runs on the job's thread. A cancelled run, or one that gives no result, delivers
        // nothing, and the preview shown stays as it was.
        auto memory = std::make_shared<PreviewMemory>();
        auto result = RunPreview(*snapshot, seed, cancelled, 0, from.get(), memory.get());
        if (result && !cancelled) {
          auto shared = std::make_shared<const PreviewResult>(std::move(*result));
          // Memory is kept only when the run recorded starts; otherwise the memory of an earlier
          // preview stays in use.
          std::shared_ptr<const PreviewMemory> kept =
              memory->Run.Starts.empty() ? nullptr : std::move(memory);
          auto buckets = std::make_shared<FeatureBuckets>();
          buckets->Build(shared->Features, drawn);
          deliver([this, request, version, shared, kept, buckets] {
            previewVersion_ = version;
            if (kept != nullptr) {
              previewMemory_ = kept;
            }
            PreviewReady(request, shared, std::move(*buckets));
          });
        }
      });
}

void MapViewWindow::PreviewReady(std::uint64_t request,
                                 const std::shared_ptr<const PreviewResult>& preview,
                                 FeatureBuckets buckets) {
  // A result from an older request, or one arriving after the layer went off, is dropped.
  if (request != previewRequest_ || !chkLayerPreview->isChecked()) {
    return;
  }
  preview_ = preview;
  picMapView->SetPreviewBuckets(std::move(buckets));
  RebuildLegend();
  ShowReadout();
  emit PreviewShown();
}

void MapViewWindow::WaitForPreview() {
  // Waits for the job, then handles queued calls already posted to this window, so the delivered
  // result has been handled when this returns.
  previewJob_.Wait();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void MapViewWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  const bool first = !shownOnce_;
  shownOnce_ = true;
  document_.SetPreviewShown(chkLayerPreview->isChecked());
  // Called directly, since Schedule did nothing while the window was hidden.
  Flush();
  // Fitted only on the first show; later shows keep the user's zoom.
  if (first) {
    picMapView->FitToWindow();
  }
}

void MapViewWindow::hideEvent(QHideEvent* event) {
  document_.SetPreviewShown(false);
  QMainWindow::hideEvent(event);
}

void MapViewWindow::closeEvent(QCloseEvent* event) {
  masks_->Cancel();
  previewJob_.Abandon();
  // Marked so the preview is computed again when the window is shown next.
  previewDirty_ = true;
  QMainWindow::closeEvent(event);
}

namespace {

/// The count of group `g`, 0 for a group with none.
std::int64_t CountOf(const std::vector<std::int64_t>& counts, std::size_t g) {
  return g < counts.size() ? counts[g] : 0;
}

/// Why a preview run placed nothing, for the legend's note.
QString WhyNothing(const PreviewResult& preview) {
  // Any end other than a failed start check is taken as an area too large to hold.
  if (preview.End != RunEnd::FailedCheck) {
    return "the area is too large to hold";
  }
  switch (preview.Check) {
    case StartCheck::AreaTooLarge:
      return "the area reaches beyond 32768 tiles";
    case StartCheck::NoTiles:
      return "the area holds no tile";
    case StartCheck::NoFeatures:
      return "no group has a feature name";
    default:
      return "a start check fails";
  }
}

}  // namespace

std::vector<bool> MapViewWindow::ShownGroups() const {
  std::vector<bool> shown;
  // The groups' entries come first; the map's own features' entry after them.
  const int entries = std::min(lstLegend->count(), profile().GroupCount());
  shown.reserve(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    // A group added since the legend was built finds the map's own entry
    // (no check box) at its place: it is shown.
    const QListWidgetItem* item = lstLegend->item(i);
    shown.push_back(!item->data(Qt::CheckStateRole).isValid() || item->checkState() == Qt::Checked);
  }
  return shown;
}

// Rebuilds the legend from the canvas's counts. The check states are read before the list is
// cleared so hidden groups stay hidden, and groups beyond the old list start checked.
// rebuildingLegend_ keeps the itemChanged signals of the rebuild from reaching LegendChanged,
// which runs once at the end instead.
void MapViewWindow::RebuildLegend() {
  const std::size_t groups = profile().Groups.size();
  // The counts of what the canvas draws, kept up to date as it takes the
  // features.
  const std::vector<std::int64_t>& counts = picMapView->PlacedCounts();
  const bool withPreview = preview_ && chkLayerPreview->isChecked();
  const std::vector<std::int64_t>& previewCounts = picMapView->PreviewCounts();
  // The colours follow the groups' keys, so a group keeps its colour when
  // groups move, come or go.
  std::vector<Rgb> colours;
  for (const std::uint32_t key : document_.GroupKeys()) {
    colours.push_back(GroupColour(static_cast<std::int32_t>(key)));
  }
  picMapView->SetGroupColours(colours);
  const std::vector<bool> shown = ShownGroups();
  rebuildingLegend_ = true;
  lstLegend->clear();
  for (std::size_t g = 0; g < groups; ++g) {
    QString text = QString("%1 '%2' (%3)")
                       .arg(g)
                       .arg(QString::fromStdString(profile().Groups[g].Name))
                       .arg(CountOf(counts, g));
    // The preview counts are added only while a preview exists and its layer is on.
    if (withPreview) {
      text += QString(", preview %1").arg(CountOf(previewCounts, g));
    }
    auto* item = new QListWidgetItem(Swatch(colours[g]), text, lstLegend);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(g < shown.size() && !shown[g] ? Qt::Unchecked : Qt::Checked);
  }
  // The map's own features get an entry after the groups, with no check box; ShownGroups treats it
  // as always shown.
  if (!mapFeaturesPath_.isEmpty()) {
    auto* item = new QListWidgetItem(Swatch(kMapFeatureColour),
                                     QString("on the map %1 (%2)")
                                         .arg(QFileInfo(mapFeaturesPath_).fileName())
                                         .arg(mapFeatures_.size()),
                                     lstLegend);
    item->setToolTip(QDir::toNativeSeparators(mapFeaturesPath_));
  }
  rebuildingLegend_ = false;
  UpdateLegendNote();
  LegendChanged();
}

void MapViewWindow::LegendChanged() const {
  // Skipped during RebuildLegend, whose item changes would each send a partial list.
  if (rebuildingLegend_) {
    return;
  }
  picMapView->SetShownGroups(ShownGroups());
}

MapViewWindow::MaskStage MapViewWindow::SelectedStage() const {
  // An empty combo box (index -1) is taken as "All stages".
  return static_cast<MaskStage>(std::max(cmbMaskStage->currentIndex(), 0));
}

// Updates the caption first, even when hidden. With no valid group or an area too large, the old
// mask is cancelled and cleared and maskDirty_ is cleared, so Flush doesn't retry until something
// marks the mask dirty again.
void MapViewWindow::StartMask() {
  UpdateMaskCaption();
  if (!isVisible() || !masks_->Available()) {
    return;
  }
  // Computed with the layer off as well: the readout shows the stages.
  const int group = ShownGroup();
  if (group < 0 || group >= profile().GroupCount() || !MaskFits()) {
    masks_->Cancel();
    shownMasks_.reset();
    picMapView->SetMask(nullptr);
    maskDirty_ = false;
    return;
  }
  // The feature count and edge fields this mask is computed with, which later edits are compared
  // against.
  featuresAtMask_ = profile().PlacedFeatures.size();
  edgeAtMask_ = EdgeFields(profile(), group);
  maskRequest_ = masks_->Start(profile(), group, StageBits(SelectedStage()));
  maskDirty_ = false;
}

void MapViewWindow::MaskReady(std::uint64_t request,
                              const std::shared_ptr<const GroupMasks>& masks) {
  // A null result, or one from an older request, is ignored.
  if (request != maskRequest_ || !masks) {
    return;
  }
  shownMasks_ = masks;
  picMapView->SetMask(masks);
  ShowReadout();
  emit MaskShown();
}

void MapViewWindow::UpdateLegendNote() {
  // True only when there is at least one group and every group's density, of the kind its type
  // uses, is 0 or below; a profile with no groups gets no note.
  const bool placesNothing =
      !profile().Groups.empty() &&
      std::all_of(profile().Groups.begin(), profile().Groups.end(), [](const Group& g) {
        return g.DensityType == DensityType::Amount ? g.DensityAmount <= 0 : g.DensityRatio <= 0;
      });
  QStringList notes;
  if (placesNothing) {
    notes << "Every group's density is 0: a run places nothing.";
  }
  if (chkLayerPreview->isChecked()) {
    if (!preview_) {
      notes << "Preview: computing.";
    } else {
      QString note = preview_->End == RunEnd::Finished
                         ? QString("Preview: what Start places, with seed %1 (hollow markers).")
                               .arg(preview_->Seed)
                         : QString("Preview: a run with seed %1 places nothing: %2.")
                               .arg(preview_->Seed)
                               .arg(WhyNothing(*preview_));
      if (preview_->OverlapIgnored) {
        note +=
            " The area overlaps the heightmap: shown as a run that goes on with the "
            "heightmap ignored.";
      }
      // A preview can be shown while a newer one is computed; this says so.
      if (!PreviewCurrent()) {
        note += " It is older than the profile: the new one is being computed.";
      }
      notes << note;
    }
  }
  lblLegendNote->setText(notes.join("\n"));
  lblLegendNote->setVisible(!notes.isEmpty());
}

void MapViewWindow::UpdateMaskCaption() {
  // Checked in the order the mask needs them: a calculator, then a shown group, then an area small
  // enough.
  if (!masks_->Available()) {
    lblMaskCaption->setText("Mask: not available");
    return;
  }
  const int group = ShownGroup();
  if (group < 0 || group >= profile().GroupCount()) {
    lblMaskCaption->setText("Mask: choose a group above or in the main window");
    return;
  }
  if (!MaskFits()) {
    lblMaskCaption->setText(QString("Mask: the area of %1 x %2 tiles is too large to show")
                                .arg(profile().Area.Width)
                                .arg(profile().Area.Height));
    return;
  }
  lblMaskCaption->setText(MaskCaption(profile(), group, StageBits(SelectedStage())));
}

bool MapViewWindow::MaskFits() const {
  const PlacementArea& area = profile().Area;
  // Negative sizes count as 0, and the product is taken in 64 bits: 50000 x 50000 tiles is
  // 2500000000, beyond a 32-bit int.
  return std::int64_t{std::max(area.Height, 0)} * std::max(area.Width, 0) <= kMaxMaskTiles &&
         picMapView->Drawable();
}

std::uint32_t MapViewWindow::StageBits(MaskStage stage) {
  if (stage == MaskStage::All) {
    return ChanceAll;
  }
  // The list after "All stages" is the restriction kinds in stage order.
  return kRestrictionKinds[static_cast<std::size_t>(stage) - 1].StageBit;
}

void MapViewWindow::ShowReadout() {
  // With no tile hovered the text is left as it is; ClearReadout empties it.
  if (hovered_) {
    lblReadout->setText(ReadoutFor(hovered_->first, hovered_->second));
  }
}

void MapViewWindow::ClearReadout() {
  hovered_.reset();
  lblReadout->clear();
}

QString MapViewWindow::ReadoutFor(int row, int col) const {
  const MapExtent extent = picMapView->Extent();
  // A tile outside the canvas's extent, or no drawable map, gives an empty readout.
  if (!picMapView->Drawable() || row < 0 || col < 0 || row >= extent.Height ||
      col >= extent.Width) {
    return {};
  }
  QStringList lines;
  lines << QString("x %1, y %2").arg(col).arg(row);
  const PlacementArea& area = profile().Area;
  // Map tile to area tile: with OffsetTop 10 and OffsetLeft 20, the tile at row 15, column 25
  // reads "area x 5, y 5".
  const std::int64_t ai = std::int64_t{row} - area.OffsetTop;
  const std::int64_t aj = std::int64_t{col} - area.OffsetLeft;
  const bool inArea = ai >= 0 && aj >= 0 && ai < area.Height && aj < area.Width;
  lines << (inArea ? QString("area x %1, y %2").arg(aj).arg(ai) : QString("outside the area"));
  if (HasCell(profile().Heightmap, row, col)) {
    lines << QString("height %1, slope %2")
                 .arg(TileHeight(profile().Heightmap, row, col))
                 .arg(TileSlope(profile().Heightmap, row, col));
  }
  const int group = ShownGroup();
  // Masks can lag behind the profile; their lines are shown only when the masks belong to the
  // shown group and to an area of the same size.
  if (inArea && shownMasks_ && group >= 0 && shownMasks_->Group == group &&
      shownMasks_->Area.Height == area.Height && shownMasks_->Area.Width == area.Width) {
    lines << StageReadout(profile(), *shownMasks_, static_cast<std::int32_t>(ai),
                          static_cast<std::int32_t>(aj));
  }
  // A feature: its group and name first.
  const auto featureText = [this](const PlacedFeature& f) -> QString {
    // An out-of-range group gives an empty text and no line; a feature index out of range is shown
    // as "(no name)". A footprint is named only when larger than one tile.
    if (f.GroupIndex < 0 || f.GroupIndex >= profile().GroupCount()) {
      return {};
    }
    const Group& g = profile().Groups[static_cast<std::size_t>(f.GroupIndex)];
    QString name = "(no name)";
    if (f.FeatureIndex >= 0 && f.FeatureIndex < g.FeatureCount()) {
      name = QString::fromStdString(g.Features[static_cast<std::size_t>(f.FeatureIndex)]);
    }
    const FootprintRect cells = picMapView->FootprintOf(f);
    const QString footprint = cells.Rows > 1 || cells.Columns > 1
                                  ? QString(", footprint %1 x %2").arg(cells.Columns).arg(cells.Rows)
                                  : QString();
    return QString("group %1 '%2': %3%4")
        .arg(f.GroupIndex)
        .arg(QString::fromStdString(g.Name), name, footprint);
  };
  if (chkLayerFeatures->isChecked()) {
    const int feature = picMapView->FeatureAt(row, col);
    if (feature >= 0) {
      const QString text = featureText(picMapView->ShownFeature(feature));
      if (!text.isEmpty()) lines << "placed: " + text;
    }
  }
  if (chkLayerMapFeatures->isChecked()) {
    const int feature = picMapView->MapFeatureAt(row, col);
    if (feature >= 0) {
      lines << "on the map: " + QString::fromStdString(picMapView->MapFeatureName(feature));
    }
  }
  if (chkLayerPreview->isChecked()) {
    const int feature = picMapView->PreviewFeatureAt(row, col);
    if (feature >= 0) {
      const QString text = featureText(picMapView->PreviewFeature(feature));
      if (!text.isEmpty()) lines << "preview: " + text;
    }
  }
  return lines.join("\n");
}

// Without a scale, grabs the canvas as it is on screen. With one, renders the whole map at that
// many pixels per tile, stacking the same layers the view shows.
bool MapViewWindow::SaveImage(const QString& path, std::optional<int> wholeMapScale) {
  QImage image;
  if (wholeMapScale) {
    const std::vector<bool> shown = ShownGroups();
    std::vector<Rgb> colours;
    colours.reserve(profile().Groups.size());
    for (std::int32_t g = 0; g < profile().GroupCount(); ++g) {
      colours.push_back(picMapView->ColourOf(g));
    }
    std::vector<AreaPixel> points;
    points.reserve(profile().Locations.size());
    for (const Location& location : profile().Locations) {
      const PixelPoint point = LocationPoint(profile(), location);
      // Each location is stored as a point with its Y first, then its X.
      points.push_back({point.Y, point.X});
    }
    // Every layer that is switched on, as the view stacks them.
    PictureLayers layers;
    const auto& base = picMapView->MapPicture();
    // The picture goes in only when it is the base layer and a layer has been built.
    if (picMapView->Layers().MapPicture && base) {
      layers.MapPicture = &base->Picture();
      layers.Palette = &base->Palette();
    }
    layers.MaskOpacity = picMapView->Layers().MaskOpacity;
    layers.Features = chkLayerFeatures->isChecked();
    layers.ShownGroups = &shown;
    layers.GroupColours = &colours;
    if (chkLayerMask->isChecked()) {
      layers.Mask = picMapView->Mask();
    }
    if (chkLayerPreview->isChecked() && preview_) {
      layers.PreviewFeatures = &preview_->Features;
    }
    if (chkLayerMapFeatures->isChecked()) {
      layers.MapFeatures = &mapFeatures_;
    }
    layers.Area = chkLayerArea->isChecked();
    layers.LocationPoints = &points;
    layers.Locations = chkLayerLocations->isChecked();
    const int group = ShownGroup();
    if (chkLayerCircles->isChecked() && group >= 0) {
      layers.CirclesOfGroup = group;
    }
    const auto picture = RenderMapPicture(profile(), *wholeMapScale, layers);
    if (!picture) {
      return false;
    }
    // Three bytes per pixel, rows Width * 3 bytes apart. The copy is needed because a QImage made
    // over outside bytes doesn't own them, and picture is freed at the end of this block.
    image = QImage(picture->Bytes.data(), picture->Width, picture->Height,
                   static_cast<qsizetype>(picture->Width) * 3, QImage::Format_RGB888)
                .copy();
  } else {
    image = picMapView->grab().toImage();
  }
  return image.save(path, "PNG");
}

bool MapViewWindow::ShowMapFeaturesFrom(const QString& path, std::string& error) {
  if (!ReadMapFeatures(path, error)) {
    return false;
  }
  // Checking the box sends toggled, which applies the layers.
  chkLayerMapFeatures->setChecked(true);
  return true;
}

// A failed read changes nothing and hands the reader's details back. On success the features, the
// path and the map's picture are all replaced; a palette is searched for again unless one was
// picked.
bool MapViewWindow::ReadMapFeatures(const QString& path, std::string& error) {
  MapFeaturesResult read = ReadMapFeaturesFile(FileSystem::Disk(), path.toStdString());
  if (read.Status != MapFeaturesStatus::Read) {
    error = read.Details;
    return false;
  }
  mapFeaturesPath_ = path;
  mapFeatures_ = std::move(read.Features);
  pictureSource_.SetMap(path.toStdString(), std::move(read.Picture), FileSystem::Disk(),
                        QtHost::ProgramFolder());
  PictureChanged();
  if (pictureSource_.Layer()) {
    // The picture becomes the base layer only when the palette allowed a layer to be built.
    cmbBaseLayer->setCurrentIndex(1);  // the map just read, as its maker knows it
  }
  picMapView->SetMapFeatures(mapFeatures_);
  chkLayerMapFeatures->setEnabled(true);
  RebuildLegend();
  ShowReadout();
  return true;
}

void MapViewWindow::FollowHeightmapSource() {
  const QString source = QString::fromStdString(document_.HeightmapSource());
  // Acts only when the heightmap's source has changed since the last look.
  if (source == heightmapSourceSeen_) {
    return;
  }
  heightmapSourceSeen_ = source;
  // Nothing to do with no map features shown, or when they come from the heightmap's own map.
  if (mapFeaturesPath_.isEmpty() || source == mapFeaturesPath_) {
    return;
  }
  // The features shown stand on another map than the heightmap now loaded:
  // the new map's take their place, or none when they cannot be read.
  std::string error;
  if (!source.isEmpty() && ReadMapFeatures(source, error)) {
    return;
  }
  // No readable map for the new heightmap: its features and their layer go, and the layer box
  // stays disabled until a map is read.
  mapFeaturesPath_.clear();
  mapFeatures_.clear();
  picMapView->SetMapFeatures(mapFeatures_);
  chkLayerMapFeatures->setChecked(false);
  chkLayerMapFeatures->setEnabled(false);
  RebuildLegend();
  ShowReadout();
}

void MapViewWindow::MapFeaturesClicked() {
  // Starts at the map the heightmap came from in this session.
  QString start = QString::fromStdString(document_.HeightmapSource());
  if (start.isEmpty()) {
    start = mapFeaturesPath_.isEmpty() ? QString::fromStdString(QtHost::DialogFolder())
                                       : mapFeaturesPath_;
  }
  const QString path =
      QFileDialog::getOpenFileName(this, "Show Map", start, "TNT Maps (*.tnt);;All Files (*)");
  if (path.isEmpty()) {
    return;
  }
  std::string error;
  if (!ShowMapFeaturesFrom(path, error)) {
    QMessageBox box(QMessageBox::Warning, "STMK", "The map " + path + " could not be read.",
                    QMessageBox::Ok, this);
    box.setDetailedText(QString::fromStdString(error));
    box.exec();
  }
}

bool MapViewWindow::PickPalette(const QString& path, QString& error) {
  const PaletteResult read = pictureSource_.PickPalette(FileSystem::Disk(), path.toStdString());
  // A file that isn't a palette and a palette that can't be read get different messages; either
  // way the picture stays as it was.
  if (read.Status == PaletteStatus::NotPalette) {
    error = path + " is not a palette: " + QString::fromStdString(read.Details);
    return false;
  }
  if (read.Status != PaletteStatus::Read) {
    error = "The palette " + path + " could not be read: " + QString::fromStdString(read.Details);
    return false;
  }
  // Only on success: the new palette may have built the first layer, so the "Map picture" entry is
  // updated and then chosen.
  PictureChanged();
  if (pictureSource_.Layer()) {
    cmbBaseLayer->setCurrentIndex(1);
  }
  return true;
}

void MapViewWindow::PaletteClicked() {
  // Starts at the palette in use, else in the map's folder, else where the other dialogs start.
  QString start = QString::fromStdString(pictureSource_.PalettePath());
  if (start.isEmpty()) {
    start = pictureSource_.HasMap()
                ? QFileInfo(QString::fromStdString(pictureSource_.MapPath())).absolutePath()
                : QString::fromStdString(QtHost::DialogFolder());
  }
  const QString path = QFileDialog::getOpenFileName(this, "Palette", start,
                                                    "Palettes (*.pal *.gpl *.act);;All Files (*)");
  if (path.isEmpty()) {
    return;
  }
  QString error;
  if (!PickPalette(path, error)) {
    QMessageBox::warning(this, "STMK", error);
  }
}

void MapViewWindow::PictureChanged() {
  // The layer may be null: the canvas is told so, the "Map picture" entry is disabled, and the
  // base layer falls back to Heights.
  const auto& layer = pictureSource_.Layer();
  picMapView->SetMapPicture(layer);
  auto* model = qobject_cast<QStandardItemModel*>(cmbBaseLayer->model());
  if (model != nullptr) {
    model->item(1)->setEnabled(layer != nullptr);
  }
  if (!layer && cmbBaseLayer->currentIndex() == 1) {
    // Setting the index sends currentIndexChanged, which applies the layers.
    cmbBaseLayer->setCurrentIndex(0);
  }
  QString text = pictureSource_.PaletteText();
  // Tiles whose index names no tile graphic are counted by the map's reader; a note is added only
  // when there are any.
  if (pictureSource_.BadTileIndices() > 0) {
    text += QString(
                "\n%1 tile indices of the map name no tile graphic: drawn in magenta and "
                "black squares.")
                .arg(pictureSource_.BadTileIndices());
  }
  lblPalette->setText(text);
  lblPalette->setToolTip(
      QDir::toNativeSeparators(QString::fromStdString(pictureSource_.PalettePath())));
}

void MapViewWindow::SaveImageClicked() {
  QMessageBox ask(QMessageBox::Question, "Save Image",
                  "Save the picture as it is shown, or the whole map?", QMessageBox::Cancel, this);
  QPushButton* shown = ask.addButton("As Shown", QMessageBox::AcceptRole);
  QPushButton* whole = ask.addButton("Whole Map...", QMessageBox::AcceptRole);
  ask.exec();
  std::optional<int> scale;
  const MapExtent extent = picMapView->Extent();
  // The largest scale is floor(sqrt(kMaxPicturePixels / tiles)), clamped to 0..64. Were the limit
  // 100000000 pixels, a 1024 x 1024 map would give sqrt(95.4), floored to 9.
  if (ask.clickedButton() == whole) {
    // The largest scale whose picture the renderer still makes.
    const double tiles = static_cast<double>(std::max<std::int64_t>(extent.Height, 1)) *
                         static_cast<double>(std::max<std::int64_t>(extent.Width, 1));
    const int largest = std::clamp(
        static_cast<int>(std::floor(std::sqrt(static_cast<double>(kMaxPicturePixels) / tiles))), 0,
        64);
    // A map with no drawable extent, or too large for even one pixel per tile, gets a warning and
    // no dialog.
    if (!picMapView->Drawable() || largest < 1) {
      QMessageBox::warning(this, "STMK",
                           QString("A picture of the whole map (%1 x %2 tiles) would be larger "
                                   "than %3 pixels.")
                               .arg(extent.Width)
                               .arg(extent.Height)
                               .arg(kMaxPicturePixels));
      return;
    }
    bool ok = false;
    const int s =
        QInputDialog::getInt(this, "Save Image",
                             QString("Pixels per tile (the map is %1 x %2 tiles; at most %3):")
                                 .arg(extent.Width)
                                 .arg(extent.Height)
                                 .arg(largest),
                             1, 1, largest, 1, &ok);
    if (!ok) {
      return;
    }
    scale = s;
  } else if (ask.clickedButton() != shown) {
    return;
  }
  // Starts where the last picture of this session went, else where the
  // other file dialogs start.
  if (imageFolder_.isEmpty()) {
    imageFolder_ = QString::fromStdString(QtHost::DialogFolder());
  }
  const QString path =
      QFileDialog::getSaveFileName(this, "Save Image", imageFolder_, "PNG Images (*.png)");
  if (path.isEmpty()) {
    return;
  }
  // The next save starts in this folder, for the rest of the session.
  imageFolder_ = QFileInfo(path).absolutePath();
  if (!SaveImage(path, scale)) {
    QMessageBox::warning(this, "STMK", "The picture could not be saved to " + path + ".");
  }
}

// The document's profile as it is now, read on each call; only StartPreview keeps a copy.
const Profile& MapViewWindow::profile() const { return document_.profile(); }

}  // namespace stmk
