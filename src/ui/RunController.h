#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/Random.h"
#include "ui/ProfileDocument.h"
#include "ui/QtHost.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace stmk {

class frmMain;

/// The Placement tab's run: Start, Pause, Resume and Stop as one state
/// machine, the seed of each run, the progress log and the host the engine
/// reports to. The run stays on the window thread; its polls let the windows
/// handle input. A run works on the document's copy of the profile; what it
/// changes enters the document as one undo step.
class RunController : public QObject {
  Q_OBJECT

 public:
  RunController(frmMain& window, ProfileDocument& document, Random& random);

  /// The controls of the Placement tab it drives.
  struct Controls {
    QPlainTextEdit* Progress = nullptr;
    QLineEdit* Seed = nullptr;
    QCheckBox* KeepSeed = nullptr;
    QPushButton* Start = nullptr;
    QPushButton* Stop = nullptr;
  };
  void Attach(const Controls& controls);

  /// Start (idle), Pause (running) or Resume (paused).
  void StartClicked();
  void StopClicked();

  void AppendProgress(std::string_view text);
  /// The progress log as entries joined with CR LF.
  [[nodiscard]] const std::string& ProgressText() const { return progress_; }
  void SetStartButton(bool enabled, std::string_view caption) const;
  void SetStopButtonEnabled(bool enabled) const;
  /// A new profile: the run state, the Start caption and the log start over.
  void Reset();

  QtHost& host() { return host_; }
  /// True while the engine's run is on the stack.
  [[nodiscard]] bool Executing() const { return executing_; }

 private:
  /// The seed of the next run: the box's with "Keep seed" or while the map
  /// view shows a preview, else a new one.
  std::uint64_t SeedForRun() const;
  /// Start checks with their messages, editing lock, the run itself with
  /// `seed` (shown in the Seed box once the checks have passed), and the
  /// buttons set back.
  void RunPlacementNow(std::uint64_t seed);

  frmMain& window_;
  ProfileDocument& document_;
  Random& random_;
  QtHost host_;
  Controls controls_;
  std::string progress_;
  bool executing_ = false;
};

}  // namespace stmk
