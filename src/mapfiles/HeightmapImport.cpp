// "Load..." and "Unload" of the heightmap.

#include <memory>
#include <string>

#include "mapfiles/MapFileOperations.h"
#include "mapfiles/TntMap.h"
#include "model/FileSystem.h"

namespace stmk {

bool LoadHeightmapFromFile(Profile& profile, FileSystem& files, const std::string& path,
                           std::string& error) {
  TntHeights heights;
  const std::unique_ptr<FileReader> file = files.OpenForReading(path, error);
  if (file == nullptr || !ReadTntHeights(*file, heights, error)) {
    return false;
  }
  profile.Heightmap.Height = heights.Height;
  profile.Heightmap.Width = heights.Width;
  profile.Heightmap.Cells = std::move(heights.Cells);
  profile.Heightmap.Loaded = 1;
  // The area becomes the whole map, whatever it was.
  profile.Area.UseHeightmap = 1;
  profile.Area.Height = profile.Heightmap.Height;
  profile.Area.Width = profile.Heightmap.Width;
  profile.Area.OffsetTop = 0;
  profile.Area.OffsetLeft = 0;
  return true;
}

void UnloadHeightmap(Profile& profile) {
  profile.Heightmap.Loaded = 0;
  profile.Heightmap.Height = 0;
  profile.Heightmap.Width = 0;
  profile.Heightmap.Cells.clear();
}

}  // namespace stmk
