/*
 * Runs the render and weights commands against a profile loaded as the window would load it.
 * RunRender checks the group and the map size first, then reads the optional palette, map picture
 * and map features, computes the mask if one is asked for, and draws, encodes and writes a PNG.
 * RunWeights computes one group's chance and writes it as a PGM. Each helper reports its own
 * reason on the host and returns nothing or false, so the commands only turn that into an exit
 * status.
 */
#include "cli/RenderCommand.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliHost.h"
#include "cli/PictureFiles.h"
#include "cli/ProfileLoading.h"
#include "mapfiles/MapFeatures.h"
#include "mapfiles/MapPicture.h"
#include "mapfiles/Palette.h"
#include "model/FileSystem.h"
#include "placement/GroupChance.h"

namespace stmk::cli {

// For group 5 of a three-group profile this gives "there is no group 5: the profile has 3 groups
// (0 to 2)". With no groups the range in brackets is left out.
std::string GroupRangeText(const Profile& profile, std::int32_t group) {
  const std::int32_t n = profile.GroupCount();
  return "there is no group " + std::to_string(group) + ": the profile has " + std::to_string(n) +
         (n == 1 ? " group" : " groups") +
         (n > 0 ? " (0 to " + std::to_string(n - 1) + ")" : std::string());
}

namespace {

bool RequireGroup(const Profile& profile, std::int32_t group, CliHost& host) {
  // Negative indices fail here too, so a bad index never reaches ComputeGroupChance.
  if (group < 0 || group >= profile.GroupCount()) {
    host.Report(GroupRangeText(profile, group));
    return false;
  }
  return true;
}

/// The mask layer's chance per area tile, or nothing with the reason told.
std::optional<std::vector<float>> GroupChanceOrReport(const Profile& profile, std::int32_t group,
                                                      std::uint32_t stages, CliHost& host) {
  GroupChanceRequest request;
  request.Group = group;
  request.Stages = stages;
  try {
    auto chance = ComputeGroupChance(profile, request);
    // An empty result without an exception means the computation was stopped, not that the input
    // was bad.
    if (!chance) {
      host.Report("the mask computation was stopped; nothing was written");
    }
    return chance;
  } catch (const std::invalid_argument& e) {
    host.Report(std::string("cannot compute the mask of group ") + std::to_string(group) + ": " +
                e.what());
    return std::nullopt;
  }
}

/// The map picture's palette: the one given, else the first found; nothing
/// with the reason told, and the exit status in `status`.
std::optional<PaletteColours> PaletteOrReport(const RenderOptions& options, CliHost& host,
                                              int& status) {
  // Every failure is ExitFailed, except when no palette is found at all, which is ExitUsage
  // because the user must add --palette.
  status = ExitFailed;
  std::string path = options.PalettePath;
  if (path.empty()) {
    const PaletteSearch search = FindPalette(host.Files(), ProgramFolder(), options.MapPicturePath);
    if (search.Found.empty()) {
      std::string looked;
      for (std::size_t i = 0; i < search.Looked.size(); ++i) {
        // If Looked is {a, b, c}, the text is "a, b and c"; two entries give "a and b", and one
        // gives just "a".
        looked += (i == 0 ? "" : i + 1 == search.Looked.size() ? " and " : ", ") + search.Looked[i];
      }
      host.Report("no palette for the map picture: looked for " + looked +
                  "; give one with --palette FILE. Nothing was written");
      status = ExitUsage;
      return std::nullopt;
    }
    path = search.Found;
  } else if (!host.RequireFile(path, "the palette")) {
    return std::nullopt;
  }
  const PaletteResult read = ReadPaletteFile(host.Files(), path);
  // NotPalette gets its own wording; every other status that is not Read is a read failure.
  if (read.Status == PaletteStatus::NotPalette) {
    host.Report(path + " is not a palette: " + read.Details);
    return std::nullopt;
  }
  if (read.Status != PaletteStatus::Read) {
    host.Report("cannot read the palette " + path + ": " + read.Details);
    return std::nullopt;
  }
  return read.Colours;
}

/// A map read whole for its features and its picture, or nothing with the
/// reason told.
std::optional<MapFeaturesResult> ReadMapOrReport(const std::string& path, std::string_view use,
                                                 CliHost& host) {
  if (!host.RequireFile(path, "the map")) {
    return std::nullopt;
  }
  MapFeaturesResult read = ReadMapFeaturesFile(host.Files(), path);
  if (read.Status != MapFeaturesStatus::Read) {
    // The details are appended only when the reader gave some.
    host.Report("cannot take the " + std::string(use) + " from " + path +
                (read.Details.empty() ? std::string() : ": " + read.Details));
    return std::nullopt;
  }
  return read;
}

bool WriteOutput(CliHost& host, const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::string error;
  // The reason is appended only when WriteFileSafely filled it in.
  if (!WriteFileSafely(host.Files(), path, bytes, error)) {
    host.Report("cannot write " + path + (error.empty() ? "" : ": " + error));
    return false;
  }
  return true;
}

}  // namespace

int RunRender(const RenderOptions& options, CliHost& host) {
  const auto loaded = LoadProfile(options.ProfilePath, host);
  // LoadProfile has already told the host why.
  if (!loaded) {
    return ExitFailed;
  }
  const Profile& profile = loaded->Content;
  // The group is checked only when one was given.
  if (options.Group && !RequireGroup(profile, *options.Group, host)) {
    return ExitFailed;
  }

  // Checked before any mask is computed: a map too large to draw is refused
  // at once, whatever its restrictions.
  const MapExtent extent = MapExtentOf(profile);
  if (!IsDrawable(extent)) {
    host.Report("a map of " + std::to_string(extent.Width) + " x " + std::to_string(extent.Height) +
                " tiles cannot be drawn (at most " + std::to_string(kMaxDrawableSide) +
                " tiles a side)");
    return ExitFailed;
  }

  PictureLayers layers;
  // Features are drawn for Features and Both, and left out only for a mask-only picture.
  layers.Features = options.Layer != RenderLayer::Mask;
  layers.OnlyGroup = options.Group;
  // The palette first: without one nothing is read.
  std::optional<PaletteColours> palette;
  // The palette is read before the map, so a missing palette ends the run before any map file is
  // opened. Its status, ExitUsage or ExitFailed, is passed on as it is.
  if (!options.MapPicturePath.empty()) {
    int status = ExitFailed;
    palette = PaletteOrReport(options, host, status);
    if (!palette) {
      return status;
    }
  }
  std::optional<MapFeaturesResult> pictureMap;
  if (!options.MapPicturePath.empty()) {
    pictureMap = ReadMapOrReport(options.MapPicturePath, "map picture", host);
    if (!pictureMap) {
      return ExitFailed;
    }
    // Unknown tile indices do not fail the run; the host is only told how many there are.
    if (pictureMap->Picture.BadTileIndices > 0) {
      host.Note(std::to_string(pictureMap->Picture.BadTileIndices) + " tile indices of " +
                options.MapPicturePath +
                " name no tile graphic; their tiles are drawn in magenta and black squares");
    }
    // layers holds raw pointers into pictureMap and palette, so both must stay alive and unchanged
    // until RenderMapPicture returns.
    layers.MapPicture = &pictureMap->Picture;
    layers.Palette = &*palette;
  }
  std::vector<MapFeature> mapFeatures;
  if (!options.MapFeaturesPath.empty()) {
    // The paths are compared as strings, so the same file named two ways is read twice. Moving
    // Features out leaves Picture, which layers points to, in place.
    if (pictureMap && options.MapFeaturesPath == options.MapPicturePath) {
      mapFeatures = std::move(pictureMap->Features);  // one read gives both
    } else {
      auto read = ReadMapOrReport(options.MapFeaturesPath, "map features", host);
      if (!read) {
        return ExitFailed;
      }
      mapFeatures = std::move(read->Features);
    }
    layers.MapFeatures = &mapFeatures;
  }
  std::optional<std::vector<float>> mask;
  // The mask is computed for Mask and Both with every chance stage.
  if (options.Layer != RenderLayer::Features) {
    mask = GroupChanceOrReport(profile, *options.Group, ChanceAll, host);
    if (!mask) {
      return ExitFailed;
    }
    // The pointer into mask stays valid because mask lives until the end of the function.
    layers.Mask = &*mask;
  }

  const auto picture = RenderMapPicture(profile, options.Scale, layers);
  if (!picture) {
    // An empty picture is blamed on a missing heightmap and area when either side of the extent is
    // not positive, and otherwise on the scale making it too large.
    host.Report(extent.Height <= 0 || extent.Width <= 0
                    ? std::string("the profile has neither a heightmap nor an area to draw")
                    : "a picture of " + std::to_string(extent.Width) + " x " +
                          std::to_string(extent.Height) + " tiles at scale " +
                          std::to_string(options.Scale) + " is too large");
    return ExitFailed;
  }
  const auto png = EncodePng(*picture);
  if (!png) {
    host.Report("cannot write " + options.OutputPath + ": the picture could not be encoded");
    return ExitFailed;
  }
  // Nothing is written unless every step before it succeeded.
  return WriteOutput(host, options.OutputPath, *png) ? ExitDone : ExitFailed;
}

int RunWeights(const WeightsOptions& options, CliHost& host) {
  const auto loaded = LoadProfile(options.ProfilePath, host);
  if (!loaded) {
    return ExitFailed;
  }
  const Profile& profile = loaded->Content;
  // Unlike render, weights always has a group, so it is always checked.
  if (!RequireGroup(profile, options.Group, host)) {
    return ExitFailed;
  }
  const auto chance = GroupChanceOrReport(profile, options.Group, options.Stages, host);
  if (!chance) {
    return ExitFailed;
  }
  // The image takes its width and height from the profile's area, because the chance holds one
  // value per area tile.
  const auto pgm = EncodeChancePgm(profile.Area.Width, profile.Area.Height, *chance);
  return WriteOutput(host, options.OutputPath, pgm) ? ExitDone : ExitFailed;
}

}  // namespace stmk::cli
