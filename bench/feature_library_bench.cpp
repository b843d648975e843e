// Reading a feature library of 5,000 generated definition files (100
// folders of 50 files, four features a file with every key, comments and a
// nested section, about 1.3 KB a file). The files are written once into a
// temporary folder; the timed step is the whole ReadFeatureLibrary: listing
// the folders, reading every file, parsing it and indexing the names. The
// files are in the system's file cache after the first round.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "mapfiles/FeatureLibrary.h"
#include "model/FileSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 50;
constexpr int kFeaturesPerFile = 4;

std::string FileText(int folder, int file) {
  std::string text =
      "// generated definitions " + std::to_string(folder) + "/" + std::to_string(file) + "\n";
  for (int f = 0; f < kFeaturesPerFile; ++f) {
    const std::string name =
        "feature_" + std::to_string(folder) + "_" + std::to_string(file) + "_" + std::to_string(f);
    text += "[" + name + "]\n{\n";
    text += "\tworld=world" + std::to_string(folder % 7) + ";\n";
    text += "\tdescription=Generated feature " + name + ";\n";
    text += "\tcategory=cat" + std::to_string(f) + ";\n";
    text += "\tfootprintx=" + std::to_string(1 + f) + ";\n\tfootprintz=2;\n";
    text += "\tblocking=1;\n\treclaimable=0;\n\tmetal=12.5;\n\tenergy=0;\n";
    text += "\t/* a comment\n\t   of two lines */\n";
    text += "\t[animation]\n\t{\n\t\tframes=8;\n\t}\n}\n";
  }
  return text;
}

const fs::path& LibraryFolder() {
  static const fs::path folder = [] {
    const fs::path root = fs::temp_directory_path() / "stmk-bench-features";
    fs::remove_all(root);
    for (int d = 0; d < kFolders; ++d) {
      const fs::path sub = root / ("pack" + std::to_string(d));
      fs::create_directories(sub);
      for (int f = 0; f < kFilesPerFolder; ++f) {
        std::ofstream(sub / ("f" + std::to_string(f) + ".tdf"), std::ios::binary) << FileText(d, f);
      }
    }
    return root;
  }();
  return folder;
}

void BM_ReadFeatureLibrary5000Files(benchmark::State& state) {
  const std::string folder = stmk::TextFromPath(LibraryFolder());
  std::size_t features = 0;
  for (auto _ : state) {
    bool ok = false;
    std::string error;
    const stmk::FeatureLibrary library =
        stmk::ReadFeatureLibrary(stmk::FileSystem::Disk(), folder, ok, error);
    if (!ok || library.FilesRead != kFolders * kFilesPerFolder || !library.Skipped.empty()) {
      state.SkipWithError("the generated library did not read whole");
      return;
    }
    features = library.Features.size();
    benchmark::DoNotOptimize(features);
  }
  state.counters["files"] = kFolders * kFilesPerFolder;
  state.counters["features"] = static_cast<double>(features);
}

BENCHMARK(BM_ReadFeatureLibrary5000Files)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(fs::temp_directory_path() / "stmk-bench-features", ec);
  return 0;
}
