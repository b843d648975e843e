#pragma once

// Small TNT maps for the map-file tests: built in memory, laid out in any
// block order with gaps, and kept in a temporary folder on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mapfiles/TntMap.h"
#include "model/FileSystem.h"
#include "support/ScriptedHost.h"

namespace stmk::test {

/// A map of `width` × `height` cells: heights follow a pattern, every cell
/// is free (FeatureNone), byte 3 of every attribute is 0xAB, MapData names
/// graphic 0, the not-interpreted header bytes and the minimap hold patterns.
inline TntMap MakeMap(std::int32_t width, std::int32_t height) {
  TntMap map;
  map.Header.Width = width;
  map.Header.Height = height;
  for (std::size_t i = 0; i < map.Header.Unknown0.size(); ++i) map.Header.Unknown0[i] = 0x10 + i;
  for (std::size_t i = 0; i < map.Header.Unknown36.size(); ++i) map.Header.Unknown36[i] = 0x20 + i;
  for (std::size_t i = 0; i < map.Header.Unknown44.size(); ++i) map.Header.Unknown44[i] = 0x30 + i;
  const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  map.MapData.assign(cells / 4, 0);
  map.Attributes.resize(cells * 4);
  for (std::size_t i = 0; i < cells; ++i) {
    map.Attributes[4 * i] = static_cast<std::uint8_t>(i * 7 + 3);
    map.Attributes[4 * i + 1] = 0xFF;
    map.Attributes[4 * i + 2] = 0xFF;
    map.Attributes[4 * i + 3] = 0xAB;
  }
  map.TileGraphics.resize(1);
  map.MinimapWidth = 252;
  map.MinimapHeight = 187;
  map.MinimapPixels.resize(MinimapPixelCount);
  for (std::size_t i = 0; i < map.MinimapPixels.size(); ++i) {
    map.MinimapPixels[i] = static_cast<std::uint8_t>(i % 251);
  }
  return map;
}

inline TileGraphic Graphic(std::uint8_t fill) {
  TileGraphic g;
  g.fill(fill);
  return g;
}

inline void AddName(TntMap& map, std::string_view name, std::int32_t number = 77) {
  FeatureNameRecord r = MakeFeatureNameRecord(name);
  r.Number = number;
  map.FeatureNames.push_back(r);
}

inline std::uint16_t Value(const TntMap& map, std::int32_t x, std::int32_t y) {
  const std::size_t i = static_cast<std::size_t>(y) * map.Header.Width + x;
  return static_cast<std::uint16_t>(map.Attributes[4 * i + 1] | (map.Attributes[4 * i + 2] << 8));
}

inline void SetValue(TntMap& map, std::int32_t x, std::int32_t y, std::uint16_t v) {
  const std::size_t i = static_cast<std::size_t>(y) * map.Header.Width + x;
  map.Attributes[4 * i + 1] = static_cast<std::uint8_t>(v & 0xFF);
  map.Attributes[4 * i + 2] = static_cast<std::uint8_t>(v >> 8);
}

inline std::vector<std::string> Names(const TntMap& map) {
  std::vector<std::string> names;
  for (const auto& r : map.FeatureNames) names.push_back(FeatureNameText(r));
  return names;
}

enum class Block { MapData, Attributes, TileGraphics, FeatureNames, Minimap };

/// The file bytes of `map` with its blocks in `order`, each after `gap` filler
/// bytes; the header's offsets and counts describe that layout.
inline std::vector<std::uint8_t> LayOut(const TntMap& map, const std::vector<Block>& order,
                                        std::size_t gap) {
  std::vector<std::uint8_t> body(64, 0);
  TntHeader h = map.Header;
  h.TileCount = static_cast<std::int32_t>(map.TileGraphics.size());
  h.FeatureNameCount = static_cast<std::int32_t>(map.FeatureNames.size());
  auto put32 = [&body](std::int32_t v) {
    for (int k = 0; k < 4; ++k)
      body.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
  };
  for (const Block b : order) {
    body.insert(body.end(), gap, 0xEE);
    const auto at = static_cast<std::int32_t>(body.size());
    switch (b) {
      case Block::MapData:
        h.MapDataOffset = at;
        for (const std::uint16_t v : map.MapData) {
          body.push_back(static_cast<std::uint8_t>(v & 0xFF));
          body.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        break;
      case Block::Attributes:
        h.AttributeOffset = at;
        body.insert(body.end(), map.Attributes.begin(), map.Attributes.end());
        break;
      case Block::TileGraphics:
        h.TileGraphicsOffset = at;
        for (const auto& g : map.TileGraphics) body.insert(body.end(), g.begin(), g.end());
        break;
      case Block::FeatureNames:
        h.FeatureNameOffset = at;
        for (const auto& r : map.FeatureNames) {
          put32(r.Number);
          body.insert(body.end(), r.Name.begin(), r.Name.end());
        }
        break;
      case Block::Minimap:
        h.MinimapOffset = at;
        put32(map.MinimapWidth);
        put32(map.MinimapHeight);
        body.insert(body.end(), map.MinimapPixels.begin(), map.MinimapPixels.end());
        break;
    }
  }
  const auto header = SerializeTntHeader(h);
  std::copy(header.begin(), header.end(), body.begin());
  return body;
}

/// The usual layout: fixed order, no gaps.
inline std::vector<std::uint8_t> LayOut(const TntMap& map) {
  return LayOut(
      map,
      {Block::MapData, Block::Attributes, Block::TileGraphics, Block::FeatureNames, Block::Minimap},
      0);
}

/// A fresh folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("stmk_maps_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }
  /// Names of the files in the folder, to see that no temporary file is left.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The disk, except that writing stops halfway and fails, or renaming fails.
class FailingFiles : public FileSystem {
 public:
  bool FailWrite = false;
  bool FailRename = false;

  bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& data,
                std::string& error) override {
    if (!FailWrite) return FileSystem::WriteAll(path, data, error);
    std::vector<std::uint8_t> half(data.begin(),
                                   data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
    FileSystem::WriteAll(path, half, error);
    error = "disk full";
    return false;
  }
  bool Rename(const std::string& from, const std::string& to, std::string& error) override {
    if (FailRename) {
      error = "cannot rename";
      return false;
    }
    return FileSystem::Rename(from, to, error);
  }
};

/// A scripted host whose files go through `Disk`.
class FileHost : public ScriptedHost {
 public:
  FailingFiles Disk;
  FileSystem& Files() override { return Disk; }
};

}  // namespace stmk::test
