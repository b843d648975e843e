// The TNT reader on any bytes: never crashes; a map it accepts is written
// back and reads as the same map, and its heights read alike through the
// heights-only reader.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "mapfiles/TntMap.h"

namespace {

// The map as the writer lays it out: counts and offsets follow the blocks.
stmk::TntMap WithWrittenLayout(stmk::TntMap map, const stmk::TntHeader& written) {
  map.Header.MapDataOffset = written.MapDataOffset;
  map.Header.AttributeOffset = written.AttributeOffset;
  map.Header.TileGraphicsOffset = written.TileGraphicsOffset;
  map.Header.FeatureNameOffset = written.FeatureNameOffset;
  map.Header.MinimapOffset = written.MinimapOffset;
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  stmk::TntMap map;
  std::string error;
  const bool read = stmk::ReadTntMap(file, map, error);
  stmk::TntHeights heights;
  std::string heightsError;
  const bool heightsRead = stmk::ReadTntHeights(file, heights, heightsError);
  if (!read) {
    if (error.empty()) std::abort();
    return 0;
  }
  // Whatever the whole reader takes, the heights reader takes too.
  if (!heightsRead || heights.Width != map.Header.Width || heights.Height != map.Header.Height ||
      heights.Cells.size() * 4 != map.Attributes.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < heights.Cells.size(); ++i) {
    if (heights.Cells[i] != map.Attributes[4 * i]) std::abort();
  }
  const std::vector<std::uint8_t> written = stmk::WriteTntMap(map);
  if (written.empty()) return 0;  // offsets beyond int32: refused, not written
  stmk::TntMap again;
  if (!stmk::ReadTntMap(written, again, error)) std::abort();
  if (!(WithWrittenLayout(map, again.Header) == again)) std::abort();
  return 0;
}
