/*
 * Keeps a map's picture, its palette and the layer drawn from both in step. SetMap stores the map
 * and, unless the user picked a palette, searches for one and reads it. PickPalette reads the
 * user's file and, on success, marks it picked so later maps keep it. Both end in Rebuild, which
 * builds a layer only when a map and a palette path are both set. PaletteText turns the same state
 * into the side panel's sentence.
 */
#include "ui/mapview/MapPictureSource.h"

#include <QDir>
#include <QStringList>
#include <atomic>
#include <utility>

#include "model/FileSystem.h"

namespace stmk {

namespace {

QString Native(const std::string& path) {
  return QDir::toNativeSeparators(QString::fromStdString(path));
}

}  // namespace

void MapPictureSource::SetMap(const std::string& path, TntPicture picture, FileSystem& files,
                              const std::string& programFolder) {
  map_ = std::make_shared<const TntPicture>(std::move(picture));
  mapPath_ = path;
  programFolder_ = programFolder;
  if (!picked_) {
    const PaletteSearch search = FindPalette(files, programFolder, path);
    looked_ = search.Looked;
    // Cleared first, so a search that finds nothing, or a found file that fails to read, leaves no
    // palette path and Rebuild builds no layer.
    palettePath_.clear();
    if (!search.Found.empty()) {
      const PaletteResult read = ReadPaletteFile(files, search.Found);
      if (read.Status == PaletteStatus::Read) {
        palette_ = read.Colours;
        palettePath_ = search.Found;
      }
    }
  }
  Rebuild();
}

PaletteResult MapPictureSource::PickPalette(FileSystem& files, const std::string& path) {
  PaletteResult read = ReadPaletteFile(files, path);
  if (read.Status == PaletteStatus::Read) {
    palette_ = read.Colours;
    palettePath_ = path;
    picked_ = true;
    Rebuild();
  }
  return read;
}

void MapPictureSource::Rebuild() {
  layer_.reset();
  if (map_ && !palettePath_.empty()) {
    const std::atomic<bool> running{false};
    layer_ = MapPictureLayer::Build(map_, palette_, running);
  }
}

std::int64_t MapPictureSource::BadTileIndices() const { return map_ ? map_->BadTileIndices : 0; }

QString MapPictureSource::PaletteText() const {
  if (!palettePath_.empty()) {
    const QString how = picked_ ? QString("chosen") : QString("found");
    return QString("Palette (%1): %2").arg(how, QString::fromStdString(FileNameOf(palettePath_)));
  }
  if (!map_) {
    return "Palette: read a map with \"Show Map...\"; palette.pal is looked for in the "
           "program's folder, then beside the map";
  }
  QStringList places;
  for (const std::string& place : looked_) {
    places << Native(place);
  }
  return QString("No palette: looked for %1. Choose one with \"Palette...\"")
      .arg(places.join(" and "));
}

}  // namespace stmk
