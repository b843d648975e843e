// "Load..." and "Unload" of the heightmap.

#include <string>
#include <vector>

#include "mapfiles/MapFileOperations.h"
#include "mapfiles/TntMap.h"
#include "model/FileSystem.h"
#include "model/Host.h"

namespace stmk {

bool LoadHeightmapFromFile(Profile& profile, Host& host, const std::string& path,
                           std::string& error) {
  std::vector<std::uint8_t> bytes;
  TntHeights heights;
  if (!host.Files().ReadAll(path, bytes, error) || !ReadTntHeights(bytes, heights, error)) {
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
  host.RefreshMainWindow();
  return true;
}

bool LoadHeightmap(Profile& profile, Host& host) {
  FileDialogRequest request;
  request.Save = false;
  request.DefaultExtension = "tnt";
  request.Filter = "TNT Files (*.tnt)|*.tnt";
  request.InitialFolder = host.ProgramFolder();
  const std::optional<ChosenFile> chosen = host.ChooseFile(request);
  if (!chosen || chosen->Path.empty()) return false;
  std::string error;
  if (!LoadHeightmapFromFile(profile, host, chosen->Path, error)) {
    // The reason is a sentence of its own on the second line.
    if (!error.empty() && error[0] >= 'a' && error[0] <= 'z') {
      error[0] = static_cast<char>(error[0] - 'a' + 'A');
    }
    host.ShowMessage("The heightmap could not be loaded from the selected file.\n" + error, "STMK",
                     MessageIcon::Error, MessageButtons::Ok);
    return false;
  }
  return true;
}

void UnloadHeightmap(Profile& profile, Host& host) {
  profile.Heightmap.Loaded = 0;
  profile.Heightmap.Height = 0;
  profile.Heightmap.Width = 0;
  profile.Heightmap.Cells.clear();
  host.RefreshMainWindow();
}

}  // namespace stmk
