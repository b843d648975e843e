#include "ui/RunController.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QValidator>
#include <utility>

#include "model/ProfileOperations.h"
#include "placement/RunPlacement.h"
#include "placement/StartChecks.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/Prompts.h"

namespace stmk {

namespace {

// The start checks' notice and question; the windows show each change to the
// run's copy first.
class PromptedStartAnswers : public StartCheckAnswers {
 public:
  explicit PromptedStartAnswers(frmMain& window) : window_(window) {}
  void HeightDataMissing(std::int32_t location) override {
    window_.RefreshMainWindow();
    window_.prompts().Show(&window_, messages::NoHeightData(location));
  }
  bool IgnoreHeightmapOverlap() override {
    overlapIgnored_ = window_.prompts().AskYes(&window_, messages::HeightmapOverlap());
    return overlapIgnored_;
  }
  [[nodiscard]] bool OverlapIgnored() const { return overlapIgnored_; }

 private:
  frmMain& window_;
  bool overlapIgnored_ = false;
};

}  // namespace

RunController::RunController(frmMain& window, ProfileDocument& document, Random& random)
    : QObject(&window), window_(window), document_(document), random_(random), host_(*this) {}

namespace {

/// The Seed box takes a seed as digits only, up to the largest seed.
class SeedValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& /*pos*/) const override {
    if (input.isEmpty()) {
      return Intermediate;
    }
    for (const QChar c : input) {
      if (!c.isDigit() || c.unicode() > '9') {
        return Invalid;
      }
    }
    bool ok = false;
    input.toULongLong(&ok, 10);
    return ok ? Acceptable : Invalid;
  }
};

}  // namespace

void RunController::Attach(const Controls& controls) {
  controls_ = controls;
  controls_.Seed->setValidator(new SeedValidator(controls_.Seed));
  // A seed typed in is meant for the next run.
  connect(controls_.Seed, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!text.isEmpty()) {
      controls_.KeepSeed->setChecked(true);
    }
  });
  // The document holds the box's seed for the map view's preview, which
  // fills an empty box.
  connect(controls_.Seed, &QLineEdit::textChanged, &document_, &ProfileDocument::SetSeedText);
  connect(&document_, &ProfileDocument::seedTextChanged, controls_.Seed,
          [this](const QString& text) {
            if (controls_.Seed->text() != text) {
              controls_.Seed->setText(text);
            }
          });
  connect(controls_.Start, &QPushButton::clicked, this, &RunController::StartClicked);
  connect(controls_.Stop, &QPushButton::clicked, this, &RunController::StopClicked);
}

void RunController::StartClicked() {
  switch (document_.runState()) {
    case RunState::Idle: {
      if (executing_) {
        // Stop was clicked and the run has not reached its next poll yet: a
        // second run must not start inside the first one.
        break;
      }
      document_.SetRunState(RunState::Running);
      controls_.Start->setText("Pause");
      // The run works on a copy of the profile; what it changes becomes one
      // undo step when it ends.
      executing_ = true;
      RunPlacementNow(SeedForRun());
      executing_ = false;
      document_.EndRun(!window_.ProgramEnded());
      break;
    }
    case RunState::Running:
      document_.SetRunState(RunState::Paused);
      controls_.Start->setText("Resume");
      break;
    case RunState::Paused:
      document_.SetRunState(RunState::Running);
      controls_.Start->setText("Pause");
      break;
  }
}

void RunController::StopClicked() { document_.SetRunState(RunState::Idle); }

std::uint64_t RunController::SeedForRun() const {
  // The map view's preview was made with the box's seed: Start places it.
  if (controls_.KeepSeed->isChecked() || document_.PreviewShown()) {
    bool ok = false;
    const qulonglong seed = controls_.Seed->text().trimmed().toULongLong(&ok, 10);
    if (ok) {
      return seed;
    }
  }
  return Random::ClockSeed();
}

void RunController::RunPlacementNow(std::uint64_t seed) {
  Profile& profile = document_.BeginRun();
  PromptedStartAnswers answers(window_);
  const StartCheck check = PassStartChecks(profile, answers);
  if (check == StartCheck::Passed) {
    controls_.Seed->setText(QString::number(seed));
    random_.Reseed(seed);  // as strewmark-cli place --seed does
    if (answers.OverlapIgnored()) {
      window_.RefreshMainWindow();  // "Use Heightmap" was turned off
    }
    window_.SetEditingEnabled(false);
    SetStartButton(true, "Pause");
    SetStopButtonEnabled(true);
    ClearPlacedFeatures(profile);
    if (PlaceFeatures(profile, host_, random_, document_.runState()).End == RunEnd::OutOfMemory) {
      window_.prompts().Show(&window_, messages::NotEnoughMemory());
    }
  } else if (check != StartCheck::HeightmapOverlap) {
    window_.prompts().Show(&window_, messages::StartCheckFailed(check));
  }
  SetStartButton(false, "Start");
  document_.SetRunState(RunState::Idle);
  SetStopButtonEnabled(false);
  window_.SetEditingEnabled(true);
  // The buttons were disabled under the focus; it goes back to Start.
  if (controls_.Start->isVisible() && !window_.ProgramEnded()) {
    controls_.Start->setFocus();
  }
}

void RunController::AppendProgress(std::string_view text) {
  QPlainTextEdit* log = controls_.Progress;
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace("\r\n", "\n");
  QTextCursor cursor(log->document());
  cursor.movePosition(QTextCursor::End);
  if (progress_.empty()) {
    log->setPlainText(shown);
    progress_ = text;
  } else {
    cursor.insertText("\n" + shown);
    progress_ += "\r\n";
    progress_ += text;
  }
  // Show the newest lines and draw them at once.
  log->moveCursor(QTextCursor::End);
  log->ensureCursorVisible();
  log->horizontalScrollBar()->setValue(0);
  log->viewport()->repaint();
  // During a run the map view shows the features placed so far.
  if (executing_) {
    document_.AnnounceRunProgress();
  }
}

void RunController::SetStartButton(bool enabled, std::string_view caption) const {
  controls_.Start->setEnabled(enabled);
  controls_.Start->setText(
      QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

void RunController::SetStopButtonEnabled(bool enabled) const {
  controls_.Stop->setEnabled(enabled);
}

void RunController::Reset() {
  document_.runState() = RunState::Idle;
  controls_.Start->setText("Start");
  // The seed belonged to the profile that was there; a run fills it again.
  controls_.Seed->clear();
  progress_.clear();
  controls_.Progress->clear();
}

}  // namespace stmk
