#include <string>

#include "model/BinaryWriter.h"
#include "model/ProfileFile.h"

namespace stmk {
namespace {

void WriteRestriction(BinaryWriter& out, const DistanceRestriction& r) {
  out.Byte(r.UseDistMin);
  out.Int32(r.DistMin);
  out.Int32(r.DistMinFadeInset);
  out.Byte(r.DistMinFadeGrad);
  out.Byte(r.UseDistMax);
  out.Int32(r.DistMax);
  out.Int32(r.DistMaxFadeInset);
  out.Byte(r.DistMaxFadeGrad);
}

void WriteRestrictions(BinaryWriter& out, const std::vector<DistanceRestriction>& v) {
  out.ArrayHeader(v.size());
  for (const auto& r : v) {
    WriteRestriction(out, r);
  }
}

void WriteGroup(BinaryWriter& out, const Group& g) {
  out.String(g.Name);
  out.ArrayHeader(g.Features.size());
  for (const std::string& f : g.Features) {
    out.String(f);
  }
  out.Int32(g.FeatureCount());
  out.Byte(g.DensityType);
  out.Int32(g.DensityRatio);
  out.Int32(g.DensityAmount);
  WriteRestrictions(out, g.RestHeight);
  WriteRestrictions(out, g.RestSlope);
  WriteRestrictions(out, g.RestGroup);
  WriteRestrictions(out, g.RestLocation);
  out.Byte(g.RestEdgeUseDistMin);
  out.Int32(g.RestEdgeDistMin);
  out.Int32(g.RestEdgeDistMinFadeInset);
  out.Byte(g.RestEdgeDistMinFadeGrad);
}

void WriteHeightRange(BinaryWriter& out, const HeightRange& r) {
  for (std::uint8_t b : {r.UseHeightMin, r.HeightMin, r.HeightMinFadeInset, r.HeightMinFadeGrad,
                         r.UseHeightMax, r.HeightMax, r.HeightMaxFadeInset, r.HeightMaxFadeGrad}) {
    out.Byte(b);
  }
}

void WriteSlopeRange(BinaryWriter& out, const SlopeRange& r) {
  for (std::uint8_t b : {r.UseSlopeMin, r.SlopeMin, r.SlopeMinFadeInset, r.SlopeMinFadeGrad,
                         r.UseSlopeMax, r.SlopeMax, r.SlopeMaxFadeInset, r.SlopeMaxFadeGrad}) {
    out.Byte(b);
  }
}

}  // namespace

std::vector<std::uint8_t> WriteProfileBytes(const Profile& profile) {
  BinaryWriter out;
  out.Int32(ProfileVersion);
  out.Int32(profile.GroupCount());
  for (const Group& g : profile.Groups) {
    WriteGroup(out, g);
  }
  out.Int32(profile.HeightRangeCount());
  for (const HeightRange& r : profile.HeightRanges) {
    WriteHeightRange(out, r);
  }
  out.Int32(profile.SlopeRangeCount());
  for (const SlopeRange& r : profile.SlopeRanges) {
    WriteSlopeRange(out, r);
  }
  out.Int32(profile.LocationCount());
  for (const Location& l : profile.Locations) {
    out.Int16(l.X);
    out.Int16(l.Y);
    out.Byte(l.AdjustHeight);
  }
  const PlacementArea& area = profile.Area;
  out.Int32(area.Height);
  out.Int32(area.Width);
  out.Int16(area.OffsetTop);
  out.Int16(area.OffsetLeft);
  out.Byte(area.UseHeightmap);
  const Heightmap& map = profile.Heightmap;
  out.Byte(map.Loaded);
  out.Int32(map.Height);
  out.Int32(map.Width);
  out.ArrayHeader(map.Cells.size());
  out.Bytes(map.Cells);
  out.Int32(profile.PlacedFeatureCount());
  for (const PlacedFeature& f : profile.PlacedFeatures) {
    out.Int32(f.GroupIndex);
    out.Int32(f.FeatureIndex);
    out.Int16(f.TileY);
    out.Int16(f.TileX);
  }
  return out.Take();
}

}  // namespace stmk
