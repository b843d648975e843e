/*
 * Reads a TNT map's bytes, from memory or from a path through a FileSystem, and turns each cell
 * whose value names a feature into its row, column and name, alongside the map's size and the
 * source of its picture. ReadMapFeaturesFile loads the bytes and passes them to ReadMapFeatures,
 * which parses them in CollectFeatures. Failures come back as a result whose status and details
 * say why.
 */
#include "mapfiles/MapFeatures.h"

#include <exception>
#include <new>
#include <utility>

#include "mapfiles/TntMap.h"
#include "model/FileSystem.h"

namespace stmk {

namespace {

MapFeaturesResult Failure(MapFeaturesStatus status, std::string details) {
  MapFeaturesResult result;
  result.Status = status;
  result.Details = std::move(details);
  return result;
}

MapFeaturesResult CollectFeatures(std::span<const std::uint8_t> file) {
  TntMap map;
  std::string error;
  if (!ReadTntMap(file, map, error)) {
    return Failure(MapFeaturesStatus::NotTnt, std::move(error));
  }
  MapFeaturesResult result;
  result.Width = map.Header.Width;
  result.Height = map.Header.Height;
  std::vector<std::string> names;
  names.reserve(map.FeatureNames.size());
  for (const FeatureNameRecord& record : map.FeatureNames) {
    names.push_back(FeatureNameText(record));
  }
  const auto width = static_cast<std::size_t>(map.Header.Width);
  // Each cell takes four bytes of Attributes, and its feature value is the little-endian 16 bits
  // at bytes 1 and 2: bytes {_, 0x05, 0x01, _} give 0x0105 = 261. A trailing partial record is
  // dropped by the division.
  const std::size_t cells = map.Attributes.size() / 4;
  for (std::size_t i = 0; i < cells; ++i) {
    const auto value =
        static_cast<std::uint16_t>(map.Attributes[4 * i + 1] | (map.Attributes[4 * i + 2] << 8U));
    if (value >= TileAttribute::FirstSpecialValue) {
      continue;  // free, void or another special value
    }
    // The value indexes the FeatureNames records: with three names, value 5 is only counted, never
    // looked up.
    if (value >= names.size()) {
      ++result.IndicesPastNames;
      continue;
    }
    // The inverse of the implant's cell TileY · Width + TileX.
    result.Features.push_back(
        {static_cast<std::int32_t>(i / width), static_cast<std::int32_t>(i % width), names[value]});
  }
  result.Picture = TakePicture(map);
  return result;
}

}  // namespace

MapFeaturesResult ReadMapFeatures(std::span<const std::uint8_t> file) {
  try {
    return CollectFeatures(file);
  } catch (const std::bad_alloc&) {
    // A parse that runs out of memory still ends in a result rather than an exception.
    return Failure(MapFeaturesStatus::OutOfMemory, "there is not enough memory for the map");
  }
}

MapFeaturesResult ReadMapFeaturesFile(FileSystem& files, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  bool read = false;
  try {
    read = files.ReadAll(path, bytes, error);
  } catch (const std::bad_alloc&) {
    return Failure(MapFeaturesStatus::OutOfMemory, "there is not enough memory for the map");
  } catch (const std::exception&) {
    read = false;  // e.g. a size the vector cannot take
  }
  if (!read) {
    // What the disk shows ("no file ...", "... is a folder") says most.
    std::string problem = DescribeFileProblem(path, false);
    // The disk's own account wins; the reader's error text is used only when DescribeFileProblem
    // finds nothing to say.
    return Failure(MapFeaturesStatus::FileUnreadable, problem.empty() ? error : problem);
  }
  return ReadMapFeatures(bytes);
}

}  // namespace stmk
