#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace stmk {

class FileSystem;

/// One feature of a definition file: a top-level section `[NAME] { … }`.
/// Texts are UTF-8 (the files are Windows-1252); a key the section leaves out
/// is empty or 0.
struct FeatureDefinition {
  std::string Name;
  /// The file, relative to the library's folder, with '/' between folders.
  std::string File;
  /// The line of the section's `[NAME]`, counted from 1.
  std::int32_t Line = 0;
  std::string World;
  std::string Description;
  std::string Category;
  /// Cells the feature covers across (x, columns) and down (z, rows) from its
  /// own cell; 0 when the file gives none, or a number outside 1 to 64.
  std::int32_t FootprintX = 0;
  std::int32_t FootprintZ = 0;
  bool Blocking = false;
  bool Reclaimable = false;
  double Metal = 0;
  double Energy = 0;

  [[nodiscard]] bool HasFootprint() const { return FootprintX > 0 && FootprintZ > 0; }
  bool operator==(const FeatureDefinition&) const = default;
};

/// Why a definition file was not taken.
enum class DefinitionProblem {
  None,
  Unreadable,            ///< the file could not be read from the disk
  BinaryData,            ///< a zero byte: not a text file
  UnclosedComment,       ///< `/*` without `*/`
  UnclosedSectionName,   ///< `[` without `]` on the same line
  EmptySectionName,      ///< `[]`
  MissingOpenBrace,      ///< a section name not followed by `{`
  UnclosedSection,       ///< the file ends inside a section's braces
  UnexpectedCloseBrace,  ///< `}` with no section open
  TextOutsideSection,    ///< anything but a section at the top level
  LineWithoutKey,        ///< a line inside braces that is no `key=value`
};

/// What reading one file's text gave: its features, or the first problem and
/// its line (then no feature of the file counts).
struct DefinitionFileResult {
  DefinitionProblem Problem = DefinitionProblem::None;
  std::int32_t Line = 0;
  /// The section the problem lies in (UTF-8), when there is one.
  std::string Section;
  std::vector<FeatureDefinition> Features;
};

/// Reads the text of one definition file: sections `[NAME]` with `key=value;`
/// lines inside braces, nested sections (their keys belong to them, not to the
/// feature), `//` and `/* */` comments, keys in any case. A value runs to `;`
/// or, where the `;` is missing, to the end of its line.
DefinitionFileResult ReadFeatureDefinitions(std::string_view text, const std::string& file);

/// A file of the folder that was skipped, and why.
struct SkippedDefinitionFile {
  std::string File;  ///< relative to the library's folder
  DefinitionProblem Problem = DefinitionProblem::None;
  std::int32_t Line = 0;  ///< 0 when the problem has no line
  std::string Section;
  /// The system's reason for an unreadable file.
  std::string Details;
};

/// A name defined more than once; the library keeps the first.
struct DuplicateFeatureName {
  std::string Name;
  /// Every file that defines it, in the order read (a file twice when it
  /// defines the name twice).
  std::vector<std::string> Files;
};

/// The features of every `.tdf` file under a folder.
class FeatureLibrary {
 public:
  /// The folder read (UTF-8), empty for a library built from definitions.
  std::string Folder;
  /// One feature a name, sorted by name without regard to case.
  std::vector<FeatureDefinition> Features;
  std::vector<SkippedDefinitionFile> Skipped;
  std::vector<DuplicateFeatureName> Duplicates;
  /// The number of `.tdf` files found, skipped ones included.
  std::int64_t FilesRead = 0;

  /// Sorts, removes and reports the duplicates of `definitions` (in reading
  /// order) and indexes them by name.
  void Take(std::vector<FeatureDefinition> definitions);

  /// The feature named `name` (UTF-8), matched as the implant matches names
  /// with a map's: without regard to case; nullptr when there is none.
  [[nodiscard]] const FeatureDefinition* Find(std::string_view name) const;

 private:
  std::unordered_map<std::string, std::size_t> byKey_;
};

/// Reads every `.tdf` file (any case of the extension) under `folder`, its
/// sub-folders included, in the order of their paths. A damaged file is
/// skipped and listed; `ok` is false only when the folder itself cannot be
/// listed (then `error` says why).
FeatureLibrary ReadFeatureLibrary(FileSystem& files, const std::string& folder, bool& ok,
                                  std::string& error);

/// The key under which the implant matches a feature name with a map's
/// names: Windows-1252, cut to the 128 bytes a map stores, lower case.
std::string FeatureNameKey(std::string_view utf8Name);

/// True for the names the implant treats as orders rather than features
/// ("void", "remove", "antivoid", any case).
bool IsImplantOrderName(std::string_view utf8Name);

/// The folders where a library is looked for before the user picks one, in
/// this order: `features` beside the program, beside the heightmap's map, and
/// one level above the map's folder. Either path may be empty; only folders
/// that exist are given.
std::vector<std::string> ProposedFeatureFolders(const std::string& programFolder,
                                                const std::string& mapPath);

/// What a damaged definition file's problem is, in a few words (the windows
/// and the command line list skipped files with it).
std::string DefinitionProblemText(DefinitionProblem problem);

}  // namespace stmk
