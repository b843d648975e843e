#include "mapfiles/TileMerge.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <set>
#include <utility>

namespace stmk {
namespace {

std::uint64_t HashGraphic(const TileGraphic& g) {
  // Four independent multiply-xor lanes over 64-bit words, then mixed.
  std::array<std::uint64_t, 4> lane = {0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL,
                                       0x165667b19e3779f9ULL, 0x27d4eb2f165667c5ULL};
  for (std::size_t i = 0; i < g.size(); i += 32) {
    for (std::size_t k = 0; k < 4; ++k) {
      std::uint64_t word = 0;
      std::memcpy(&word, g.data() + i + 8 * k, 8);
      lane[k] = (lane[k] ^ word) * 0x100000001b3ULL;
      lane[k] ^= lane[k] >> 29U;
    }
  }
  std::uint64_t h = lane[0] ^ (lane[1] * 0xff51afd7ed558ccdULL) ^
                    (lane[2] * 0xc4ceb9fe1a85ec53ULL) ^ (lane[3] * 0x9e3779b97f4a7c15ULL);
  h ^= h >> 33U;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33U;
  return h;
}

// Numbers the distinct graphics: equal bytes, equal class.
std::vector<std::int32_t> ClassifyGraphics(const std::vector<TileGraphic>& graphics) {
  // Slots sorted by hash; equal graphics have equal hashes, and within one
  // hash the bytes decide.
  std::vector<std::pair<std::uint64_t, std::int32_t>> byHash(graphics.size());
  for (std::size_t slot = 0; slot < graphics.size(); ++slot) {
    byHash[slot] = {HashGraphic(graphics[slot]), static_cast<std::int32_t>(slot)};
  }
  std::sort(byHash.begin(), byHash.end());
  std::vector<std::int32_t> classOf(graphics.size(), -1);
  std::int32_t classCount = 0;
  std::size_t runStart = 0;
  while (runStart < byHash.size()) {
    std::size_t runEnd = runStart + 1;
    while (runEnd < byHash.size() && byHash[runEnd].first == byHash[runStart].first) ++runEnd;
    for (std::size_t a = runStart; a < runEnd; ++a) {
      const auto slotA = static_cast<std::size_t>(byHash[a].second);
      if (classOf[slotA] >= 0) continue;
      classOf[slotA] = classCount;
      for (std::size_t b = a + 1; b < runEnd; ++b) {
        const auto slotB = static_cast<std::size_t>(byHash[b].second);
        if (classOf[slotB] < 0 && graphics[slotA] == graphics[slotB]) classOf[slotB] = classCount;
      }
      ++classCount;
    }
    runStart = runEnd;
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
  // The original MapData values that now stand for slot x form a linked
  // list from head[x] through next[]; a merge joins or moves whole lists.
  constexpr std::int32_t kEnd = -1;
  std::vector<std::int32_t> head(static_cast<std::size_t>(initialCount));
  std::vector<std::int32_t> tail(static_cast<std::size_t>(initialCount));
  std::vector<std::int32_t> next(static_cast<std::size_t>(initialCount), kEnd);
  std::iota(head.begin(), head.end(), 0);
  std::iota(tail.begin(), tail.end(), 0);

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
      const auto ml = static_cast<std::size_t>(l);
      const auto mm = static_cast<std::size_t>(m);
      if (head[mm] != kEnd) {
        if (head[ml] == kEnd) {
          head[ml] = head[mm];
        } else {
          next[static_cast<std::size_t>(tail[ml])] = head[mm];
        }
        tail[ml] = tail[mm];
      }
      head[mm] = kEnd;
      if (m != last) {
        head[mm] = head[static_cast<std::size_t>(last)];
        tail[mm] = tail[static_cast<std::size_t>(last)];
        head[static_cast<std::size_t>(last)] = kEnd;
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
      for (std::int32_t v = head[static_cast<std::size_t>(x)]; v != kEnd;
           v = next[static_cast<std::size_t>(v)]) {
        finalSlot[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(x);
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
