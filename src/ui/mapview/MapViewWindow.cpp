#include "ui/mapview/MapViewWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "mapfiles/MapPicture.h"
#include "model/RestrictionKinds.h"
#include "placement/GroupChance.h"
#include "placement/TileMeasures.h"
#include "ui/QtHost.h"
#include "ui/mapview/MapCanvas.h"
#include "ui/mapview/MaskCalculator.h"
#include "ui/mapview/MaskReadout.h"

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
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    const int barHeight = 12;
    const int w = std::max(width() - 1, 1);
    for (int x = 0; x <= w; ++x) {
      painter.setPen(QColor::fromRgb(ChanceColour(static_cast<float>(x) / static_cast<float>(w))));
      painter.drawLine(x, 0, x, barHeight);
    }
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
  button->setAutoDefault(false);
  return button;
}

QIcon Swatch(Rgb colour) {
  QPixmap pixmap(12, 12);
  pixmap.fill(QColor::fromRgb(colour));
  return {pixmap};
}

}  // namespace

MapViewWindow::MapViewWindow(const Profile& profile, QWidget* owner)
    : QMainWindow(owner, Qt::Window), profile_(profile) {
  setObjectName("frmMapView");
  setWindowTitle("Map View");
  resize(900, 640);

  masks_ = new MaskCalculator(MaskChanceFunction(), this);
  connect(masks_, &MaskCalculator::Ready, this,
          [this](quint64 request, const std::shared_ptr<const GroupMasks>& masks) {
            MaskReady(request, masks);
          });

  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 0);

  auto* bar = new QHBoxLayout;
  cmdFit = MakeButton(central, "cmdFit", "Fit");
  cmdOneToOne = MakeButton(central, "cmdOneToOne", "1:1");
  chkLayerArea = MakeCheck(central, "chkLayerArea", "Area", true);
  chkLayerFeatures = MakeCheck(central, "chkLayerFeatures", "Features", true);
  chkLayerLocations = MakeCheck(central, "chkLayerLocations", "Locations", true);
  chkLayerCircles = MakeCheck(central, "chkLayerCircles", "Distance circles", true);
  chkLayerMask = MakeCheck(central, "chkLayerMask", "Mask", false);
  cmbMaskStage = new QComboBox(central);
  cmbMaskStage->setObjectName("cmbMaskStage");
  cmbMaskStage->addItem("All stages");
  for (const RestrictionKindInfo& kind : kRestrictionKinds) {
    cmbMaskStage->addItem(QString::fromLatin1(kind.StageTitle.data(),
                                              static_cast<qsizetype>(kind.StageTitle.size())));
  }
  cmdSaveImage = MakeButton(central, "cmdSaveImage", "Save Image...");
  for (QWidget* w : std::initializer_list<QWidget*>{cmdFit, cmdOneToOne, chkLayerArea,
                                                    chkLayerFeatures, chkLayerLocations,
                                                    chkLayerCircles, chkLayerMask, cmbMaskStage}) {
    bar->addWidget(w);
  }
  bar->addStretch(1);
  bar->addWidget(cmdSaveImage);
  layout->addLayout(bar);

  auto* splitter = new QSplitter(Qt::Horizontal, central);
  picMapView = new MapCanvas(profile_, splitter);
  auto* side = new QWidget(splitter);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  auto* legendTitle = new QLabel("Groups", side);
  lstLegend = new QListWidget(side);
  lstLegend->setObjectName("lstLegend");
  lblLegendNote = new QLabel(side);
  lblLegendNote->setObjectName("lblLegendNote");
  lblLegendNote->setWordWrap(true);
  lblLegendNote->hide();
  lblMaskCaption = new QLabel(side);
  lblMaskCaption->setObjectName("lblMaskCaption");
  lblMaskCaption->setWordWrap(true);
  picMaskScale = new ChanceScaleBar(side);
  sideLayout->addWidget(legendTitle);
  sideLayout->addWidget(lstLegend, 1);
  sideLayout->addWidget(lblLegendNote);
  sideLayout->addWidget(lblMaskCaption);
  sideLayout->addWidget(picMaskScale);
  splitter->addWidget(picMapView);
  splitter->addWidget(side);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setSizes({680, 200});
  layout->addWidget(splitter, 1);

  lblReadout = new QLabel(this);
  lblReadout->setObjectName("lblReadout");
  lblReadout->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(lblReadout, 1);

  connect(cmdFit, &QPushButton::clicked, picMapView, &MapCanvas::FitToWindow);
  connect(cmdOneToOne, &QPushButton::clicked, picMapView, &MapCanvas::ShowOneToOne);
  for (QCheckBox* box : {chkLayerArea, chkLayerFeatures, chkLayerLocations, chkLayerCircles}) {
    connect(box, &QCheckBox::toggled, this, &MapViewWindow::ApplyLayers);
  }
  connect(chkLayerMask, &QCheckBox::toggled, this, [this] {
    ApplyLayers();
    StartMask();
  });
  connect(cmbMaskStage, &QComboBox::currentIndexChanged, this, [this] { StartMask(); });
  connect(lstLegend, &QListWidget::itemChanged, this, &MapViewWindow::LegendChanged);
  connect(cmdSaveImage, &QPushButton::clicked, this, &MapViewWindow::SaveImageClicked);
  connect(picMapView, &MapCanvas::HoveredTile, this, [this](int row, int col) {
    hovered_ = {row, col};
    lblReadout->setText(ReadoutFor(row, col));
  });
  ApplyLayers();
  UpdateMaskCaption();
}

MapViewWindow::~MapViewWindow() { masks_->Cancel(); }

void MapViewWindow::ApplyLayers() {
  MapLayers layers;
  layers.Area = chkLayerArea->isChecked();
  layers.Features = chkLayerFeatures->isChecked();
  layers.Locations = chkLayerLocations->isChecked();
  layers.Circles = chkLayerCircles->isChecked();
  layers.Mask = chkLayerMask->isChecked();
  picMapView->SetLayers(layers);
  chkLayerMask->setEnabled(masks_->Available());
  cmbMaskStage->setEnabled(masks_->Available());
}

void MapViewWindow::RefreshTerrain() {
  terrainDirty_ = true;
  Schedule();
}

void MapViewWindow::RefreshArea() {
  areaDirty_ = true;
  maskDirty_ = true;
  Schedule();
}

void MapViewWindow::RefreshFeatures() {
  featuresDirty_ = true;
  Schedule();
}

void MapViewWindow::RefreshGroups() {
  featuresDirty_ = true;  // the legend names the groups
  Schedule();
}

void MapViewWindow::RefreshLocations() { RefreshRestrictions(); }

void MapViewWindow::RefreshRestrictions() {
  maskDirty_ = true;
  Schedule();
}

namespace {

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
  if (group == selectedGroup_ && EdgeFields(profile_, group) != edgeAtMask_) {
    RefreshRestrictions();
  }
}

void MapViewWindow::SetSelectedGroup(int group) {
  if (group == selectedGroup_) {
    return;
  }
  selectedGroup_ = group;
  picMapView->SetSelectedGroup(group);
  RefreshRestrictions();
}

void MapViewWindow::RefreshAll() {
  terrainDirty_ = areaDirty_ = featuresDirty_ = maskDirty_ = true;
  Schedule();
}

void MapViewWindow::Schedule() {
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
  if (terrainDirty_) {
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
  if (featuresDirty_) {
    const std::size_t placed = profile_.PlacedFeatures.size();
    picMapView->RebuildFeatures();
    RebuildLegend();
    featuresDirty_ = false;
    // Later groups are measured against the placed features.
    maskDirty_ = maskDirty_ || placed != featuresAtMask_;
  }
  picMapView->update();
  if (maskDirty_) {
    StartMask();
  }
}

void MapViewWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  const bool first = !shownOnce_;
  shownOnce_ = true;
  Flush();
  if (first) {
    picMapView->FitToWindow();
  }
}

void MapViewWindow::closeEvent(QCloseEvent* event) {
  masks_->Cancel();
  QMainWindow::closeEvent(event);
}

void MapViewWindow::RebuildLegend() {
  std::vector<std::int32_t> counts(profile_.Groups.size(), 0);
  for (const PlacedFeature& f : profile_.PlacedFeatures) {
    if (f.GroupIndex >= 0 && f.GroupIndex < profile_.GroupCount()) {
      ++counts[static_cast<std::size_t>(f.GroupIndex)];
    }
  }
  std::vector<bool> shown;
  shown.reserve(static_cast<std::size_t>(lstLegend->count()));
  for (int i = 0; i < lstLegend->count(); ++i) {
    shown.push_back(lstLegend->item(i)->checkState() == Qt::Checked);
  }
  rebuildingLegend_ = true;
  lstLegend->clear();
  for (std::size_t g = 0; g < profile_.Groups.size(); ++g) {
    const QString text = QString("%1 '%2' (%3)")
                             .arg(g)
                             .arg(QString::fromStdString(profile_.Groups[g].Name))
                             .arg(counts[g]);
    auto* item =
        new QListWidgetItem(Swatch(GroupColour(static_cast<std::int32_t>(g))), text, lstLegend);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(g < shown.size() && !shown[g] ? Qt::Unchecked : Qt::Checked);
  }
  rebuildingLegend_ = false;
  UpdateLegendNote();
  LegendChanged();
}

void MapViewWindow::LegendChanged() const {
  if (rebuildingLegend_) {
    return;
  }
  std::vector<bool> shown;
  shown.reserve(static_cast<std::size_t>(lstLegend->count()));
  for (int i = 0; i < lstLegend->count(); ++i) {
    shown.push_back(lstLegend->item(i)->checkState() == Qt::Checked);
  }
  picMapView->SetShownGroups(std::move(shown));
}

MapViewWindow::MaskStage MapViewWindow::SelectedStage() const {
  return static_cast<MaskStage>(std::max(cmbMaskStage->currentIndex(), 0));
}

void MapViewWindow::StartMask() {
  UpdateMaskCaption();
  if (!isVisible() || !masks_->Available()) {
    return;
  }
  // Computed with the layer off as well: the readout shows the stages.
  if (selectedGroup_ < 0 || selectedGroup_ >= profile_.GroupCount() || !MaskFits()) {
    masks_->Cancel();
    shownMasks_.reset();
    picMapView->SetMask(nullptr);
    maskDirty_ = false;
    return;
  }
  featuresAtMask_ = profile_.PlacedFeatures.size();
  edgeAtMask_ = EdgeFields(profile_, selectedGroup_);
  maskRequest_ = masks_->Start(profile_, selectedGroup_, StageBits(SelectedStage()));
  maskDirty_ = false;
}

void MapViewWindow::MaskReady(std::uint64_t request,
                              const std::shared_ptr<const GroupMasks>& masks) {
  if (request != maskRequest_ || !masks) {
    return;
  }
  shownMasks_ = masks;
  picMapView->SetMask(masks);
  if (hovered_) {
    lblReadout->setText(ReadoutFor(hovered_->first, hovered_->second));
  }
  emit MaskShown();
}

void MapViewWindow::UpdateLegendNote() {
  const bool placesNothing =
      !profile_.Groups.empty() &&
      std::all_of(profile_.Groups.begin(), profile_.Groups.end(), [](const Group& g) {
        return g.DensityType == DensityType::Amount ? g.DensityAmount <= 0 : g.DensityRatio <= 0;
      });
  lblLegendNote->setText(placesNothing ? "Every group's density is 0: a run places nothing."
                                       : QString());
  lblLegendNote->setVisible(placesNothing);
}

void MapViewWindow::UpdateMaskCaption() {
  if (!masks_->Available()) {
    lblMaskCaption->setText("Mask: not available");
    return;
  }
  if (selectedGroup_ < 0 || selectedGroup_ >= profile_.GroupCount()) {
    lblMaskCaption->setText("Mask: select a group in the main window");
    return;
  }
  if (!MaskFits()) {
    lblMaskCaption->setText(QString("Mask: the area of %1 x %2 tiles is too large to show")
                                .arg(profile_.Area.Width)
                                .arg(profile_.Area.Height));
    return;
  }
  lblMaskCaption->setText(MaskCaption(profile_, selectedGroup_, StageBits(SelectedStage())));
}

bool MapViewWindow::MaskFits() const {
  const PlacementArea& area = profile_.Area;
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

QString MapViewWindow::ReadoutFor(int row, int col) const {
  const MapExtent extent = picMapView->Extent();
  if (!picMapView->Drawable() || row < 0 || col < 0 || row >= extent.Height ||
      col >= extent.Width) {
    return {};
  }
  QStringList parts;
  parts << QString("Tile %1, %2").arg(row).arg(col);
  const PlacementArea& area = profile_.Area;
  const std::int64_t ai = std::int64_t{row} - area.OffsetTop;
  const std::int64_t aj = std::int64_t{col} - area.OffsetLeft;
  const bool inArea = ai >= 0 && aj >= 0 && ai < area.Height && aj < area.Width;
  parts << (inArea ? QString("area tile %1, %2").arg(ai).arg(aj) : QString("outside the area"));
  if (HasCell(profile_.Heightmap, row, col)) {
    parts << QString("height %1, slope %2")
                 .arg(TileHeight(profile_.Heightmap, row, col))
                 .arg(TileSlope(profile_.Heightmap, row, col));
  }
  if (inArea && shownMasks_ && shownMasks_->Group == selectedGroup_ &&
      shownMasks_->Area.Height == area.Height && shownMasks_->Area.Width == area.Width) {
    parts << StageReadout(profile_, *shownMasks_, static_cast<std::int32_t>(ai),
                          static_cast<std::int32_t>(aj));
  }
  const int feature = picMapView->FeatureAt(row, col);
  if (feature >= 0) {
    const PlacedFeature& f = picMapView->ShownFeature(feature);
    QString name = "(no name)";
    if (f.GroupIndex >= 0 && f.GroupIndex < profile_.GroupCount()) {
      const Group& g = profile_.Groups[static_cast<std::size_t>(f.GroupIndex)];
      if (f.FeatureIndex >= 0 && f.FeatureIndex < g.FeatureCount()) {
        name = QString::fromStdString(g.Features[static_cast<std::size_t>(f.FeatureIndex)]);
      }
      parts << QString("feature %1 of group %2 '%3'")
                   .arg(name)
                   .arg(f.GroupIndex)
                   .arg(QString::fromStdString(g.Name));
    }
  }
  return parts.join(" | ");
}

bool MapViewWindow::SaveImage(const QString& path, std::optional<int> wholeMapScale) {
  QImage image;
  if (wholeMapScale) {
    std::vector<bool> shown;
    shown.reserve(static_cast<std::size_t>(lstLegend->count()));
    for (int i = 0; i < lstLegend->count(); ++i) {
      shown.push_back(lstLegend->item(i)->checkState() == Qt::Checked);
    }
    PictureLayers layers;
    layers.Features = chkLayerFeatures->isChecked();
    layers.ShownGroups = &shown;
    if (chkLayerMask->isChecked()) {
      layers.Mask = picMapView->Mask();
    }
    const auto picture = RenderMapPicture(profile_, *wholeMapScale, layers);
    if (!picture) {
      return false;
    }
    image = QImage(picture->Bytes.data(), picture->Width, picture->Height,
                   static_cast<qsizetype>(picture->Width) * 3, QImage::Format_RGB888)
                .copy();
  } else {
    image = picMapView->grab().toImage();
  }
  return image.save(path, "PNG");
}

void MapViewWindow::SaveImageClicked() {
  QMessageBox ask(QMessageBox::Question, "Save Image",
                  "Save the picture as it is shown, or the whole map?", QMessageBox::Cancel, this);
  QPushButton* shown = ask.addButton("As Shown", QMessageBox::AcceptRole);
  QPushButton* whole = ask.addButton("Whole Map...", QMessageBox::AcceptRole);
  ask.exec();
  std::optional<int> scale;
  const MapExtent extent = picMapView->Extent();
  if (ask.clickedButton() == whole) {
    // The largest scale whose picture the renderer still makes.
    const double tiles = static_cast<double>(std::max<std::int64_t>(extent.Height, 1)) *
                         static_cast<double>(std::max<std::int64_t>(extent.Width, 1));
    const int largest = std::clamp(
        static_cast<int>(std::floor(std::sqrt(static_cast<double>(kMaxPicturePixels) / tiles))), 0,
        64);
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
  imageFolder_ = QFileInfo(path).absolutePath();
  if (!SaveImage(path, scale)) {
    QMessageBox::warning(this, "STMK", "The picture could not be saved to " + path + ".");
  }
}

}  // namespace stmk
