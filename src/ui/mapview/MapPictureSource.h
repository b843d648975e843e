#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "mapfiles/Palette.h"
#include "mapfiles/TntPicture.h"
#include "ui/mapview/MapPictureLayer.h"

namespace stmk {

class FileSystem;

/// Where the map view's own picture of the map comes from, without a
/// widget: the map last read with "Show Map...", the palette, and the layer
/// the canvas draws from both. The palette is the one the user picked with
/// "Palette..." when there is one; otherwise palette.pal in the program's
/// folder, else beside the map. Nothing is stored between runs.
class MapPictureSource {
 public:
  /// The map read with "Show Map..."; a palette is looked for again unless
  /// one was picked, and the layer is built when there is one.
  void SetMap(const std::string& path, TntPicture picture, FileSystem& files,
              const std::string& programFolder);
  /// The palette the user picked. A file that is no palette changes
  /// nothing; the result says why.
  PaletteResult PickPalette(FileSystem& files, const std::string& path);

  /// The layer to draw (null: no map read yet, or no palette).
  [[nodiscard]] const std::shared_ptr<const MapPictureLayer>& Layer() const { return layer_; }
  [[nodiscard]] bool HasMap() const { return map_ != nullptr; }
  [[nodiscard]] const std::string& MapPath() const { return mapPath_; }
  [[nodiscard]] const std::string& PalettePath() const { return palettePath_; }
  [[nodiscard]] std::int64_t BadTileIndices() const;
  /// What the view says about its palette: which one it uses and why, or
  /// where it looked.
  [[nodiscard]] QString PaletteText() const;

 private:
  void Rebuild();

  std::shared_ptr<const TntPicture> map_;
  std::string mapPath_;
  PaletteColours palette_{};
  std::string palettePath_;  ///< empty: none
  bool picked_ = false;      ///< chosen with "Palette..."
  std::vector<std::string> looked_;
  std::string programFolder_;
  std::shared_ptr<const MapPictureLayer> layer_;
};

}  // namespace stmk
