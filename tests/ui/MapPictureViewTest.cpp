// The map's own picture in the map view: read with "Show Map...", its
// palette found, picked or missing, the base layer switch (key G), the
// mask's opacity over it, its levels against the core's picture, and Save
// Image of the whole map.

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QStandardItemModel>
#include <filesystem>

#include "MainWindowFixture.h"
#include "mapfiles/MapPicture.h"
#include "mapfiles/TntPicture.h"
#include "support/GeneratedMap.h"
#include "support/PaletteFiles.h"
#include "support/TestFiles.h"
#include "support/TntBuilder.h"
#include "ui/ProfileDocument.h"
#include "ui/mapview/MapCanvas.h"
#include "ui/mapview/MapPictureLayer.h"
#include "ui/mapview/MapViewWindow.h"
#include "ui/mapview/MaskCalculator.h"

namespace stmk::test {
namespace {

constexpr std::int32_t kWidth = 48;
constexpr std::int32_t kHeight = 32;

struct MapPictureViewTest : MainWindowFixture {
  MapViewWindow* view() { return window->frmMapView; }
  MapCanvas* canvas() { return window->frmMapView->picMapView; }

  void SetUp() override {
    MainWindowFixture::SetUp();
    map = GeneratedMap(kWidth, kHeight);
    WriteBytes(folder.Path() / "map.tnt", LayOut(map));
    TntMap copy = map;
    picture = TakePicture(copy);
    Profile& p = profile();
    p.Heightmap.Loaded = 1;
    p.Heightmap.Height = kHeight;
    p.Heightmap.Width = kWidth;
    for (std::size_t i = 0; i < map.Attributes.size() / 4; ++i) {
      p.Heightmap.Cells.push_back(map.Attributes[4 * i]);
    }
    p.Area = {kHeight, kWidth, 0, 0, 1};
    window->RefreshMainWindow();
    window->mnuViewMapView->trigger();
    view()->resize(900, 640);
    QApplication::processEvents();
    canvas()->WaitForTerrain();
  }

  bool PictureChoosable() {
    const auto* model = qobject_cast<const QStandardItemModel*>(view()->cmbBaseLayer->model());
    return model->item(1)->isEnabled();
  }

  /// The canvas at `scale` screen pixels a tile with tile (0, 0) at its
  /// top-left corner.
  QImage Shown(double scale) {
    canvas()->ZoomAbout(scale / canvas()->Scale(), QPointF(0, 0));
    canvas()->PanBy(canvas()->Origin() * canvas()->Scale());
    return canvas()->grab().toImage();
  }

  /// The core's picture of the map at `scale` pixels a tile.
  std::vector<std::uint32_t> Core(std::int32_t scale) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(kWidth * scale * kHeight * scale));
    DrawTntPicture(picture, GeneratedPalette(), scale, 0, 0, kHeight, kWidth, 0, out.data(),
                   kWidth * scale);
    return out;
  }

  TempFolder folder;
  TntMap map;
  TntPicture picture;
};

TEST_F(MapPictureViewTest, ShowMapReadsThePictureAndSaysWhichPaletteItUsesOrWhereItLooked) {
  EXPECT_EQ(view()->cmdMapFeatures->text(), "Show Map...");
  EXPECT_EQ(view()->cmdPalette->text(), "Palette...");
  EXPECT_EQ(view()->cmbBaseLayer->itemText(0), "Heights");
  EXPECT_EQ(view()->cmbBaseLayer->itemText(1), "Map picture");
  EXPECT_FALSE(PictureChoosable());

  // No palette anywhere: the features are shown, the picture cannot be.
  std::string error;
  ASSERT_TRUE(view()->ShowMapFeaturesFrom(QString::fromStdString(folder.File("map.tnt")), error));
  EXPECT_TRUE(view()->chkLayerMapFeatures->isChecked());
  EXPECT_EQ(canvas()->MapFeatureCount(), 2U);
  EXPECT_FALSE(PictureChoosable());
  EXPECT_EQ(view()->cmbBaseLayer->currentIndex(), 0);
  const QString beside =
      QDir::toNativeSeparators(QString::fromStdString(folder.File("palette.pal")));
  EXPECT_TRUE(view()->lblPalette->text().startsWith("No palette: looked for "));
  EXPECT_TRUE(view()->lblPalette->text().contains(" and " + beside + ". Choose one with"))
      << view()->lblPalette->text().toStdString();

  // A file that is no palette is refused with its reason.
  WriteBytes(folder.Path() / "three.pal", {1, 2, 3});
  QString refusal;
  EXPECT_FALSE(view()->PickPalette(QString::fromStdString(folder.File("three.pal")), refusal));
  EXPECT_EQ(
      refusal.toStdString(),
      folder.File("three.pal") +
          " is not a palette: 3 bytes, not 768 or 1024, and no JASC-PAL, RIFF or GIMP header");
  EXPECT_FALSE(PictureChoosable());

  // One beside the map is found when the map is read again, and shown.
  WriteBytes(folder.Path() / "palette.pal", RawPalette(GeneratedPalette(), true));
  ASSERT_TRUE(view()->ShowMapFeaturesFrom(QString::fromStdString(folder.File("map.tnt")), error));
  EXPECT_TRUE(PictureChoosable());
  EXPECT_EQ(view()->cmbBaseLayer->currentIndex(), 1);
  EXPECT_EQ(view()->lblPalette->text(), "Palette (found): palette.pal");
  EXPECT_EQ(view()->lblPalette->toolTip(), beside);

  // A palette picked wins from then on.
  WriteText(folder.Path() / "grey.gpl", GimpText(DistinctColours()));
  ASSERT_TRUE(view()->PickPalette(QString::fromStdString(folder.File("grey.gpl")), refusal));
  EXPECT_TRUE(view()->lblPalette->text().startsWith("Palette (chosen): "));
  ASSERT_TRUE(view()->ShowMapFeaturesFrom(QString::fromStdString(folder.File("map.tnt")), error));
  EXPECT_EQ(view()->PictureSource().PalettePath(), folder.File("grey.gpl"));
}

TEST_F(MapPictureViewTest, TheBaseLayerSwitchesWithGAndTheMaskLiesOverItAtItsOpacity) {
  WriteText(folder.Path() / "palette.pal", JascText(GeneratedPalette()));
  std::string error;
  ASSERT_TRUE(view()->ShowMapFeaturesFrom(QString::fromStdString(folder.File("map.tnt")), error));
  view()->chkLayerMapFeatures->setChecked(false);
  view()->chkLayerArea->setChecked(false);
  ASSERT_EQ(view()->cmbBaseLayer->currentIndex(), 1);

  // At 16 pixels a tile the screen shows the map pixel for pixel.
  const std::vector<std::uint32_t> exact = Core(16);
  QImage shown = Shown(16);
  const auto expectExact = [&](const QImage& image) {
    for (int y = 0; y < image.height() && y < kHeight * 16; y += 7) {
      for (int x = 0; x < image.width() && x < kWidth * 16; x += 5) {
        ASSERT_EQ(image.pixel(x, y), exact[static_cast<std::size_t>(y * kWidth * 16 + x)])
            << x << ", " << y;
      }
    }
  };
  expectExact(shown);

  // G, typed into the view, switches to the heights and back.
  canvas()->setFocus();
  QTest::keyClick(canvas(), Qt::Key_G);
  EXPECT_EQ(view()->cmbBaseLayer->currentIndex(), 0);
  shown = canvas()->grab().toImage();
  EXPECT_EQ(shown.pixel(8 + 5 * 16, 8 + 3 * 16), ShadeTile(profile().Heightmap, 3, 5));
  QTest::keyClick(canvas(), Qt::Key_G);
  EXPECT_EQ(view()->cmbBaseLayer->currentIndex(), 1);
  expectExact(canvas()->grab().toImage());

  // The mask of a group that may use every tile (chance 1) over the picture.
  AddGroupNamed("Trees");
  view()->SetSelectedGroup(0);
  view()->chkLayerMask->setChecked(true);
  for (int i = 0; i < 400 && !(view()->ShownMasks() && view()->ShownMasks()->StagesDone); ++i) {
    QTest::qWait(10);
  }
  ASSERT_TRUE(view()->ShownMasks());
  const QPoint at(8 + 20 * 16, 8 + 10 * 16);
  const std::uint32_t ground = exact[static_cast<std::size_t>(at.y() * kWidth * 16 + at.x())];
  const auto near = [](QRgb a, std::uint32_t b) {
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
           std::abs(qBlue(a) - qBlue(b)) <= 1;
  };
  for (const int percent : {0, 30, 65, 100}) {
    view()->sldMaskOpacity->setValue(percent);
    EXPECT_EQ(view()->lblMaskOpacity->text(), QString("Mask opacity %1 %").arg(percent));
    const QRgb pixel = canvas()->grab().toImage().pixel(at);
    EXPECT_TRUE(near(pixel, BlendColour(ground, ChanceColour(1.0F), percent / 100.0)))
        << percent << ": " << std::hex << pixel;
  }
}

TEST_F(MapPictureViewTest, EveryZoomLevelIsTheCoresPictureAndSaveImageDrawsItUnderTheLayers) {
  const std::atomic<bool> running{false};
  const auto layer = MapPictureLayer::Build(std::make_shared<const TntPicture>(picture),
                                            GeneratedPalette(), running);
  ASSERT_TRUE(layer);
  // Level 0 of the pyramid is the picture at one pixel a tile.
  const std::vector<std::uint32_t> one = Core(1);
  const QImage& means = layer->Means().Level(0);
  for (std::int32_t r = 0; r < kHeight; ++r) {
    for (std::int32_t c = 0; c < kWidth; ++c) {
      ASSERT_EQ(means.pixel(c, r), one[static_cast<std::size_t>(r * kWidth + c)]) << r << ", " << c;
    }
  }
  // Drawn at 2, 4, 8 and 16 screen pixels a tile: the core's picture at that scale.
  for (const std::int32_t scale : {2, 4, 8, 16}) {
    SCOPED_TRACE(scale);
    EXPECT_EQ(MapPictureLayer::DrawnScale(scale), scale);
    QImage screen(kWidth * scale, kHeight * scale, QImage::Format_RGB32);
    QPainter painter(&screen);
    layer->Draw(painter, QPointF(0, 0), scale, QRectF(0, 0, kWidth, kHeight));
    painter.end();
    const std::vector<std::uint32_t> core = Core(scale);
    for (int y = 0; y < screen.height(); ++y) {
      for (int x = 0; x < screen.width(); ++x) {
        ASSERT_EQ(screen.pixel(x, y), core[static_cast<std::size_t>(y * screen.width() + x)])
            << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(MapPictureLayer::DrawnScale(1.9), 0);
  EXPECT_EQ(MapPictureLayer::DrawnScale(7.9), 4);
  EXPECT_EQ(MapPictureLayer::DrawnScale(64), 16);

  // Save Image of the whole map: the picture under the placed feature.
  WriteText(folder.Path() / "palette.pal", JascText(GeneratedPalette()));
  std::string error;
  ASSERT_TRUE(view()->ShowMapFeaturesFrom(QString::fromStdString(folder.File("map.tnt")), error));
  view()->chkLayerMapFeatures->setChecked(false);
  view()->chkLayerArea->setChecked(false);
  AddGroupNamed("Trees");
  profile().PlacedFeatures = {{0, 0, 5, 7}};
  window->document().AnnouncePlacedFeatures();
  QApplication::processEvents();
  ASSERT_EQ(profile().GroupCount(), 1);
  ASSERT_EQ(window->document().profile().PlacedFeatures.size(), 1U);
  // A group added after the map was read is shown (the map's own entry
  // stood at its place in the legend).
  ASSERT_EQ(view()->lstLegend->item(0)->checkState(), Qt::Checked);
  const std::string saved = folder.File("whole.png");
  ASSERT_TRUE(view()->SaveImage(QString::fromStdString(saved), 4));
  const QImage image(QString::fromStdString(saved));
  ASSERT_EQ(image.size(), QSize(kWidth * 4, kHeight * 4));
  const std::vector<std::uint32_t> four = Core(4);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const bool feature = y / 4 == 5 && x / 4 == 7;
      const std::uint32_t expected =
          feature ? GroupColour(0) : four[static_cast<std::size_t>(y * image.width() + x)];
      ASSERT_EQ(image.pixel(x, y), expected) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace stmk::test
