// The feature library: the sections of the feature definition files under a
// folder, read without ever failing on a damaged file.

#include "mapfiles/FeatureLibrary.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>

#include "mapfiles/TntMap.h"
#include "model/FileSystem.h"
#include "model/TextEncoding.h"

namespace stmk {
namespace {

// Footprints wider or longer than this are taken as no footprint: they are no
// feature's, and the overlap check covers every footprint cell by cell.
constexpr std::int32_t kMaxFootprint = 64;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::int32_t FootprintOf(std::string_view value) {
  std::int32_t n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end == value.data() || n < 1 || n > kMaxFootprint) return 0;
  return n;
}

double NumberOf(std::string_view value) {
  double n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  return ec == std::errc() && end != value.data() ? n : 0;
}

void ApplyKey(FeatureDefinition& feature, std::string_view key, std::string_view value) {
  const std::string k = LowerAscii(key);
  if (k == "world") {
    feature.World = Cp1252ToUtf8(value);
  } else if (k == "description") {
    feature.Description = Cp1252ToUtf8(value);
  } else if (k == "category") {
    feature.Category = Cp1252ToUtf8(value);
  } else if (k == "footprintx") {
    feature.FootprintX = FootprintOf(value);
  } else if (k == "footprintz") {
    feature.FootprintZ = FootprintOf(value);
  } else if (k == "blocking") {
    feature.Blocking = NumberOf(value) != 0;
  } else if (k == "reclaimable") {
    feature.Reclaimable = NumberOf(value) != 0;
  } else if (k == "metal") {
    feature.Metal = NumberOf(value);
  } else if (k == "energy") {
    feature.Energy = NumberOf(value);
  }
}

// One pass over a file's bytes. Sections nest to any depth without recursion;
// only the keys of a top-level section describe its feature.
class DefinitionReader {
 public:
  DefinitionReader(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  // Reports a zero byte before any parsing, at the line of the first one, so a binary file fails
  // as a whole and never half-parses.
  DefinitionFileResult Read() {
    const std::size_t zero = text_.find('\0');
    if (zero != std::string_view::npos) {
      return Fail(DefinitionProblem::BinaryData, LineAt(zero), {});
    }
    // Each turn starts at a token: a section opening, a closing brace, or a key inside braces. Any
    // step that fails has already filled result_, so it is returned as is.
    while (true) {
      if (!SkipSpaceAndComments()) return std::move(result_);
      if (pos_ >= text_.size()) break;
      const char c = text_[pos_];
      if (c == '[') {
        if (!OpenSection()) return std::move(result_);
      } else if (c == '}') {
        if (open_.empty()) return Fail(DefinitionProblem::UnexpectedCloseBrace, line_, {});
        // Only closing the outermost section hands the feature over; closing a nested section just
        // pops it, and its keys never reach current_.
        ++pos_;
        open_.pop_back();
        if (open_.empty()) result_.Features.push_back(std::move(current_));
      } else if (open_.empty()) {
        return Fail(DefinitionProblem::TextOutsideSection, line_, {});
      } else if (!ReadKey()) {
        return std::move(result_);
      }
    }
    // Reports the outermost open section with the line of its name. For example, `[TREE]{ [SUB]{`
    // at end of file names TREE, not SUB.
    if (!open_.empty()) {
      return Fail(DefinitionProblem::UnclosedSection, open_.front().second, open_.front().first);
    }
    return std::move(result_);
  }

 private:
  // Lets Read end with `return Fail(...)` while the helpers use Failed, which returns false.
  DefinitionFileResult Fail(DefinitionProblem problem, std::int32_t line,
                            std::string_view section) {
    Failed(problem, line, section);
    return std::move(result_);
  }

  bool Failed(DefinitionProblem problem, std::int32_t line, std::string_view section) {
    result_.Problem = problem;
    result_.Line = line;
    result_.Section = Cp1252ToUtf8(section);
    // Drops the features gathered so far, so a file with any problem contributes no feature at
    // all.
    result_.Features.clear();
    return false;
  }

  // Counts the line ends before `end`. It is needed only for the zero-byte check, which runs
  // before line_ is kept up to date.
  [[nodiscard]] std::int32_t LineAt(std::size_t end) const {
    return 1 + static_cast<std::int32_t>(std::count(
                   text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
  }

  // The innermost open section, or empty at the top level; problems are reported against it.
  [[nodiscard]] std::string_view CurrentSection() const {
    return open_.empty() ? std::string_view() : std::string_view(open_.back().first);
  }

  // Moves past blanks, line ends and comments; false for a comment left open.
  bool SkipSpaceAndComments() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (IsSpace(c)) {
        ++pos_;
      } else if (text_.compare(pos_, 2, "//") == 0) {
        // Stops at the line end without consuming it, so the next turn counts that line.
        const std::size_t end = text_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end;
      } else if (text_.compare(pos_, 2, "/*") == 0) {
        const std::size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) {
          return Failed(DefinitionProblem::UnclosedComment, line_, CurrentSection());
        }
        // A block comment may span lines; its line ends are counted so later problems still report
        // the right line.
        line_ += static_cast<std::int32_t>(
            std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos_),
                       text_.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
        pos_ = end + 2;
      } else {
        return true;
      }
    }
    return true;
  }

  // `[NAME]` and the `{` that opens its body.
  bool OpenSection() {
    const std::int32_t line = line_;
    // The `]` must come before the next line end; a section name never spans lines.
    const std::size_t close = text_.find_first_of("]\n", pos_ + 1);
    if (close == std::string_view::npos || text_[close] != ']') {
      return Failed(DefinitionProblem::UnclosedSectionName, line, CurrentSection());
    }
    // Blanks around the name are dropped, so `[ TREE ]` gives TREE.
    const std::string_view name = Trim(text_.substr(pos_ + 1, close - pos_ - 1));
    if (name.empty()) return Failed(DefinitionProblem::EmptySectionName, line, CurrentSection());
    pos_ = close + 1;
    if (!SkipSpaceAndComments()) return false;
    if (pos_ >= text_.size() || text_[pos_] != '{') {
      return Failed(DefinitionProblem::MissingOpenBrace, line_, name);
    }
    ++pos_;
    // Only a top-level section starts a new feature, and its line is the one of `[` taken before
    // skipping to `{`. Nested names are still pushed so that closing braces and unclosed-section
    // reports match them.
    if (open_.empty()) {
      current_ = FeatureDefinition{};
      current_.Name = Cp1252ToUtf8(name);
      current_.File = file_;
      current_.Line = line;
    }
    open_.emplace_back(std::string(name), line);
    return true;
  }

  // `key=value;`, or `key=value` up to the line's end.
  bool ReadKey() {
    // The key must end at `=` before any line end, `;`, brace or `[`; otherwise the text inside
    // the braces is no key=value.
    const std::size_t equals = text_.find_first_of("=\n;{}[", pos_);
    if (equals == std::string_view::npos || text_[equals] != '=') {
      return Failed(DefinitionProblem::LineWithoutKey, line_, CurrentSection());
    }
    const std::string_view key = Trim(text_.substr(pos_, equals - pos_));
    if (key.empty()) return Failed(DefinitionProblem::LineWithoutKey, line_, CurrentSection());
    // A value ends at `;`, at the line end, at `}` or at a `//` comment. For example, `metal=12.5
    // // ore;` gives 12.5, and `energy=3}` gives 3 and leaves the brace to close the section.
    std::size_t end = text_.find_first_of(";\n}", equals + 1);
    if (end == std::string_view::npos) end = text_.size();
    const std::size_t comment = text_.find("//", equals + 1);
    if (comment < end) end = comment;
    const std::string_view value = Trim(text_.substr(equals + 1, end - equals - 1));
    // Keys of nested sections are read and discarded; only depth one describes the feature.
    if (open_.size() == 1) ApplyKey(current_, key, value);
    // Only a `;` is consumed. A line end, `}` or comment stays for the main loop, which counts the
    // line or closes the section.
    pos_ = end < text_.size() && text_[end] == ';' ? end + 1 : end;
    return true;
  }

  std::string_view text_;
  // Holds a reference to the caller's name, so the reader must not outlive that string.
  // ReadFeatureDefinitions uses it only within the call.
  const std::string& file_;
  std::size_t pos_ = 0;
  std::int32_t line_ = 1;
  // The name is copied so the unclosed-section report can give it after parsing.
  std::vector<std::pair<std::string, std::int32_t>> open_;  // name and line of each open section
  FeatureDefinition current_;
  DefinitionFileResult result_;
};

bool IsDefinitionFile(const std::filesystem::path& path) {
  // The extension is compared in lower case, so `.TDF` and `.Tdf` files are taken too.
  return LowerAscii(TextFromPath(path.extension())) == ".tdf";
}

// `path` below `root` as text with '/' between folders on every system.
std::string RelativeText(const std::filesystem::path& path, const std::filesystem::path& root) {
  std::string text = TextFromPath(path.lexically_relative(root));
#ifdef _WIN32
  std::replace(text.begin(), text.end(), '\\', '/');
#endif
  return text;
}

}  // namespace

DefinitionFileResult ReadFeatureDefinitions(std::string_view text, const std::string& file) {
  return DefinitionReader(text, file).Read();
}

std::string FeatureNameKey(std::string_view utf8Name) {
  // The name is converted before cutting, so the limit counts Windows-1252 bytes. Two names equal
  // in their first FeatureNameLength bytes share a key.
  std::string name = Utf8ToCp1252(utf8Name);
  name.resize(std::min<std::size_t>(name.size(), FeatureNameLength));
  return LowerCp1252(name);
}

bool IsImplantOrderName(std::string_view utf8Name) {
  const std::string key = FeatureNameKey(utf8Name);
  // Compares keys, so `VOID` or `Remove` count as orders as well.
  return key == "void" || key == "remove" || key == "antivoid";
}

// Clears every output first, so a second call replaces the library rather than adding to it.
void FeatureLibrary::Take(std::vector<FeatureDefinition> definitions) {
  Features.clear();
  Duplicates.clear();
  byKey_.clear();
  std::vector<std::pair<std::string, FeatureDefinition>> kept;
  std::unordered_map<std::string, std::size_t> first;      // key -> place in kept
  std::unordered_map<std::string, std::size_t> duplicate;  // key -> place in Duplicates
  for (FeatureDefinition& d : definitions) {
    std::string key = FeatureNameKey(d.Name);
    // The first definition of a key is kept. For example, with TREE in A.tdf, tree in B.tdf and
    // Tree in C.tdf, Features keeps A's and Duplicates gets {TREE, [A, B, C]}.
    const auto [at, added] = first.emplace(key, kept.size());
    if (added) {
      kept.emplace_back(std::move(key), std::move(d));
      continue;
    }
    const auto [dup, fresh] = duplicate.emplace(key, Duplicates.size());
    // The first repeat of a key opens its entry with the kept definition's name and file; every
    // repeat then adds its own file.
    if (fresh) {
      const FeatureDefinition& original = kept[at->second].second;
      Duplicates.push_back({original.Name, {original.File}});
    }
    Duplicates[dup->second].Files.push_back(d.File);
  }
  // The keys in kept are unique, so this orders features by key. byKey_ is filled after sorting so
  // its indices point into the sorted Features.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Features.reserve(kept.size());
  for (auto& [key, feature] : kept) {
    byKey_.emplace(std::move(key), Features.size());
    Features.push_back(std::move(feature));
  }
  // The key is recomputed on each comparison; it orders the duplicates as Features is ordered.
  std::stable_sort(Duplicates.begin(), Duplicates.end(), [](const auto& a, const auto& b) {
    return FeatureNameKey(a.Name) < FeatureNameKey(b.Name);
  });
}

const FeatureDefinition* FeatureLibrary::Find(std::string_view name) const {
  const auto found = byKey_.find(FeatureNameKey(name));
  return found == byKey_.end() ? nullptr : &Features[found->second];
}

FeatureLibrary ReadFeatureLibrary(FileSystem& files, const std::string& folder, bool& ok,
                                  std::string& error) {
  namespace fs = std::filesystem;
  FeatureLibrary library;
  library.Folder = folder;
  // ok stays false on every early return; Folder is set even then.
  ok = false;
  const fs::path root = PathFromText(folder);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = fs::exists(root, ec) ? folder + " is no folder" : "no folder " + folder;
    return library;
  }
  std::vector<std::pair<std::string, fs::path>> found;  // relative text, full path
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    error = ec.message();
    return library;
  }
  // Any error while walking stops the walk. The read then fails as a whole, and files already
  // found are discarded.
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code typeError;
    // An entry whose type cannot be read is skipped rather than failing the read.
    if (!it->is_regular_file(typeError) || !IsDefinitionFile(it->path())) continue;
    found.emplace_back(RelativeText(it->path(), root), it->path());
  }
  if (ec) {
    error = ec.message();
    return library;
  }
  // Sorting the relative paths makes the reading order, and so which duplicate wins, independent
  // of the system's listing order. The comparison is bytewise, so `B.tdf` comes before `a.tdf`.
  std::sort(found.begin(), found.end());
  // Counted before reading, so skipped files are included.
  library.FilesRead = static_cast<std::int64_t>(found.size());

  std::vector<FeatureDefinition> definitions;
  std::vector<std::uint8_t> bytes;
  for (const auto& [relative, path] : found) {
    std::string readError;
    if (!files.ReadAll(TextFromPath(path), bytes, readError)) {
      // An unreadable file has no line, so Line is 0 and the system's reason goes into Details.
      library.Skipped.push_back({relative, DefinitionProblem::Unreadable, 0, {}, readError});
      continue;
    }
    DefinitionFileResult read = ReadFeatureDefinitions(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), relative);
    if (read.Problem != DefinitionProblem::None) {
      library.Skipped.push_back({relative, read.Problem, read.Line, std::move(read.Section), {}});
      continue;
    }
    // Features are appended in path order; Take keeps the first of each name from this order.
    std::move(read.Features.begin(), read.Features.end(), std::back_inserter(definitions));
  }
  library.Take(std::move(definitions));
  ok = true;
  return library;
}

std::vector<std::string> ProposedFeatureFolders(const std::string& programFolder,
                                                const std::string& mapPath) {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates;
  if (!programFolder.empty()) candidates.push_back(PathFromText(programFolder) / "features");
  if (!mapPath.empty()) {
    const fs::path mapFolder = PathFromText(mapPath).parent_path();
    candidates.push_back(mapFolder / "features");
    // Skips a parent that is the folder itself. For example, a map at `/x.tnt` has `/` as its
    // folder, and `/`'s parent is `/`, so only `/features` is proposed.
    if (mapFolder.has_parent_path() && mapFolder.parent_path() != mapFolder) {
      candidates.push_back(mapFolder.parent_path() / "features");
    }
  }
  std::vector<std::string> folders;
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (!fs::is_directory(c, ec)) continue;
    // Normalizing before comparing means a program folder that is also the map's folder is
    // proposed once.
    const std::string text = TextFromPath(c.lexically_normal());
    if (std::find(folders.begin(), folders.end(), text) == folders.end()) folders.push_back(text);
  }
  return folders;
}

std::string DefinitionProblemText(DefinitionProblem problem) {
  switch (problem) {
    // None has no text: it falls through to the empty string at the end.
    case DefinitionProblem::None:
      break;
    case DefinitionProblem::Unreadable:
      return "the file cannot be read";
    case DefinitionProblem::BinaryData:
      return "a zero byte: this is no text file";
    case DefinitionProblem::UnclosedComment:
      return "a /* comment is not closed";
    case DefinitionProblem::UnclosedSectionName:
      return "a [ has no ] on its line";
    case DefinitionProblem::EmptySectionName:
      return "a section has no name";
    case DefinitionProblem::MissingOpenBrace:
      return "no { after the section name";
    case DefinitionProblem::UnclosedSection:
      return "the section is not closed with }";
    case DefinitionProblem::UnexpectedCloseBrace:
      return "a } closes no section";
    case DefinitionProblem::TextOutsideSection:
      return "text outside any section";
    case DefinitionProblem::LineWithoutKey:
      return "a line inside braces is not key=value";
  }
  return {};
}

}  // namespace stmk
