/*
 * Drives the program's main window with user actions, drawn at random or replayed from parsed
 * lines, and checks after them that the profile, its history, the windows and the input files
 * still agree. A Session builds scratch input files, records Qt's warnings, creates frmMain with
 * MonkeyPrompts answering its message boxes and file dialogs, then passes each action through
 * Take, which performs it with Do, waits with Settle, and checks Opens and finished placement
 * runs. During a run, the host's PollHook calls Polled, which takes in-run actions from inside the
 * run's polls. Check walks the undo history and compares the windows with the profile, and
 * RoundTrip saves and reopens the profile. The first fault found stops the sequence and is
 * returned; FormatAction and ParseAction turn actions into lines of text and back.
 */
#include "monkey/Monkey.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <utility>

#include "mapfiles/MapFileOperations.h"
#include "mapfiles/TntMap.h"
#include "model/BoundFields.h"
#include "model/FileSystem.h"
#include "model/Host.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "model/Random.h"
#include "model/RestrictionKinds.h"
#include "placement/RunPlacement.h"
#include "ui/FrmRestRange.h"
#include "ui/FrmRestShared.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/ProfileDocument.h"
#include "ui/Prompts.h"
#include "ui/QtHost.h"
#include "ui/ShowStored.h"
#include "ui/mapview/MapCanvas.h"
#include "ui/mapview/MapViewWindow.h"
#include "ui/mapview/MaskCalculator.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"
#include "ui/tabs/PlacementTab.h"

namespace fs = std::filesystem;

namespace stmk::monkey {

// ---- Lines ----

namespace {

/// Time the window thread spent in its own work or blocked, not waiting for
/// a core: the time since the last start less the time the scheduler kept
/// the thread ready but not running (the thread's run-queue wait, which
/// Linux counts in /proc/thread-self/schedstat). A busy machine (a build
/// beside the run) stretches the wall time of an action; it is no stall of
/// the program's. Where the count cannot be read it is the wall time.
class StallClock {
 public:
  // Keeps the run-queue wait read at this moment so that restart subtracts only the wait since
  // then; a failed read stores -1, which makes the next restart subtract nothing.
  void start() {
    wall_.start();
    waitNs_ = RunQueueWaitNs();
  }
  /// The time since the last start, in ms, and starts again.
  qint64 restart() {
    const qint64 wall = wall_.restart();
    const long long wait = RunQueueWaitNs();
    // Nanoseconds waited since the last start, in whole ms; zero when the earlier read failed or
    // the count went backwards. For example, a wall time of 250 ms with the wait rising from
    // 1,000,000,000 to 1,180,000,000 ns gives 180 ms waited and 70 ms returned.
    const long long waited = waitNs_ >= 0 && wait >= waitNs_ ? (wait - waitNs_) / 1000000 : 0;
    waitNs_ = wait;
    // The max keeps the result at zero or above when the waited time, counted by another clock,
    // comes out larger than the wall time.
    return std::max<qint64>(0, wall - waited);
  }

 private:
  static long long RunQueueWaitNs() {
    std::ifstream in("/proc/thread-self/schedstat");
    long long running = 0;
    long long waiting = 0;
    // The file holds the time spent running and the time spent waiting on the run queue, in ns;
    // only the second is used. A missing or unreadable file yields -1.
    return in >> running >> waiting ? waiting : -1;
  }

  QElapsedTimer wall_;
  long long waitNs_ = -1;
};

// Backslash, newline and carriage return become two-character escapes, so an argument holding them
// still fits on one action line; every other byte, UTF-8 included, passes through unchanged.
std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// Reverses Escape: a backslash followed by n or r gives a newline or carriage return, and followed
// by anything else gives that character, so a doubled backslash gives one. A lone backslash at the
// very end is kept as it is.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[++i];
      out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Writes the line ParseAction reads back: an optional "> " marking an action taken inside a run,
// then verb, target and answers, then the escaped argument only when there is one. For example,
// {false, "row", "frmMain/lstGroup", 7, "2"} gives "row frmMain/lstGroup 7 2".
std::string FormatAction(const Action& action) {
  std::string line = action.InRun ? "> " : "";
  line += action.Verb + " " + action.Target + " " + std::to_string(action.Answers);
  if (!action.Arg.empty()) {
    line += " " + Escape(action.Arg);
  }
  return line;
}

namespace {

/// The verbs an action line can have, and whether each needs an argument.
constexpr std::array<std::pair<std::string_view, bool>, 18> kVerbs = {{
    {"click", false},
    {"row", true},
    {"key", true},
    {"tab", true},
    {"combo", true},
    {"type", true},
    {"append", true},
    {"paste", true},
    {"pastemany", true},
    {"wheel", true},
    {"drag", true},
    {"hover", true},
    {"close", false},
    {"shortcut", true},
    {"menu", false},
    {"wait", true},
    {"check", false},
    {"roundtrip", false},
}};

// At most ten decimal digits and no sign or space, so std::stoull on the text cannot overflow and
// never sees anything but digits.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Blank lines and lines starting with '#' return nullopt without setting the error, which is how
// ParseActions tells a comment from a refused line. Every refusal goes through the refuse lambda
// and sets the error when one is asked for.
std::optional<Action> ParseAction(std::string_view line, std::string* error) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty() || line.front() == '#') {
    return std::nullopt;
  }
  const auto refuse = [error](std::string why) -> std::optional<Action> {
    if (error != nullptr) *error = std::move(why);
    return std::nullopt;
  };
  Action action;
  if (line.starts_with("> ")) {
    action.InRun = true;
    line.remove_prefix(2);
  }
  // Takes the text up to the next space and consumes it along with that space. Two spaces in a row
  // therefore yield an empty word, which the check below refuses.
  const auto word = [&line]() {
    const std::size_t end = line.find(' ');
    std::string w(line.substr(0, end));
    line = end == std::string_view::npos ? std::string_view{} : line.substr(end + 1);
    return w;
  };
  action.Verb = word();
  action.Target = word();
  const std::string answers = word();
  if (action.Verb.empty() || action.Target.empty() || answers.empty()) {
    return refuse("not \"verb target answers [argument]\"");
  }
  const auto verb = std::find_if(kVerbs.begin(), kVerbs.end(),
                                 [&action](const auto& v) { return v.first == action.Verb; });
  if (verb == kVerbs.end()) return refuse("no verb \"" + action.Verb + "\"");
  // The answers must fit 32 bits: "4294967296" passes AllDigits with ten digits but is refused
  // here.
  if (!AllDigits(answers) || std::stoull(answers) > 0xFFFFFFFFULL) {
    return refuse("the answers \"" + answers + "\" are not a number of 32 bits");
  }
  action.Answers = static_cast<std::uint32_t>(std::stoull(answers));
  // Everything after the third word, spaces included, is the argument, so texts such as "Rocks 2"
  // or "10 20 30" stay whole.
  action.Arg = Unescape(line);
  if (verb->second && action.Arg.empty()) return refuse(action.Verb + " needs an argument");
  // AllDigits keeps the text non-empty and at most six digits allows up to 999999 ms, which is why
  // Do can pass it to std::stoi.
  if (action.Verb == "wait" && (!AllDigits(action.Arg) || action.Arg.size() > 6)) {
    return refuse("wait needs a number of milliseconds below a million");
  }
  return action;
}

// Stops at the first refused line: the actions parsed so far are dropped and the error names the
// 1-based line and quotes it. Comments and blank lines are skipped but still count for the
// numbering.
ParsedActions ParseActions(const std::vector<std::string>& lines) {
  ParsedActions parsed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string error;
    if (auto action = ParseAction(lines[i], &error)) {
      // The 1-based line number lets Where and Performed point a replay fault at its line; drawn
      // actions keep a Line of 0.
      action->Line = static_cast<int>(i + 1);
      parsed.Actions.push_back(std::move(*action));
    } else if (!error.empty()) {
      parsed.Actions.clear();
      parsed.Error = "line " + std::to_string(i + 1) + ": " + error + ": " + lines[i];
      return parsed;
    }
  }
  return parsed;
}

namespace {

// ---- Files the monkey reads and writes ----

using Bytes = std::vector<std::uint8_t>;

// Missing paths, folders and other files that are not regular read as empty, so callers cannot
// tell an empty file from an absent one by the result alone.
Bytes ReadAll(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so a shorter write replaces the whole of an earlier file.
void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Builds a map whose first attribute byte per cell varies with row, column and salt, so the two
// maps the scratch files hold differ. For example, row 2, column 5 and salt 1 give (6 + 10 + 40) %
// 256 = 56. Each cell has four attribute bytes, and the minimap is filled with the salt value.
TntMap MakeMap(std::int32_t width, std::int32_t height, int salt) {
  TntMap map;
  map.Header.Width = width;
  map.Header.Height = height;
  const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  map.MapData.assign(cells / 4, 0);
  map.Attributes.resize(cells * 4);
  for (std::size_t i = 0; i < cells; ++i) {
    const std::size_t row = i / static_cast<std::size_t>(width);
    const std::size_t col = i % static_cast<std::size_t>(width);
    map.Attributes[4 * i] = static_cast<std::uint8_t>((row * 3 + col * 2 + salt * 40) % 256);
    map.Attributes[4 * i + 1] = 0xFF;
    map.Attributes[4 * i + 2] = 0xFF;
    map.Attributes[4 * i + 3] = 0;
  }
  map.TileGraphics.resize(1);
  map.MinimapWidth = 252;
  map.MinimapHeight = 187;
  map.MinimapPixels.assign(MinimapPixelCount, static_cast<std::uint8_t>(salt));
  return map;
}

// Kind 0, 1 and 2 give one, two and three groups (1 + kind % 3), each with two features and
// alternating density types. Kinds 1 and 2 also get a height range, a slope range and a location
// at (100, 80).
Profile SampleProfile(int kind) {
  Profile p;
  ClearProfile(p);
  const char* groups[] = {"Trees", "Rocks", "Ruins"};
  for (int g = 0; g < 1 + kind % 3; ++g) {
    AddGroup(p, groups[g], g);
    AddFeature(p, g, std::string(groups[g]) + "1");
    AddFeature(p, g, std::string(groups[g]) + "2");
    p.Groups[static_cast<std::size_t>(g)].DensityType = g % 2 == 0 ? 0 : 1;
    // Ratio and amount grow with the group index: for kind 2 the ratios are 5000, 10000 and 15000,
    // and the amounts are 4, 5 and 6.
    p.Groups[static_cast<std::size_t>(g)].DensityRatio = 5000 * (g + 1);
    p.Groups[static_cast<std::size_t>(g)].DensityAmount = 4 + g;
  }
  if (kind >= 1) {
    Height_Create(p);
    Slope_Create(p);
    Location_Create(p);
    p.Locations[0].X = 100;
    p.Locations[0].Y = 80;
  }
  // The first area field is 24 + 8 * kind, that is 24, 32 or 40, so each sample profile writes
  // different bytes.
  p.Area = {24 + 8 * kind, 32, 0, 0, 0};
  return p;
}

// A run's host that only counts the log.
class QuietHost : public Host {
 public:
  // Progress text is dropped; CompareRun compares only the profile the engine run leaves.
  void AppendProgress(std::string_view /*text*/) override {}
};

// Start-check answers for the engine run in CompareRun: missing height data is passed over, and
// the heightmap-overlap question gets the answer the window's run got from the message box.
class FixedStartAnswers : public StartCheckAnswers {
 public:
  explicit FixedStartAnswers(bool ignoreOverlap) : ignore_(ignoreOverlap) {}
  void HeightDataMissing(std::int32_t /*location*/) override {}
  bool IgnoreHeightmapOverlap() override { return ignore_; }

 private:
  bool ignore_;
};

// The monkey's own files: good profiles and maps written by the program's
// writers, damaged ones, and names for missing and unwritable files.
struct ScratchFiles {
  fs::path Inputs;
  fs::path Out;
  std::vector<fs::path> GoodProfiles, BadProfiles, GoodMaps, BadMaps;

  // Removes the whole root first, so every session starts from the same files and HashInputs
  // always hashes the same input bytes.
  void Make(const fs::path& root) {
    std::error_code ec;
    fs::remove_all(root, ec);
    Inputs = root / "inputs";
    Out = root / "out";
    fs::create_directories(Inputs);
    fs::create_directories(Out);
    for (int i = 0; i < 2; ++i) {
      const fs::path map = Inputs / ("map-" + std::to_string(i) + ".tnt");
      // Two maps of 48 by 40 and 80 by 56 cells, salted 0 and 1, written with the program's own
      // map writer.
      WriteAll(map, WriteTntMap(MakeMap(48 + 32 * i, 40 + 16 * i, i)));
      GoodMaps.push_back(map);
    }
    // The damaged map is the first half of map-0's bytes. The missing map is a name that is never
    // written.
    Bytes map = ReadAll(GoodMaps[0]);
    map.resize(map.size() / 2);
    BadMaps.push_back(Inputs / "map-cut.tnt");
    WriteAll(BadMaps.back(), map);
    BadMaps.push_back(Inputs / "missing.tnt");

    for (int kind = 0; kind < 3; ++kind) {
      Profile p = SampleProfile(kind);
      // Only the third profile carries a heightmap, loaded from map-0, with its use switched on.
      if (kind == 2) {
        std::string error;
        LoadHeightmapFromFile(p, FileSystem::Disk(), GoodMaps[0].string(), error);
        p.Area.UseHeightmap = 1;
      }
      GoodProfiles.push_back(Inputs / ("good-" + std::to_string(kind) + ".stmk"));
      WriteAll(GoodProfiles.back(), WriteProfileBytes(p));
    }
    // Every damaged profile is derived from good-1, so each one differs from a readable file in a
    // single way.
    const Bytes good = ReadAll(GoodProfiles[1]);
    const auto bad = [&](const std::string& name, Bytes bytes) {
      BadProfiles.push_back(Inputs / name);
      WriteAll(BadProfiles.back(), bytes);
    };
    bad("cut.stmk",
        Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)));
    Bytes later = good;
    // The first byte is overwritten with 8 here and with 3 below. CheckOpen fails any Open that
    // accepts one of these files as a profile.
    later[0] = 8;
    bad("later.stmk", later);
    Bytes older = good;
    older[0] = 3;
    bad("older.stmk", older);
    // 97 bytes following i * 37 + 11, wrapped to a byte.
    Bytes garbage(97);
    for (std::size_t i = 0; i < garbage.size(); ++i)
      garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
    bad("garbage.stmk", garbage);
    bad("empty.stmk", {});
    BadProfiles.push_back(Inputs / "missing.stmk");
    // The inputs folder itself, so an Open is also offered a path that is a directory.
    BadProfiles.push_back(Inputs);  // a folder
  }

  /// A path no file can be written to: below a file.
  [[nodiscard]] fs::path Unwritable() const { return GoodProfiles[0] / "below.stmk"; }

  // Folds each path under Inputs and each regular file's bytes into one 64-bit value, xor then
  // multiply per byte. The paths are sorted because directory iteration order is unspecified.
  // Files in Out are not hashed, so the copies ChooseFile makes there never change the value.
  [[nodiscard]] std::uint64_t HashInputs() const {
    std::uint64_t hash = 1469598103934665603ULL;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(Inputs))
      files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      for (const char c : file.string())
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
      if (fs::is_regular_file(file)) {
        for (const std::uint8_t b : ReadAll(file)) hash = (hash ^ b) * 1099511628211ULL;
      }
    }
    return hash;
  }
};

// ---- Qt's messages ----

std::vector<std::string>& QtWarnings() {
  // Shared between RecordQtMessage, which appends, and DrainWarnings, which reports the first
  // entry and empties the list.
  static std::vector<std::string> warnings;
  return warnings;
}

// Installed for the whole session: debug and info messages are ignored, and warnings and critical
// messages are kept for DrainWarnings to turn into a fault. A fatal message is printed and ends
// the process.
void RecordQtMessage(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) {
    return;
  }
  const std::string message = text.toStdString();
  // The offscreen platform's own notes, which say nothing about the program.
  for (const char* harmless :
       {"propagateSizeHints", "QFont::setPointSizeF", "This plugin does not support"}) {
    if (message.find(harmless) != std::string::npos) return;
  }
  QtWarnings().push_back(message);
  if (type == QtFatalMsg) {
    fprintf(stderr, "Qt fatal: %s\n", message.c_str());
    abort();
  }
}

// ---- The session ----

class Session;

// Answers every message box and file dialog of the window. Scripted entries are used up first,
// then Rng decides. Take reseeds Rng from each action's Answers, so the same action line gets the
// same answers on every pass.
class MonkeyPrompts : public Prompts {
 public:
  explicit MonkeyPrompts(Session& session) : session_(session) {}
  MessageAnswer ShowMessage(QWidget* owner, const Message& message) override;
  std::optional<ChosenFile> ChooseFile(QWidget* owner, const FileDialogRequest& request) override;

  std::mt19937_64 Rng{0};
  std::vector<MessageAnswer> ScriptedAnswers;  ///< answered first, in order
  std::vector<std::string> ScriptedFiles;      ///< chosen first, in order
  // The last answer given to the heightmap-overlap message; CompareRun gives the engine run the
  // same one.
  std::optional<bool> OverlapAnswer;
  std::string OpenedPath;  ///< the profile last chosen in an Open dialog
  // Counts every message shown, so RoundTrip can tell whether a Save As that wrote nothing at
  // least explained why.
  int Messages = 0;

 private:
  Session& session_;
};

// One possible action with its weight; Generate picks each candidate with probability Weight over
// the sum of all weights.
struct Candidate {
  Action What;
  int Weight;
};

// Owns the window and every piece of state that the drawing, taking and checking of actions share.
// Faults go through Fail, and only the first one is kept.
class Session {
 public:
  explicit Session(const Options& options) : options_(options) {
    // Without a scratch folder from the options, a fixed folder under the system's temporary
    // directory is used and wiped by Make.
    scratch_ = options.Scratch.empty() ? fs::temp_directory_path() / "strewmark-monkey"
                                       : fs::path(options.Scratch);
    files_.Make(scratch_);
    // Taken before the window exists, so any later change to the inputs is a fault found by Check.
    inputsHash_ = files_.HashInputs();
    // Installed before the window is built, so warnings from its construction are caught as well
    // and then cleared by DrainWarnings(0) below.
    previousHandler_ = qInstallMessageHandler(RecordQtMessage);
    QtWarnings().clear();
    auto prompts = std::make_unique<MonkeyPrompts>(*this);
    // The raw pointer is kept before ownership moves into frmMain; the window holds the prompts
    // for as long as the session uses them.
    prompts_ = prompts.get();
    window_ = std::make_unique<frmMain>(random_, std::move(prompts));
    if (options.Files != nullptr) window_->host().UseFiles(options.Files);
    window_->show();
    Activate(window_.get());
    // Every New or a successful Open replaces the profile: the new baseline is what undoing
    // everything must give back, and replaced_ tells Take and RoundTrip that an Open took effect.
    QObject::connect(&window_->document(), &ProfileDocument::profileReplaced, window_.get(),
                     [this] {
                       baseline_ = Current();
                       replaced_ = true;
                     });
    baseline_ = Current();
    // Every poll of a placement run calls back into Polled, which is where in-run actions are
    // taken.
    window_->host().PollHook = [this](int /*poll*/) { Polled(); };
    // Modal boxes the program shows itself (the map view's) are closed as
    // soon as they are up: Cancel.
    modalCloser_.setInterval(100);
    // Rejecting a dialog runs its Cancel path; a modal widget that is not a QDialog is simply
    // closed.
    QObject::connect(&modalCloser_, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
          dialog->reject();
        } else {
          modal->close();
        }
      }
    });
    modalCloser_.start();
    beat_.start();
    QCoreApplication::processEvents();
    DrainWarnings(0);
  }

  // The timer is stopped and the poll hook cleared before the window ends its program, so no
  // callback reaches the session while it is torn down. The previous message handler comes back
  // only after the last events are processed.
  ~Session() {
    modalCloser_.stop();
    if (window_) {
      window_->host().PollHook = nullptr;
      window_->EndProgram();
      window_.reset();
    }
    QCoreApplication::processEvents();
    qInstallMessageHandler(previousHandler_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Seeding from the options makes the same seed draw the same sequence. A roundtrip is due every
  // RoundTripEvery steps, and otherwise a check every CheckEvery steps; the check counter does not
  // advance on a roundtrip step. With 50 and 10, checks fall on steps 10, 20, 30, 40 and 51.
  std::optional<Fault> RunRandom(Figures& figures) {
    figures_ = &figures;
    rng_.seed(options_.Seed);
    int sinceCheck = 0;
    int sinceRoundTrip = 0;
    Settle();
    while (count_ < options_.Actions && !fault_) {
      Action action;
      if (++sinceRoundTrip >= options_.RoundTripEvery) {
        sinceRoundTrip = 0;
        action = {false, "roundtrip", "-", Draw32(), {}};
      } else if (++sinceCheck >= options_.CheckEvery) {
        sinceCheck = 0;
        action = {false, "check", "-", Draw32(), {}};
      } else {
        action = Generate(false);
      }
      Take(action);
    }
    // One last Check, so that a sequence ending without a fault has still had its invariants
    // tested at the end.
    if (!fault_) Check();
    return fault_;
  }

  // Polled takes in-run actions from the same list through cursor_. An in-run action met here
  // means the run before it ended without taking it.
  std::optional<Fault> Replay(const std::vector<Action>& actions, Figures& figures) {
    figures_ = &figures;
    replay_ = &actions;
    cursor_ = 0;
    Settle();
    while (cursor_ < actions.size() && !fault_) {
      const Action& action = actions[cursor_++];
      if (action.InRun) {
        // Taken from a run's polls; here no run is under way to take it.
        Fail("replay", Where(action) + ": an action inside a run, but no run is under way");
        break;
      }
      Take(action);
    }
    if (!fault_) Check();
    replay_ = nullptr;
    return fault_;
  }

  MonkeyPrompts& prompts() { return *prompts_; }

  /// The profile and its history as File > Open asks for its file: a step
  /// typed before (stored as the focus left its box) is no part of the Open.
  void NoteOpenStarts() {
    // The snapshot CheckOpen compares with when an Open reads nothing: profile bytes, history size
    // and position, and the profile's path.
    atOpen_ = {Current(), window_->document().undoStack()->count(),
               window_->document().undoStack()->index(), window_->profile().ProfilePath};
  }
  ScratchFiles& files() { return files_; }

 private:
  // The high 32 bits of one draw, used as each action's Answers seed.
  std::uint32_t Draw32() { return static_cast<std::uint32_t>(rng_() >> 32); }
  // Zero for n of zero or less, so an empty control yields index 0 without dividing by zero.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

  // Profiles are compared throughout as the bytes the program's writer makes of them.
  [[nodiscard]] Bytes Current() const { return WriteProfileBytes(window_->profile()); }

  void Fail(std::string kind, std::string detail) {
    // Only the first fault is kept, together with the number of the action during which it arose;
    // later calls change nothing.
    if (!fault_) fault_ = Fault{count_, std::move(kind), std::move(detail)};
  }

  static std::string Where(const Action& action) {
    return "line " + std::to_string(action.Line) + " (" + FormatAction(action) + ")";
  }

  /// Waits for the map view's background work (its terrain, mask and
  /// preview) and shows what it delivered, until none is left: what the
  /// windows hold when the next action is drawn or taken then depends on the
  /// actions alone, not on how fast the machine was. The time waited is no
  /// stall of the window thread.
  void Settle() {
    // Four rounds, each waiting on every map view's terrain, preview and mask work, because what
    // one round delivers may start more work.
    for (int round = 0; round < 4; ++round) {
      // Twice: what the first turn delivers may post more (the view's
      // refresh runs on the next turn).
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      Beat();
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* view = qobject_cast<MapViewWindow*>(top);
        if (view == nullptr) continue;
        view->picMapView->WaitForTerrain();
        view->WaitForPreview();
        if (auto* masks = view->findChild<MaskCalculator*>()) masks->Wait();
      }
      // The waiting is not counted as a stall: the clock starts again after each round.
      beat_.restart();
    }
    QCoreApplication::processEvents();
    Beat();
  }

  static void Activate(QWidget* window) {
    window->activateWindow();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
  }

  // ---- Finding controls by name ----

  /// The window of that name, a shown one first.
  static QWidget* Window(const std::string& name) {
    // Returns the first visible top-level window with that object name, or else the first hidden
    // one, or nullptr.
    QWidget* hidden = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName().toStdString() != name) continue;
      if (w->isVisible()) return w;
      hidden = hidden != nullptr ? hidden : w;
    }
    return hidden;
  }
  // "frmMain/lstGroup" gives {"frmMain", "lstGroup"}; a target without a slash names only a
  // window.
  static std::pair<std::string, std::string> Split(const std::string& target) {
    const std::size_t slash = target.find('/');
    if (slash == std::string::npos) return {target, {}};
    return {target.substr(0, slash), target.substr(slash + 1)};
  }
  /// The control named in `target`, when its window is shown.
  static QWidget* Control(const std::string& target) {
    // Only children whose own window is the named one count, so a same-named widget inside a
    // separate top-level child window is never matched.
    const auto [windowName, name] = Split(target);
    QWidget* window = Window(windowName);
    if (window == nullptr || !window->isVisible()) return nullptr;
    if (name.empty()) return window;
    for (QWidget* w : window->findChildren<QWidget*>(QString::fromStdString(name))) {
      if (w->window() == window) return w;
    }
    return nullptr;
  }
  /// What a user can reach: shown and enabled.
  static bool Usable(const QWidget* w) { return w != nullptr && w->isVisible() && w->isEnabled(); }

  // The inverse of Control: the target string recorded in a drawn action.
  static std::string NameOf(const QWidget* w) {
    return w->window()->objectName().toStdString() + "/" + w->objectName().toStdString();
  }

  // ---- Drawing an action ----

  std::string Text(bool name) {
    static const std::array<const char*, 40> numbers = {
        "0",     "1",     "7",           "12",       "255",     "256",     "-1",   "-5",
        "+3",    "1.5",   "0.5",         "2.25",     "12.345",  ".",       "-",    "+",
        "1e5",   "00012", "99999999999", "-99999",   "185364",  "185365",  "8192", "8193",
        "32767", "65535", "-192",        "-193",     "100",     "50.0005", "3,5",  " 4 ",
        "1.",    ".5",    "9999999",     "10000000", "100.001", "0.0001",  "42",   "-0"};
    static const std::array<const char*, 14> words = {"Trees",
                                                      "Rocks 2",
                                                      "  spaced  ",
                                                      "Gr\xc3\xb6\xc3\x9f"
                                                      "e",
                                                      "\xe6\x9c\xa8\xe3\x80\x85",
                                                      "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1",
                                                      "x",
                                                      "abc",
                                                      "Tree",
                                                      "A",
                                                      "caf\xc3\xa9",
                                                      "\xe2\x82\xac",
                                                      "Stone_1",
                                                      "\xf0\x9f\x98\x80"};
    const int r = Below(100);
    if (r < 3)
      return std::string(static_cast<std::size_t>(100 + Below(300)),
                         'a' + static_cast<char>(Below(26)));
    if (name ? r < 70 : r < 15) return words[static_cast<std::size_t>(Below(words.size()))];
    if (r < 80) return std::to_string(Below(r < 75 ? 100 : 1000000));
    return numbers[static_cast<std::size_t>(Below(numbers.size()))];
  }

  static bool IsNameBox(const QWidget* w) {
    const QString n = w->objectName();
    return n == "txtGroupAdd" || n == "txtFeatureAdd";
  }

  // Adds a weighted candidate for each usable, named control of one window. Every Below and Draw32
  // call here takes a number from rng_, so the same windows and controls must be visited in the
  // same order for a seed to repeat its sequence.
  void Collect(QWidget* window, std::vector<Candidate>& out, bool inRun) {
    const auto add = [&](const std::string& verb, const QWidget* w, int weight,
                         std::string arg = {}) {
      // A weight of zero adds nothing, which is how the Start button is left out when no seed is
      // kept.
      if (weight > 0) out.push_back({{inRun, verb, NameOf(w), Draw32(), std::move(arg)}, weight});
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (w->window() != window || !Usable(w) || w->objectName().isEmpty()) continue;
      if (auto* button = qobject_cast<QPushButton*>(w)) {
        int weight = 3;
        // A run starts only from a kept seed: one the program draws from the
        // clock would differ from pass to pass, and no engine run could
        // repeat it.
        if (button->objectName() == "cmdPlacementStart") weight = inRun ? 3 : GivenSeed() ? 20 : 0;
        if (button->objectName() == "cmdSaveImage" || button->objectName() == "cmdMapFeatures" ||
            button->objectName() == "cmdPalette")
          weight = 1;
        add("click", w, weight);
      } else if (qobject_cast<QCheckBox*>(w) != nullptr) {
        add("click", w, 4);
      } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        if (list->count() > 0)
          add("row", w, 6, std::to_string(Below(list->count() + 1) % list->count()));
        static const std::array<const char*, 9> keys = {
            "Delete", "Plus", "Minus", "Equal", "Enter", "Insert", "Up", "Down", "Backspace"};
        // Key actions are offered even on an empty list.
        add("key", w, 5, keys[static_cast<std::size_t>(Below(keys.size()))]);
      } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        add("tab", w, 4, std::to_string(Below(tabs->count())));
      } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->count() > 0) add("combo", w, 3, std::to_string(Below(combo->count())));
      } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
        if (box->isReadOnly()) continue;
        const bool name = IsNameBox(w);
        add("type", w, name ? 8 : 10, Text(name));
        add("append", w, 3, Text(name));
        add("paste", w, 2, Text(name));
        // A name longer than the file can hold, pasted: "count character".
        if (name) add("pastemany", w, 1, "65536 n");
        add("key", w, 3,
            name ? (Chance(50) ? "Enter" : "Insert") : (Chance(50) ? "Backspace" : "Enter"));
      } else if (w->objectName() == "picMapView") {
        const int x = Below(w->width());
        const int y = Below(w->height());
        add("wheel", w, 2,
            std::to_string(x) + " " + std::to_string(y) + " " + (Chance(50) ? "120" : "-120"));
        add("drag", w, 2,
            std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(Below(w->width())) +
                " " + std::to_string(Below(w->height())));
        add("hover", w, 2, std::to_string(x) + " " + std::to_string(y));
      }
    }
    // Every shown window but the main one can be closed, at a low weight of 1.
    if (window != window_.get()) {
      out.push_back({{inRun, "close", window->objectName().toStdString(), Draw32(), {}}, 1});
    }
    // Ctrl+Z appears twice, so undo is drawn twice as often as each other shortcut.
    static const std::array<const char*, 7> keys = {"Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z", "Ctrl+Z",
                                                    "Ctrl+M", "Ctrl+S", "Ctrl+O"};
    out.push_back({{inRun, "shortcut", window->objectName().toStdString(), Draw32(),
                    keys[static_cast<std::size_t>(Below(keys.size()))]},
                   4});
  }

  /// The windows shown, by name: QApplication keeps its widgets in a hash,
  /// whose order differs from one pass to the next.
  static std::vector<QWidget*> ShownWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && !w->objectName().isEmpty() &&
          w->objectName() != "qt_scrollarea_viewport") {
        windows.push_back(w);
      }
    }
    std::stable_sort(windows.begin(), windows.end(), [](const QWidget* a, const QWidget* b) {
      return a->objectName() < b->objectName();
    });
    return windows;
  }

  // Gathers candidates from the sorted shown windows, the usable menu items and a short wait, then
  // picks one by weight.
  Action Generate(bool inRun) {
    std::vector<Candidate> candidates;
    for (QWidget* w : ShownWindows()) Collect(w, candidates, inRun);
    const std::array<std::pair<const char*, int>, 9> menus = {{{"mnuEditUndo", 8},
                                                               {"mnuEditRedo", 5},
                                                               {"mnuFileNew", 1},
                                                               {"mnuFileOpen", 8},
                                                               {"mnuFileSave", 1},
                                                               {"mnuFileSaveAs", 2},
                                                               {"mnuViewMapView", 1},
                                                               {"mnuHelpAbout", 1},
                                                               {"mnuFileNew", 0}}};
    for (const auto& [name, weight] : menus) {
      const std::string target = std::string("frmMain/") + name;
      // MenuItem leaves out disabled items and items in disabled menus, so a menu action is never
      // drawn where Do would refuse it.
      if (weight > 0 && MenuItem(target) != nullptr)
        candidates.push_back({{inRun, "menu", target, Draw32(), {}}, weight});
    }
    // A wait of 10 to 209 ms lets timers and background work run between actions.
    candidates.push_back({{inRun, "wait", "-", Draw32(), std::to_string(10 + Below(200))}, 1});
    // A run starts from a kept seed, so that it can be replayed: on the
    // Placement tab without one, typing a seed is likely.
    if (!inRun && window_->runState() == RunState::Idle && !GivenSeed()) {
      QWidget* seed = window_->tabPlacement->txtSeed;
      // Index 2 of the main tabs is the one that holds the seed box. Typing a drawn 32-bit number
      // there at weight 60 makes a kept seed likely before Start is drawn.
      if (window_->tabMain->currentIndex() == 2 && Usable(seed)) {
        candidates.push_back(
            {{false, "type", "frmMain/txtSeed", Draw32(), std::to_string(Draw32())}, 60});
      } else if (window_->tabMain->currentIndex() != 2 && Usable(window_->tabMain) && Chance(40)) {
        candidates.push_back({{false, "tab", "frmMain/tabMain", Draw32(), "2"}, 10});
      }
    }
    // Walks the weights until the pick goes below zero: weights 3, 6 and 1 with pick 7 leave 4
    // after the first and -2 after the second, which is chosen.
    int total = 0;
    for (const Candidate& c : candidates) total += c.Weight;
    int pick = Below(total);
    for (Candidate& c : candidates) {
      if ((pick -= c.Weight) < 0) return std::move(c.What);
    }
    return candidates.back().What;
  }

  // ---- Taking an action ----

  void Take(const Action& action) {
    // Counted first, so any fault raised while this action is taken carries its number.
    ++count_;
    if (options_.OnAction) options_.OnAction(action);
    // Each action's Answers reseed the prompts, so the message boxes and file dialogs it raises
    // get the same answers wherever it falls in a sequence.
    prompts_->Rng.seed(action.Answers);
    if (action.InRun) {
      // Inside a run's poll: what the run's own action asked and read stays.
      Performed(action, Do(action));
      Beat();
      Settle();
      DrainWarnings(count_);
      return;
    }
    prompts_->OverlapAnswer.reset();
    prompts_->OpenedPath.clear();
    replaced_ = false;
    // Taken before the action, since the action itself may start a run.
    const bool idle = window_->runState() == RunState::Idle && !window_->run().Executing();

    if (action.Verb == "check") {
      Performed(action, {});
      Check();
      return;
    }
    if (action.Verb == "roundtrip") {
      Performed(action, {});
      RoundTrip();
      return;
    }
    QWidget* startButton = window_->tabPlacement->cmdPlacementStart;
    // Only a click on the usable Start button while idle starts a run; the same click during a run
    // pauses or resumes it.
    const bool startsRun = idle && action.Verb == "click" &&
                           Control(action.Target) == startButton && Usable(startButton);
    std::optional<Profile> beforeRun;
    if (startsRun) {
      // The profile from before the run, which CompareRun runs the engine on directly.
      beforeRun = window_->profile();
      runPolls_ = 0;
      inRunTaken_ = 0;
      // The seed the run is given, as the program takes it from the box.
      runSeed_ = GivenSeed();
    }
    // Time spent before the action is not counted against it.
    beat_.restart();
    const std::string refused = Do(action);
    // Qt lays out a pasted text of 64K characters for a good while in a
    // sanitized build; that is no stall of the program's.
    if (action.Verb == "pastemany") beat_.restart();
    QCoreApplication::processEvents();
    Beat();
    Settle();
    DrainWarnings(count_);
    Performed(action, refused);
    // A Start that never reached a poll has nothing to compare.
    if (startsRun && runPolls_ > 0) {
      if (figures_ != nullptr) ++figures_->Runs;
      CompareRun(*beforeRun);
    }
    // Open checks apply only to top-level actions taken while idle.
    if (!idle || action.InRun) return;
    // OpenedPath is set only when ChooseFile picked a profile for Open itself, not when a scripted
    // file was used.
    if (!prompts_->OpenedPath.empty()) CheckOpen(prompts_->OpenedPath);
  }

  /// Counts an action taken; one that could not be taken as written is a
  /// fault: in a replay it did not do what the sequence says, and a drawn
  /// one would not replay.
  void Performed(const Action& action, const std::string& refused) {
    if (refused.empty()) {
      if (figures_ != nullptr) ++figures_->Actions;
      return;
    }
    // Parsed actions have Line above 0 and are named by their line; drawn actions are named by
    // their formatted text.
    Fail("replay", (action.Line > 0 ? Where(action) : "drawn action " + FormatAction(action)) +
                       ": " + refused);
  }

  /// The seed Start gives a run: the box's number while Keep seed is ticked
  /// (otherwise the program draws one from the clock).
  [[nodiscard]] std::optional<std::uint64_t> GivenSeed() const {
    const PlacementTab& tab = *window_->tabPlacement;
    if (!tab.chkKeepSeed->isChecked()) return std::nullopt;
    bool ok = false;
    // Trimmed and read as decimal: " 42 " gives 42, while "1.5" or an empty box gives no seed.
    const qulonglong seed = tab.txtSeed->text().trimmed().toULongLong(&ok, 10);
    return ok ? std::optional<std::uint64_t>(seed) : std::nullopt;
  }

  /// After File > Open of `path`: a file read leaves the profile it holds;
  /// a file refused (damaged, empty, a folder, missing, of a version the
  /// program cannot read) leaves everything as it was.
  void CheckOpen(const std::string& path) {
    // Checks an Open once the action has settled, in one of two ways depending on whether the
    // profile was replaced.
    std::error_code ec;
    const bool regular = fs::is_regular_file(path, ec);
    const Bytes file = ReadAll(path);
    const ProfileReadResult read = ReadProfileBytes(file);
    if (replaced_) {
      std::string why;
      if (!regular) {
        why = fs::exists(path, ec) ? "not a file" : "missing";
      } else if (file.empty()) {
        why = "empty";
      } else if (read.Status != ProfileReadStatus::Ok) {
        why = read.Status == ProfileReadStatus::LaterVersion ||
                      read.Status == ProfileReadStatus::UnsupportedVersion
                  ? "of version " + std::to_string(read.Version)
                  : "damaged";
      }
      if (!why.empty()) {
        Fail("open-accepted", "Open accepted " + path + ", which is " + why);
      } else if (read.Version == ProfileVersionFor(read.Content) && Current() != file) {
        Fail("open-bytes", "the profile opened from " + path + " does not write back as the file");
      }
    } else if (Current() != atOpen_.Profile ||
               window_->document().undoStack()->count() != atOpen_.Count ||
               window_->document().undoStack()->index() != atOpen_.Index ||
               window_->profile().ProfilePath != atOpen_.Path) {
      Fail("failed-open-changed",
           "an Open of " + path + " that read nothing changed the profile or its history");
    }
  }

  // Names used by Collect and by replay lines; any other name gives Key_unknown, which Do refuses.
  static Qt::Key KeyNamed(const std::string& name) {
    static const std::array<std::pair<const char*, Qt::Key>, 12> keys = {
        {{"Delete", Qt::Key_Delete},
         {"Plus", Qt::Key_Plus},
         {"Minus", Qt::Key_Minus},
         {"Equal", Qt::Key_Equal},
         {"Enter", Qt::Key_Return},
         {"Insert", Qt::Key_Insert},
         {"Up", Qt::Key_Up},
         {"Down", Qt::Key_Down},
         {"Backspace", Qt::Key_Backspace},
         {"Escape", Qt::Key_Escape},
         {"Home", Qt::Key_Home},
         {"End", Qt::Key_End}}};
    for (const auto& [n, key] : keys) {
      if (name == n) return key;
    }
    return Qt::Key_unknown;
  }

  // Reads whitespace-separated integers until the first text that is not one: "120 -5 x 3" gives
  // {120, -5}, and "65536 n" gives {65536}.
  static std::vector<int> Numbers(const std::string& text) {
    std::vector<int> numbers;
    std::istringstream in(text);
    int n = 0;
    while (in >> n) numbers.push_back(n);
    return numbers;
  }

  /// Types as a keyboard does; QTest's own typing knows ASCII only, so
  /// other characters arrive as key events carrying their text.
  static void TypeText(QWidget* w, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
        QTest::keyClick(w, c.toLatin1());
        continue;
      }
      // A surrogate pair is sent as one event carrying both UTF-16 units, so a character outside
      // the basic plane arrives whole; a high surrogate at the very end is sent alone.
      const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      const QString unit = text.mid(i, length);
      i += length - 1;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, unit);
      QApplication::sendEvent(w, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, unit);
      QApplication::sendEvent(w, &release);
    }
  }

  // The window is activated first so that focus and keys reach the control.
  void Focus(QWidget* w) {
    Activate(w->window());
    w->setFocus(Qt::MouseFocusReason);
  }

  /// Whether the menu item `target` ("window/name") can be triggered.
  static QAction* MenuItem(const std::string& target) {
    const auto [windowName, name] = Split(target);
    QWidget* window = Window(windowName);
    auto* item =
        window != nullptr ? window->findChild<QAction*>(QString::fromStdString(name)) : nullptr;
    if (item == nullptr || !item->isEnabled()) return nullptr;
    // An enabled item inside a disabled menu cannot be reached by a user either.
    if (auto* menu = qobject_cast<QMenu*>(item->parent()); menu != nullptr && !menu->isEnabled())
      return nullptr;
    return item;
  }

  /// Takes the action; empty when it was taken, else why it could not be.
  std::string Do(const Action& a) {
    // Checks run from the verbs that need no control to those that do, and each refusal returns
    // its reason without acting.
    const QString arg = QString::fromStdString(a.Arg);
    if (a.Verb == "wait") {
      QElapsedTimer timer;
      timer.start();
      // Events are handled in slices of up to 20 ms and each turn beats, so a long wait is never
      // counted as a stall.
      while (timer.elapsed() < std::stoi(a.Arg)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Beat();
      }
      return {};
    }
    if (a.Verb == "menu") {
      QAction* item = MenuItem(a.Target);
      if (item == nullptr) return "no such menu item, or it is disabled";
      item->trigger();
      return {};
    }
    QWidget* w = Control(a.Target);
    if (a.Verb == "close") {
      // Only a top-level window other than the main window can be closed.
      if (w == nullptr || w != w->window() || w == window_.get()) return "no such window shown";
      w->close();
      return {};
    }
    if (a.Verb == "shortcut") {
      // Only the first key of the sequence is sent: to the focused widget when it lies in that
      // window, else to the window itself.
      if (w == nullptr || w != w->window()) return "no such window shown";
      const QKeySequence sequence(arg);
      if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown) return "no such key";
      Activate(w);
      QWidget* target = QApplication::focusWidget();
      if (target == nullptr || target->window() != w) target = w;
      const QKeyCombination key = sequence[0];
      QTest::keyClick(target, key.key(), key.keyboardModifiers());
      return {};
    }
    if (w == nullptr) return "no such control shown";
    if (!Usable(w)) return "the control is disabled";
    if (a.Verb == "click") {
      auto* button = qobject_cast<QAbstractButton*>(w);
      if (button == nullptr) return "not a button";
      Focus(w);
      QTest::mouseClick(button, Qt::LeftButton);
    } else if (a.Verb == "row") {
      auto* list = qobject_cast<QListWidget*>(w);
      if (list == nullptr) return "not a list";
      const int row = arg.toInt();
      if (row < 0 || row >= list->count()) return "the list has no such row";
      Focus(list);
      // Scrolls first, so the centre of the row's rectangle lies inside the viewport that is
      // clicked.
      list->scrollToItem(list->item(row));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                        list->visualItemRect(list->item(row)).center());
    } else if (a.Verb == "tab") {
      auto* tabs = qobject_cast<QTabWidget*>(w);
      if (tabs == nullptr) return "not a tab control";
      const int tab = arg.toInt();
      if (tab < 0 || tab >= tabs->count()) return "no such tab";
      // A click on the tab bar at the tab's centre, as a user switches tabs.
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                        tabs->tabBar()->tabRect(tab).center());
    } else if (a.Verb == "combo") {
      auto* combo = qobject_cast<QComboBox*>(w);
      if (combo == nullptr) return "not a list box";
      const int entry = arg.toInt();
      if (entry < 0 || entry >= combo->count()) return "the list box has no such entry";
      Focus(combo);
      combo->setCurrentIndex(entry);
      // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it is
      // emitted here to reach the handlers.
      emit combo->activated(entry);
    } else if (a.Verb == "key") {
      const Qt::Key key = KeyNamed(a.Arg);
      if (key == Qt::Key_unknown) return "no such key";
      Focus(w);
      QTest::keyClick(w, key);
    } else if (a.Verb == "type" || a.Verb == "append" || a.Verb == "paste" ||
               a.Verb == "pastemany") {
      auto* box = qobject_cast<QLineEdit*>(w);
      if (box == nullptr || box->isReadOnly()) return "not a text box that takes typing";
      const std::vector<int> count = Numbers(a.Arg);
      const qsizetype space = arg.indexOf(' ');
      // Needs a count and at least one character after the first space.
      if (a.Verb == "pastemany" && (count.empty() || space < 0 || space + 1 >= arg.size()))
        return "pastemany needs \"count character\"";
      Focus(box);
      // Append moves the cursor to the end; the other verbs select all, so the new text replaces
      // the old.
      if (a.Verb == "append") {
        QTest::keyClick(box, Qt::Key_End);
      } else {
        box->selectAll();
      }
      if (a.Verb == "pastemany") {
        // The count is capped at 100000 and the character is the one right after the first space:
        // "65536 n" pastes 65536 copies of 'n'.
        QApplication::clipboard()->setText(QString(std::min(count[0], 100000), arg[space + 1]));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
      } else if (a.Verb == "paste") {
        QApplication::clipboard()->setText(arg);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
      } else {
        TypeText(box, arg);
      }
    } else if (a.Verb == "wheel" || a.Verb == "hover" || a.Verb == "drag") {
      const std::vector<int> n = Numbers(a.Arg);
      // Hover takes x y, wheel takes x y delta, and drag takes x1 y1 x2 y2.
      const std::size_t needed = a.Verb == "hover" ? 2 : a.Verb == "wheel" ? 3 : 4;
      if (n.size() < needed) return a.Verb + " needs " + std::to_string(needed) + " numbers";
      const QPoint at(n[0], n[1]);
      if (a.Verb == "hover") {
        QTest::mouseMove(w, at);
      } else if (a.Verb == "wheel") {
        // The last number is the vertical angle delta, 120 or -120 in drawn actions.
        QWheelEvent wheel(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, n[2]),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
      } else {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
        // A midway move between press and release, so the view sees a drag rather than a jump.
        QTest::mouseMove(w, QPoint((n[0] + n[2]) / 2, (n[1] + n[3]) / 2));
        QTest::mouseMove(w, QPoint(n[2], n[3]));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(n[2], n[3]));
      }
    } else {
      return "no verb " + a.Verb + " for a control";
    }
    return {};
  }

  // Any gap above StallMs between two beats is a fault, measured by StallClock, so time the thread
  // only waited for a core is not counted. The message says whether a run was executing and up to
  // which poll.
  void Beat() {
    const qint64 gap = beat_.restart();
    if (gap > options_.StallMs) {
      const bool inRun = window_->run().Executing();
      Fail("stall", "the window thread handled no events for " + std::to_string(gap) + " ms" +
                        (inRun ? ", up to poll " + std::to_string(runPolls_ + 1) + " of a run"
                         : runPolls_ > 0 ? " after the last poll of a run"
                                         : ""));
    }
  }

  // Only the first warning is reported; with action 0, as the constructor calls it, the startup
  // warnings are cleared without a fault.
  void DrainWarnings(int action) {
    auto& warnings = QtWarnings();
    if (!warnings.empty()) {
      if (action > 0) Fail("qt-warning", warnings.front());
      warnings.clear();
    }
  }

  // ---- A run's polls ----

  void Polled() {
    // Taking an action here processes events and settles, which can poll again; the flag keeps
    // those nested polls from taking actions of their own.
    if (inHook_) return;
    inHook_ = true;
    Beat();
    ++runPolls_;
    const bool paused = window_->runState() == RunState::Paused;
    if (fault_) {
      // After a fault the run is stopped, so it ends and control returns to the sequence.
      if (window_->runState() != RunState::Idle) window_->tabPlacement->cmdPlacementStop->click();
    } else if (replay_ != nullptr) {
      const bool next = cursor_ < replay_->size() && (*replay_)[cursor_].InRun;
      // A replay follows the same rule the drawing did: after 40 in-run actions a paused run is
      // stopped.
      if (paused && inRunTaken_ >= 40) {
        window_->tabPlacement->cmdPlacementStop->click();  // as the drawn sequence did
      } else if ((runPolls_ == 1 || paused) && next) {
        ++inRunTaken_;
        Take((*replay_)[cursor_++]);
      } else if (paused) {
        window_->tabPlacement->cmdPlacementStop->click();  // nothing left to do while paused
      }
    } else if (runPolls_ == 1 || paused) {
      std::optional<Action> action;
      const int r = Below(100);
      if (runPolls_ == 1) {
        // The first poll comes before any feature is placed (at the latest
        // where the first group's mask is done), so a run paused or stopped
        // here holds the same on every pass.
        if (r < 50 && Usable(window_->tabPlacement->cmdPlacementStart))
          action = Action{true, "click", "frmMain/cmdPlacementStart", Draw32(), {}};  // Pause
        else if (r >= 50 && r < 60 && Usable(window_->tabPlacement->cmdPlacementStop))
          action = Action{true, "click", "frmMain/cmdPlacementStop", Draw32(), {}};
      } else if (inRunTaken_ >= 40) {
        // Not a user's step: a run paused too long ends here.
        window_->tabPlacement->cmdPlacementStop->click();
      } else if ((inRunTaken_ >= 12 || r < 20) &&
                 !window_->tabPlacement->cmdPlacementStart->isVisible()) {
        action = Action{true, "tab", "frmMain/tabMain", Draw32(), "2"};
      } else if (inRunTaken_ >= 12 || r < 20) {
        action = Action{true,
                        "click",
                        r % 2 == 0 ? "frmMain/cmdPlacementStop" : "frmMain/cmdPlacementStart",
                        Draw32(),
                        {}};
      } else {
        action = Generate(true);
      }
      if (action) {
        ++inRunTaken_;
        Take(*action);
      }
    }
    // Time spent inside the hook, including any action taken, is not charged to the run's next
    // poll.
    beat_.restart();
    inHook_ = false;
  }

  /// A run that reached a poll either finished, and then equals the engine
  /// run directly with the seed it was given, or was stopped: nothing else
  /// lets it go unchecked.
  void CompareRun(const Profile& before) {
    const std::string& log = window_->ProgressText();
    // The last marker, so a log holding earlier runs is judged by the run just made.
    const std::size_t started = log.rfind("[Started: ");
    if (started == std::string::npos) {
      Fail("run-unlogged", "a run that reached a poll wrote no \"[Started: \" line");
      return;
    }
    if (log.find("[Finished: ", started) == std::string::npos) {
      if (log.find("[Aborted:", started) == std::string::npos) {
        Fail("run-unlogged",
             "a run ended with neither \"[Finished: \" nor \"[Aborted:\" in the log");
      }
      return;  // stopped: no whole run to compare
    }
    if (!runSeed_) {
      Fail("run-uncompared",
           "a run finished with a seed the program drew itself (Keep seed was not ticked with a "
           "number in the box at Start): no engine run can repeat it");
      return;
    }
    // The engine runs on the profile from before Start, with the same seed and the same overlap
    // answer; QuietHost drops its progress.
    Profile direct = before;
    QuietHost host;
    FixedStartAnswers answers(prompts_->OverlapAnswer.value_or(false));
    Random random(*runSeed_);
    RunState state = RunState::Running;
    RunPlacement(direct, host, answers, random, state);
    if (figures_ != nullptr) ++figures_->RunsCompared;
    // The two results are compared as written profile bytes; the counts only make the message
    // readable.
    if (WriteProfileBytes(direct) != Current()) {
      Fail("run-differs",
           "the run with seed " + std::to_string(*runSeed_) +
               " placed other features than the engine run directly with that seed (" +
               std::to_string(window_->profile().PlacedFeatureCount()) + " against " +
               std::to_string(direct.PlacedFeatureCount()) + ")");
    }
  }

  // ---- Invariants ----

  void Check() {
    // Runs in this order: the input hash, the windows against the profile, then the history walk,
    // each step stopping at the first fault.
    if (figures_ != nullptr) ++figures_->Checks;
    QCoreApplication::processEvents();
    DrainWarnings(count_);
    if (files_.HashInputs() != inputsHash_)
      Fail("inputs-changed", "a file the monkey did not mean to write changed");
    CheckWindows();
    if (fault_) return;
    // Back to the last New or Open, forward to where the history stood,
    // and when steps had been undone before, on to the newest and back.
    QUndoStack* stack = window_->document().undoStack();
    const Bytes now = Current();
    // For example, with five steps at index 3: undo to 0, redo to 3, then, since redo is possible,
    // redo to 5 and undo back to 3.
    const int index = stack->index();
    if (!Walk(window_->mnuEditUndo, [stack] { return stack->canUndo(); })) return;
    if (Current() != baseline_) {
      Fail("undo-all", "undoing every step does not give the profile of the last New or Open");
      return;
    }
    CheckWindows();
    if (!Walk(window_->mnuEditRedo, [stack, index] { return stack->index() < index; })) return;
    if (Current() != now) {
      Fail("redo-all", "redoing every step undone does not give the profile from before the undo");
      return;
    }
    if (stack->canRedo()) {
      if (!Walk(window_->mnuEditRedo, [stack] { return stack->canRedo(); })) return;
      CheckWindows();
      if (!Walk(window_->mnuEditUndo, [stack, index] { return stack->index() > index; })) return;
      if (Current() != now) {
        Fail("redo-undo",
             "redoing the steps undone before and undoing them again does not give the profile "
             "back");
        return;
      }
    }
    CheckWindows();
    QCoreApplication::processEvents();
    DrainWarnings(count_);
    beat_.restart();
  }

  /// Triggers Undo or Redo while `more` holds; false (a fault) when the
  /// menu item is disabled although the history has a step.
  template <typename More>
  bool Walk(QAction* item, More more) {
    // At most 100000 triggers, so a history that never ends cannot loop forever.
    for (int i = 0; more() && i < 100000; ++i) {
      if (!item->isEnabled()) {
        Fail("edit-menu",
             item->objectName().toStdString() + " is disabled while the history has a step for it");
        return false;
      }
      item->trigger();
    }
    return !fault_;
  }

  /// Save As, then Open of the file written. It counts only when the file
  /// was written and read back; a profile the file cannot hold is refused
  /// with a message, and a Save As that writes nothing without one is a
  /// fault.
  void RoundTrip() {
    // Skipped without a fault when the menus are disabled, as they can be while a run is under
    // way.
    if (!window_->mnuFile->isEnabled() || !window_->mnuFileSaveAs->isEnabled()) return;
    const fs::path file = files_.Out / "roundtrip.stmk";
    std::error_code ec;
    // Removed first, so a file left by an earlier round trip is never taken as this Save As's
    // output.
    fs::remove(file, ec);
    prompts_->ScriptedFiles = {file.string()};
    prompts_->ScriptedAnswers.clear();
    const int messages = prompts_->Messages;
    window_->mnuFileSaveAs->trigger();
    // The scripted name is used up only when Save As asked for a file.
    const bool asked = prompts_->ScriptedFiles.empty();
    prompts_->ScriptedFiles.clear();
    if (!asked) {
      Fail("save-nothing", "Save As asked for no file name");
      return;
    }
    if (!fs::is_regular_file(file, ec)) {
      if (prompts_->Messages == messages)
        Fail("save-nothing", "Save As wrote no file and showed no message");
      return;
    }
    const Bytes saved = ReadAll(file);
    if (saved != Current()) {
      Fail("save-bytes", "Save As wrote other bytes than the profile's");
      return;
    }
    prompts_->ScriptedFiles = {file.string()};
    // The first message box Open shows is answered Yes.
    prompts_->ScriptedAnswers = {MessageAnswer::Yes};
    replaced_ = false;
    window_->mnuFileOpen->trigger();
    prompts_->ScriptedFiles.clear();
    prompts_->ScriptedAnswers.clear();
    if (!replaced_) {
      Fail("open-refused", "Open refused the file Save As had just written");
    } else if (Current() != saved) {
      Fail("open-bytes", "the profile opened again does not write back as the saved file");
    } else if (figures_ != nullptr) {
      ++figures_->RoundTrips;
    }
    QCoreApplication::processEvents();
    DrainWarnings(count_);
    beat_.restart();
  }

  static std::vector<QString> Rows(const QListWidget* list) {
    std::vector<QString> rows;
    for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text());
    return rows;
  }

  // In suffix mode each row need only end with the expected text, as the rows of frmRestGroup's
  // list do with group names.
  void ExpectList(const char* name, const QListWidget* list, const std::vector<QString>& expected,
                  bool suffix = false) {
    if (list == nullptr) return;
    const std::vector<QString> rows = Rows(list);
    bool same = rows.size() == expected.size();
    for (std::size_t i = 0; same && i < rows.size(); ++i) {
      same = suffix ? rows[i].endsWith(expected[i]) : rows[i] == expected[i];
    }
    if (!same) {
      Fail(std::string("windows:") + name, std::string(name) + " shows " +
                                               std::to_string(rows.size()) +
                                               " rows that do not match the document's " +
                                               std::to_string(expected.size()) + " entries");
    }
  }

  void ExpectBox(const char* name, const QLineEdit* box, std::int32_t value) {
    // Disabled boxes, and the focused box whose text may hold typing not yet stored, are skipped.
    if (box == nullptr || !box->isEnabled() || box->hasFocus()) return;
    if (!BoxReadsAs(box, value)) {
      Fail(std::string("windows:") + name, std::string(name) + " shows \"" +
                                               box->text().toStdString() + "\" for the stored " +
                                               std::to_string(value));
    }
  }

  // Like Control, but the window need not be shown, so closed dialogs are still checked.
  static QWidget* Any(const char* window, const char* name) {
    QWidget* top = Window(window);
    if (top == nullptr) return nullptr;
    for (QWidget* w : top->findChildren<QWidget*>(QString::fromLatin1(name))) {
      if (w->window() == top) return w;
    }
    return nullptr;
  }

  void CheckWindows() {
    const Profile& p = window_->profile();
    std::vector<QString> groups;
    for (const Group& g : p.Groups) groups.push_back(QString::fromStdString(g.Name));
    ExpectList("frmMain/lstGroup", window_->tabFeatures->lstGroup, groups);
    ExpectList("frmRestGroup/lstGroup", qobject_cast<QListWidget*>(Any("frmRestGroup", "lstGroup")),
               groups, true);
    const int g = window_->SelectedGroup();
    // A selection past the profile's groups stops the window checks, since the lookups below would
    // index past the groups.
    if (g >= p.GroupCount()) {
      Fail("windows:selection", "the group list selects a group the profile does not have");
      return;
    }
    if (g >= 0) {
      std::vector<QString> features;
      for (const std::string& f : p.Groups[static_cast<std::size_t>(g)].Features) {
        features.push_back(QString::fromStdString(f));
      }
      ExpectList("frmMain/lstFeature", window_->tabFeatures->lstFeature, features);
      const Group& group = p.Groups[static_cast<std::size_t>(g)];
      ExpectBox("frmMain/txtRestEdgeDistMin", window_->tabFeatures->txtRestEdgeDistMin,
                group.RestEdgeDistMin);
      ExpectBox("frmMain/txtRestEdgeDistMinFadeInset",
                window_->tabFeatures->txtRestEdgeDistMinFadeInset, group.RestEdgeDistMinFadeInset);
      // The density box is compared only when both the stored type and the list box say Amount.
      if (group.DensityType == DensityType::Amount &&
          window_->tabFeatures->cmbDensityType->currentIndex() == DensityType::Amount) {
        ExpectBox("frmMain/txtDensity", window_->tabFeatures->txtDensity, group.DensityAmount);
      }
    }
    ExpectBox("frmMain/txtHeight", window_->tabArea->txtHeight, p.Area.Height);
    ExpectBox("frmMain/txtWidth", window_->tabArea->txtWidth, p.Area.Width);
    ExpectBox("frmMain/txtOffsetHeight", window_->tabArea->txtOffsetHeight, p.Area.OffsetTop);
    ExpectBox("frmMain/txtOffsetWidth", window_->tabArea->txtOffsetWidth, p.Area.OffsetLeft);

    for (const auto& [dialog, noun, kind] :
         {std::tuple{"frmRestHeight", "Height", RestrictionKind::Height},
          std::tuple{"frmRestSlope", "Slope", RestrictionKind::Slope}}) {
      auto* list = qobject_cast<QListWidget*>(Any(dialog, (std::string("lst") + noun).c_str()));
      const int count =
          kind == RestrictionKind::Height ? p.HeightRangeCount() : p.SlopeRangeCount();
      std::vector<QString> lines;
      for (int i = 0; i < count; ++i)
        lines.push_back(RangeLine(RangeFields(p, kind, i).value_or(BoundFields{})));
      ExpectList(dialog, list, lines);
      const int r = list != nullptr ? ListSelection(list) : -1;
      if (r < 0 || r >= count) continue;
      const BoundFields range = RangeFields(p, kind, r).value_or(BoundFields{});
      const std::string n(noun);
      // The four boxes read from positions 1, 2, 5 and 6 of the selected range's fields.
      for (const auto& [suffix, field] : {std::pair{"Min", 1}, std::pair{"MinFadeInset", 2},
                                          std::pair{"Max", 5}, std::pair{"MaxFadeInset", 6}}) {
        const std::string box = "txt" + n + suffix;
        ExpectBox((std::string(dialog) + "/" + box).c_str(),
                  qobject_cast<QLineEdit*>(Any(dialog, box.c_str())),
                  range[static_cast<std::size_t>(field)]);
      }
      // With a group selected, its own restriction for the selected range is compared with the
      // dialog's distance boxes.
      if (g >= 0) {
        const auto& rest = kind == RestrictionKind::Height
                               ? p.Groups[static_cast<std::size_t>(g)].RestHeight
                               : p.Groups[static_cast<std::size_t>(g)].RestSlope;
        if (static_cast<std::size_t>(r) < rest.size()) {
          const BoundFields fields = FieldsOf(rest[static_cast<std::size_t>(r)]);
          for (const auto& [suffix, field] :
               {std::pair{"DistMin", 1}, std::pair{"DistMinFadeInset", 2}, std::pair{"DistMax", 5},
                std::pair{"DistMaxFadeInset", 6}}) {
            const std::string box = "txtRest" + n + suffix;
            ExpectBox((std::string(dialog) + "/" + box).c_str(),
                      qobject_cast<QLineEdit*>(Any(dialog, box.c_str())),
                      fields[static_cast<std::size_t>(field)]);
          }
        }
      }
    }
    auto* locations = qobject_cast<QListWidget*>(Any("frmRestLocation", "lstLocation"));
    if (locations != nullptr && locations->count() != p.LocationCount()) {
      Fail("windows:frmRestLocation/lstLocation",
           "the location list shows " + std::to_string(locations->count()) + " rows for " +
               std::to_string(p.LocationCount()) + " locations");
    }
    const int k = locations != nullptr ? ListSelection(locations) : -1;
    if (k >= 0 && k < p.LocationCount()) {
      const Location& l = p.Locations[static_cast<std::size_t>(k)];
      ExpectBox("frmRestLocation/txtX", qobject_cast<QLineEdit*>(Any("frmRestLocation", "txtX")),
                l.X);
      ExpectBox("frmRestLocation/txtY", qobject_cast<QLineEdit*>(Any("frmRestLocation", "txtY")),
                l.Y);
    }
  }

  Options options_;
  fs::path scratch_;
  ScratchFiles files_;
  std::uint64_t inputsHash_ = 0;
  QtMessageHandler previousHandler_ = nullptr;
  // The window's random source, with a fixed seed; a run's seed comes from the seed box, not from
  // it.
  Random random_{12345};
  MonkeyPrompts* prompts_ = nullptr;
  std::unique_ptr<frmMain> window_;
  QTimer modalCloser_;
  StallClock beat_;
  // The drawing engine, seeded in RunRandom; every candidate and in-run choice draws from it.
  std::mt19937_64 rng_;
  Bytes baseline_;
  bool replaced_ = false;
  std::optional<Fault> fault_;
  Figures* figures_ = nullptr;
  int count_ = 0;
  // Shared with Polled, which takes in-run lines from the same list and moves the cursor on.
  const std::vector<Action>* replay_ = nullptr;
  std::size_t cursor_ = 0;
  bool inHook_ = false;
  // Both are reset at each Start; runPolls_ above 0 shows that a run reached a poll, and
  // inRunTaken_ bounds the actions taken inside it.
  int runPolls_ = 0;
  int inRunTaken_ = 0;
  std::optional<std::uint64_t> runSeed_;
  struct {
    Bytes Profile;
    int Count = 0;
    int Index = 0;
    std::string Path;
  } atOpen_;
};

// Scripted answers are used first and in order. Otherwise one draw picks between two answers, and
// Yes/No/Cancel takes a second draw; the first draw is taken even for a lone Ok, so later answers
// depend on how many messages came before.
MessageAnswer MonkeyPrompts::ShowMessage(QWidget* /*owner*/, const Message& message) {
  ++Messages;
  MessageAnswer answer = MessageAnswer::Ok;
  if (!ScriptedAnswers.empty()) {
    answer = ScriptedAnswers.front();
    ScriptedAnswers.erase(ScriptedAnswers.begin());
  } else {
    const int r = static_cast<int>(Rng() % 2);
    switch (message.Buttons) {
      case MessageButtons::Ok:
        answer = MessageAnswer::Ok;
        break;
      case MessageButtons::OkCancel:
        answer = r == 0 ? MessageAnswer::Ok : MessageAnswer::Cancel;
        break;
      case MessageButtons::YesNo:
        answer = r == 0 ? MessageAnswer::Yes : MessageAnswer::No;
        break;
      case MessageButtons::YesNoCancel: {
        const int three = static_cast<int>(Rng() % 3);
        answer = three == 0   ? MessageAnswer::Yes
                 : three == 1 ? MessageAnswer::No
                              : MessageAnswer::Cancel;
        break;
      }
    }
  }
  // Recognised by its text, so CompareRun can repeat the overlap answer.
  if (message.Text == messages::HeightmapOverlap().Text) {
    OverlapAnswer = answer == MessageAnswer::Yes;
  }
  return answer;
}

// Scripted files are used first; otherwise r below 8 cancels, and the rest is chosen by the kind
// of dialog.
std::optional<ChosenFile> MonkeyPrompts::ChooseFile(QWidget* /*owner*/,
                                                    const FileDialogRequest& request) {
  std::string path;
  if (!ScriptedFiles.empty()) {
    path = ScriptedFiles.front();
    ScriptedFiles.erase(ScriptedFiles.begin());
  } else {
    ScratchFiles& files = session_.files();
    const auto pick = [this](const std::vector<fs::path>& from) {
      return from[static_cast<std::size_t>(Rng() % from.size())];
    };
    const int r = static_cast<int>(Rng() % 100);
    if (r < 8) return std::nullopt;  // Cancel
    // Built before the branch, so it takes one draw on every call that is not cancelled, whichever
    // branch then uses it.
    const std::string out = (files.Out / ("file-" + std::to_string(Rng() % 3) + ".")).string();
    if (request.DefaultExtension == "stmk" && !request.Save) {
      // Snapshot before the Open reads anything, so CheckOpen can tell whether a refused file
      // changed the profile.
      session_.NoteOpenStarts();
      std::vector<fs::path> saved;
      for (int i = 0; i < 3; ++i) {
        const fs::path file = files.Out / ("file-" + std::to_string(i) + ".stmk");
        if (fs::exists(file)) saved.push_back(file);
      }
      // For r from 8 to 49 a good profile is copied into Out; for r from 50 to 69 a file saved
      // earlier in Out is chosen when one exists; otherwise a damaged, missing or folder path is
      // chosen.
      if (r < 50) {
        // A copy, so that a later Save in place writes no input.
        const fs::path copy = files.Out / ("opened-" + std::to_string(Rng() % 2) + ".stmk");
        std::error_code ec;
        fs::copy_file(pick(files.GoodProfiles), copy, fs::copy_options::overwrite_existing, ec);
        path = copy.string();
      } else if (r < 70 && !saved.empty())
        path = pick(saved).string();
      else
        path = pick(files.BadProfiles).string();
      OpenedPath = path;
    } else if (request.Save) {
      // Most saves go to Out under the requested extension; r from 85 up gives a path below a
      // file, which no save can create.
      path = r < 85 ? out + request.DefaultExtension : files.Unwritable().string();
    } else if (request.SessionFolder) {
      // A map to change: a copy of an input map (or of a damaged one) in
      // the output folder, or a map that is not there.
      const fs::path copy = files.Out / ("implant-" + std::to_string(Rng() % 2) + ".tnt");
      // For r below 65 a good map is copied, for r from 65 to 79 the cut map, and from 80 up a map
      // that is not there.
      if (r < 80) {
        std::error_code ec;
        fs::copy_file(r < 65 ? pick(files.GoodMaps) : files.BadMaps.front(), copy,
                      fs::copy_options::overwrite_existing, ec);
        path = copy.string();
      } else {
        path = (files.Out / "missing.tnt").string();
      }
    } else {
      path = r < 75 ? pick(files.GoodMaps).string() : pick(files.BadMaps).string();
    }
  }
  // The path and its file name.
  return ChosenFile{path, fs::path(path).filename().string()};
}

}  // namespace

std::optional<Fault> RunRandom(const Options& options, Figures& figures) {
  // A new Session per call, so the scratch files, window and message handler are built fresh and
  // torn down on return.
  Session session(options);
  return session.RunRandom(figures);
}

std::optional<Fault> Replay(const std::vector<Action>& actions, const Options& options,
                            Figures& figures) {
  // Replays on a fresh Session as well, so a replay starts from the same window and files as the
  // run that drew the lines.
  Session session(options);
  return session.Replay(actions, figures);
}

}  // namespace stmk::monkey
