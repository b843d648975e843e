#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mapfiles/MapFeatures.h"
#include "mapfiles/Palette.h"
#include "mapfiles/TntPicture.h"
#include "model/Profile.h"

namespace stmk {

/// Map tiles a picture of the profile covers: from (0, 0) to the farther of
/// the heightmap's extent and the placement area's far corner. In 64 bits:
/// an area's offset and size may each reach the 32-bit limit.
struct MapExtent {
  std::int64_t Height = 0;
  std::int64_t Width = 0;
};
MapExtent MapExtentOf(const Profile& profile);

/// Largest side, in tiles, of a map that can be drawn: map positions are
/// 16-bit (a placed feature's tile) and every layer is addressed by them.
inline constexpr std::int64_t kMaxDrawableSide = 32768;
/// Whether the extent can be drawn at all (empty or within kMaxDrawableSide).
bool IsDrawable(MapExtent extent);

/// Colours are 0xAARRGGBB.
using Rgb = std::uint32_t;

/// The colour of a group's features: a fixed palette, repeated after its end.
Rgb GroupColour(std::int32_t group);
/// Colour of a chance p in [0, 1] on the mask ramp (dark violet at 0 through
/// teal to yellow at 1).
Rgb ChanceColour(float p);
/// Share of the mask colour where the mask layer covers the map.
inline constexpr double kMaskOpacity = 0.65;
/// Share of a group's colour on a tile where a preview run would place one
/// of its features.
inline constexpr double kPreviewOpacity = 0.5;
/// `over` laid on `under` with the given share.
Rgb BlendColour(Rgb under, Rgb over, double share);
/// Colour of a map tile the heightmap does not cover.
inline constexpr Rgb kNoHeightColour = 0xFF3C3F46;
/// Colour of a feature that already stands on the TNT map: a pure green
/// that the grey shading never takes and no group's colour comes near.
inline constexpr Rgb kMapFeatureColour = 0xFF00FF00;
/// Colour of the placement area's outline (no group takes it).
inline constexpr Rgb kAreaColour = 0xFF00FFFF;
/// A location's marker: a dot of this colour in a ring of kLocationRingColour.
inline constexpr Rgb kLocationColour = 0xFFFFFFFF;
inline constexpr Rgb kLocationRingColour = 0xFF000000;
/// Colours of a group's distance circles around a location: the minimum
/// distance and the maximum.
inline constexpr Rgb kCircleMinColour = 0xFFFF5A3C;
inline constexpr Rgb kCircleMaxColour = 0xFF50AAFF;

/// One colour per map tile, row-major over MapExtentOf: the tile's height as
/// a gray level, lit from the upper left by its neighbours' heights (hill
/// shading); tiles outside the heightmap get kNoHeightColour.
std::vector<Rgb> ShadeTiles(const Profile& profile, MapExtent extent);

/// The shaded colour of one tile (the same as ShadeTiles gives).
Rgb ShadeTile(const Heightmap& map, std::int32_t row, std::int32_t col);

/// A point in the placement area's pixels, where area tile (i, j) stands at
/// pixel (16·i, 16·j): a location's source point as LocationPoint
/// (placement/MapGeometry.h) measures it.
struct AreaPixel {
  std::int64_t Y = 0;
  std::int64_t X = 0;
};

/// Which layers a picture of the map carries above its base.
struct PictureLayers {
  /// The base: the TNT map's own picture through `Palette` when both are set
  /// (cells beyond it in kNoHeightColour), else the shaded heights.
  const TntPicture* MapPicture = nullptr;
  const PaletteColours* Palette = nullptr;
  /// Share of the mask colour over the base.
  double MaskOpacity = kMaskOpacity;
  bool Features = true;
  /// Chance per area tile (Area.Width × Area.Height, row-major); drawn over
  /// the area's tiles when set.
  const std::vector<float>* Mask = nullptr;
  /// Only this group's features when set.
  std::optional<std::int32_t> OnlyGroup;
  /// Per group whether its features are drawn, when set; later groups are.
  const std::vector<bool>* ShownGroups = nullptr;
  /// The colour of each group by list position, when set (groups beyond it
  /// take GroupColour).
  const std::vector<Rgb>* GroupColours = nullptr;
  /// Features a preview run would place, each tile blended with its group's
  /// colour at kPreviewOpacity above the placed features, when set.
  const std::vector<PlacedFeature>* PreviewFeatures = nullptr;
  /// The features already on a TNT map (ReadMapFeatures), each tile in
  /// kMapFeatureColour under the placed features, when set.
  const std::vector<MapFeature>* MapFeatures = nullptr;
  /// The placement area's outline in kAreaColour: the outermost pixels of its
  /// outermost tiles.
  bool Area = false;
  /// The source point of each of the profile's locations, in their order
  /// (LocationPoint of each); the two layers below are drawn around them.
  /// Locations past the end of the list are not drawn.
  const std::vector<AreaPixel>* LocationPoints = nullptr;
  /// Each location as a dot of kLocationColour in a ring of
  /// kLocationRingColour, 9 pixels across at every scale, centred where the
  /// Map View centres it: its point in tiles plus half a tile each way (the
  /// centre of its tile when the terrain does not lift it).
  bool Locations = false;
  /// This group's distance circles around the locations: each minimum and
  /// maximum distance it uses as a circle 1.5 pixels wide in kCircleMinColour
  /// or kCircleMaxColour, and where a fade inset is set the other edge of its
  /// fade band (minimum + inset, maximum − inset) as a dashed circle of the
  /// same colour.
  std::optional<std::int32_t> CirclesOfGroup;
};

/// An RGB picture, row after row, three bytes a pixel.
struct RgbPicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Bytes;
};

/// Largest picture the renderer makes, in pixels.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 28;

/// The map at S × S pixels a tile: tile (y, x) is the pixel block starting
/// at (y·S, x·S). Heights shaded or the map's own picture (DrawTntPicture),
/// then the mask over the area, the map's
/// features, each placed feature's tile in its group's colour, the distance
/// circles, the area's outline and the locations, as the Map View stacks
/// them. Nothing when the picture would exceed kMaxPicturePixels or be empty.
std::optional<RgbPicture> RenderMapPicture(const Profile& profile, std::int32_t scale,
                                           const PictureLayers& layers);

}  // namespace stmk
