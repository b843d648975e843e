#include "cli/RenderCommand.h"

#include <string>

#include "cli/CliCommands.h"
#include "cli/CliHost.h"
#include "cli/PictureFiles.h"
#include "cli/ProfileLoading.h"
#include "mapfiles/MapPicture.h"
#include "model/FileSystem.h"

namespace stmk::cli {

std::string GroupRangeText(const Profile& profile, std::int32_t group) {
  const std::int32_t n = profile.GroupCount();
  return "there is no group " + std::to_string(group) + ": the profile has " + std::to_string(n) +
         (n == 1 ? " group" : " groups") +
         (n > 0 ? " (0 to " + std::to_string(n - 1) + ")" : std::string());
}

int RunRender(const RenderOptions& options, CliHost& host) {
  const auto loaded = LoadProfile(options.ProfilePath, host);
  if (!loaded) {
    return ExitFailed;
  }
  const Profile& profile = loaded->Content;
  if (options.Group && (*options.Group < 0 || *options.Group >= profile.GroupCount())) {
    host.Report(GroupRangeText(profile, *options.Group));
    return ExitFailed;
  }

  PictureLayers layers;
  layers.Features = options.Layer != RenderLayer::Mask;
  layers.OnlyGroup = options.Group;

  const auto picture = RenderMapPicture(profile, options.Scale, layers);
  if (!picture) {
    const MapExtent extent = MapExtentOf(profile);
    host.Report(extent.Height <= 0 || extent.Width <= 0
                    ? std::string("the profile has neither a heightmap nor an area to draw")
                    : "a picture of " + std::to_string(extent.Width) + " x " +
                          std::to_string(extent.Height) + " tiles at scale " +
                          std::to_string(options.Scale) + " is too large");
    return ExitFailed;
  }
  const auto png = EncodePng(*picture);
  std::string error = "the picture could not be encoded";
  if (!png || !WriteFileSafely(host.Files(), options.OutputPath, *png, error)) {
    host.Report("cannot write " + options.OutputPath + (error.empty() ? "" : ": " + error));
    return ExitFailed;
  }
  return ExitDone;
}

}  // namespace stmk::cli
