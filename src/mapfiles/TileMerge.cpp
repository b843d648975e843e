#include "mapfiles/TileMerge.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>
#include <utility>

namespace stmk {
namespace {

std::uint64_t HashGraphic(const TileGraphic& g) {
  // FNV-1a over 64-bit words, then a final mix.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < g.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, g.data() + i, 8);
    h = (h ^ word) * 0x100000001b3ULL;
    h ^= h >> 29U;
  }
  h ^= h >> 33U;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33U;
  return h;
}

// Numbers the distinct graphics: equal bytes, equal class.
std::vector<std::int32_t> ClassifyGraphics(const std::vector<TileGraphic>& graphics) {
  std::vector<std::int32_t> classOf(graphics.size());
  std::vector<std::size_t> representative;  // a slot holding each class
  std::unordered_map<std::uint64_t, std::vector<std::int32_t>> classesByHash;
  classesByHash.reserve(graphics.size());
  for (std::size_t slot = 0; slot < graphics.size(); ++slot) {
    std::vector<std::int32_t>& candidates = classesByHash[HashGraphic(graphics[slot])];
    std::int32_t found = -1;
    for (const std::int32_t c : candidates) {
      if (graphics[representative[static_cast<std::size_t>(c)]] == graphics[slot]) {
        found = c;
        break;
      }
    }
    if (found < 0) {
      found = static_cast<std::int32_t>(representative.size());
      representative.push_back(slot);
      candidates.push_back(found);
    }
    classOf[slot] = found;
  }
  return classOf;
}

}  // namespace

std::int32_t MergeIdenticalTileGraphics(std::vector<TileGraphic>& graphics,
                                        std::vector<std::uint16_t>& mapData) {
  const auto initialCount = static_cast<std::int32_t>(graphics.size());
  if (initialCount < 2) {
    return 0;
  }
  // Which class of graphic each slot holds, and the slots of each class in
  // order. A merge only moves existing graphics between slots, so the classes
  // stay as computed here.
  std::vector<std::int32_t> classOf = ClassifyGraphics(graphics);
  std::int32_t classCount = 0;
  for (const std::int32_t c : classOf) classCount = std::max(classCount, c + 1);
  std::vector<std::set<std::int32_t>> slotsOf(static_cast<std::size_t>(classCount));
  for (std::int32_t slot = 0; slot < initialCount; ++slot) {
    slotsOf[static_cast<std::size_t>(classOf[static_cast<std::size_t>(slot)])].insert(slot);
  }
  // holders[x]: the original MapData values that now stand for slot x.
  std::vector<std::vector<std::uint16_t>> holders(static_cast<std::size_t>(initialCount));
  for (std::int32_t v = 0; v < initialCount; ++v) {
    holders[static_cast<std::size_t>(v)].push_back(static_cast<std::uint16_t>(v));
  }

  std::int32_t count = initialCount;
  std::int32_t merges = 0;
  for (std::int32_t l = 0; l < count - 1; ++l) {
    const std::int32_t cls = classOf[static_cast<std::size_t>(l)];
    std::set<std::int32_t>& same = slotsOf[static_cast<std::size_t>(cls)];
    // The loop compares every slot after l in turn; only those of l's class
    // merge. Slots at or beyond the count are never in a set.
    auto it = same.upper_bound(l);
    while (it != same.end()) {
      const std::int32_t m = *it;
      const std::int32_t last = count - 1;
      same.erase(it);
      if (m != last) {
        const auto lastSlot = static_cast<std::size_t>(last);
        const std::int32_t movedClass = classOf[lastSlot];
        slotsOf[static_cast<std::size_t>(movedClass)].erase(last);
        slotsOf[static_cast<std::size_t>(movedClass)].insert(m);
        classOf[static_cast<std::size_t>(m)] = movedClass;
        graphics[static_cast<std::size_t>(m)] = graphics[lastSlot];
      }
      graphics.pop_back();
      count = last;

      // Entries equal to m become l, then those equal to last become m.
      auto& toL = holders[static_cast<std::size_t>(l)];
      auto& fromM = holders[static_cast<std::size_t>(m)];
      if (fromM.size() > toL.size()) std::swap(fromM, toL);
      toL.insert(toL.end(), fromM.begin(), fromM.end());
      fromM.clear();
      if (m != last) {
        fromM = std::move(holders[static_cast<std::size_t>(last)]);
        holders[static_cast<std::size_t>(last)].clear();
      }
      ++merges;
      // The next comparison is with slot m + 1; the graphic moved into m is
      // passed over even when it belongs to l's class.
      it = same.upper_bound(m);
    }
  }

  if (merges > 0) {
    std::vector<std::uint16_t> finalSlot(static_cast<std::size_t>(initialCount));
    for (std::int32_t x = 0; x < count; ++x) {
      for (const std::uint16_t original : holders[static_cast<std::size_t>(x)]) {
        finalSlot[original] = static_cast<std::uint16_t>(x);
      }
    }
    for (std::uint16_t& entry : mapData) {
      if (entry < initialCount) entry = finalSlot[entry];
    }
  }
  return merges;
}

std::int32_t MergeIdenticalTileGraphicsLiteral(std::vector<TileGraphic>& graphics,
                                               std::vector<std::uint16_t>& mapData) {
  std::int32_t merges = 0;
  auto count = static_cast<std::int32_t>(graphics.size());
  for (std::int32_t l = 0; l < count - 1; ++l) {
    for (std::int32_t m = l + 1; m < count; ++m) {
      if (std::memcmp(graphics[static_cast<std::size_t>(m)].data(),
                      graphics[static_cast<std::size_t>(l)].data(), TileGraphicSize) != 0) {
        continue;
      }
      const std::int32_t last = count - 1;
      if (m != last) {
        graphics[static_cast<std::size_t>(m)] = graphics[static_cast<std::size_t>(last)];
      }
      graphics.pop_back();
      count = last;
      for (std::uint16_t& entry : mapData) {
        if (entry == m) {
          entry = static_cast<std::uint16_t>(l);
        } else if (entry == last) {
          entry = static_cast<std::uint16_t>(m);
        }
      }
      ++merges;
    }
  }
  return merges;
}

}  // namespace stmk
