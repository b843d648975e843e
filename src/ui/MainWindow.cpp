#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QUndoStack>
#include <QUrl>

#include "ui/AboutBox.h"
#include "ui/FrmRestGroup.h"
#include "ui/FrmRestLocation.h"
#include "ui/FrmRestRange.h"
#include "ui/Messages.h"
#include "ui/ProgramLook.h"
#include "ui/Prompts.h"
#include "ui/QtHost.h"
#include "ui/RunController.h"
#include "ui/WidgetGeometry.h"
#include "ui/mapview/MapViewWindow.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"
#include "ui/tabs/PlacementTab.h"

namespace stmk {

namespace {

// Sizes in pixels (twips / 15), grown where Liberation Sans needs more room.
constexpr int kTabWidth = 353;
constexpr int kTabHeight = 372;

bool IsUndoKey(const QKeyEvent* key) { return key->matches(QKeySequence::Undo); }

bool IsRedoKey(const QKeyEvent* key) {
  const QKeyCombination combination = key->keyCombination();
  return key->matches(QKeySequence::Redo) ||
         combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
         combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

/// Lets the undo and redo keys reach the Edit menu from a text box that has
/// no typing of its own to take back: a QLineEdit claims them otherwise,
/// whether it can use them or not. Installed on the application, so that it
/// sees the key before the box, in every window.
class UndoKeysToEditMenu : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) {
      return false;
    }
    const auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr || box->isReadOnly()) {
      return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Filtered out, the override stays unaccepted and the shortcut fires.
    if (IsUndoKey(key)) {
      return !box->isUndoAvailable();
    }
    if (IsRedoKey(key)) {
      return !box->isRedoAvailable();
    }
    return false;
  }
};

}  // namespace

frmMain::frmMain(Random& random, std::unique_ptr<Prompts> prompts)
    : random_(random),
      document_(new ProfileDocument(this)),
      runState_(document_->runState()),
      prompts_(prompts ? std::move(prompts) : std::make_unique<QtPrompts>()),
      run_(new RunController(*this, *document_, random)) {
  setObjectName("frmMain");
  setFont(ProgramFont());
  setWindowIcon(ProgramIcon());
  // Fixed size, no minimise or maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  auto* central = new QWidget(this);
  setCentralWidget(central);
  tabMain = Make<QTabWidget>(central, "tabMain", QRect(4, 4, kTabWidth, kTabHeight));
  // The tabs connect to the document as they are built, before the dialogs
  // created below: a dialog that follows the group selection finds it set.
  tabFeatures = new FeaturesTab(*document_);
  tabArea = new AreaTab(*document_);
  tabPlacement = new PlacementTab(*document_);
  tabMain->addTab(tabFeatures, "Features");
  tabMain->addTab(tabArea, "Area");
  tabMain->addTab(tabPlacement, "Placement");
  BuildMenus();
  ConnectHandlers();
  ConnectDocument();
  setFixedSize(kTabWidth + 8, menuBar()->sizeHint().height() + kTabHeight + 8);

  // Start-up: the dialogs and the About box exist hidden from now on; the
  // profile is reset and shown with the editing lock off, so that the
  // controls' own handlers ignore the values set here.
  frmRestHeight = new FrmRestRange(*document_, HeightRangeKind(), this);
  frmRestSlope = new FrmRestRange(*document_, SlopeRangeKind(), this);
  frmRestGroup = new FrmRestGroup(*document_, this);
  frmRestLocation = new FrmRestLocation(*document_, this);
  frmAboutBox = new frmAbout(this);
  frmMapView = new MapViewWindow(*document_, this);
  SetEditingEnabled(false);
  ProfileWasReset();
  RefreshMainWindow();
  SetEditingEnabled(true);
  tabMain->setCurrentIndex(0);
}

frmMain::~frmMain() {
  // The history clears itself as the document goes, announcing each change;
  // no window may answer once this one is being torn down.
  document_->undoStack()->disconnect();
  document_->disconnect();
}

void frmMain::BuildMenus() {
  mnuFile = menuBar()->addMenu("&File");
  mnuFile->setObjectName("mnuFile");
  mnuFileNew = mnuFile->addAction("&New");
  mnuFileNew->setObjectName("mnuFileNew");
  mnuFileNew->setShortcut(QKeySequence("Ctrl+N"));
  mnuFileOpen = mnuFile->addAction("&Open");
  mnuFileOpen->setObjectName("mnuFileOpen");
  mnuFileOpen->setShortcut(QKeySequence("Ctrl+O"));
  mnuFileSave = mnuFile->addAction("&Save");
  mnuFileSave->setObjectName("mnuFileSave");
  mnuFileSave->setShortcut(QKeySequence("Ctrl+S"));
  mnuFileSaveAs = mnuFile->addAction("Save &As...");
  mnuFileSaveAs->setObjectName("mnuFileSaveAs");
  mnuFile->addSeparator();
  mnuFileExit = mnuFile->addAction("E&xit");
  mnuFileExit->setObjectName("mnuFileExit");
  fileActions_ = {mnuFileNew, mnuFileOpen, mnuFileSave, mnuFileSaveAs, mnuFileExit};

  mnuEdit = menuBar()->addMenu("&Edit");
  mnuEdit->setObjectName("mnuEdit");
  mnuEditUndo = mnuEdit->addAction("&Undo");
  mnuEditUndo->setObjectName("mnuEditUndo");
  mnuEditRedo = mnuEdit->addAction("&Redo");
  mnuEditRedo->setObjectName("mnuEditRedo");
  mnuEditUndo->setShortcuts(QKeySequence::Undo);
  // Both redo keys everywhere, whichever of them the platform names.
  QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  for (const QKeySequence& key :
       {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
    if (!redoKeys.contains(key)) {
      redoKeys.append(key);
    }
  }
  mnuEditRedo->setShortcuts(redoKeys);
  // The keys work in the restriction dialogs too.
  mnuEditUndo->setShortcutContext(Qt::ApplicationShortcut);
  mnuEditRedo->setShortcutContext(Qt::ApplicationShortcut);

  mnuView = menuBar()->addMenu("&View");
  mnuView->setObjectName("mnuView");
  mnuViewMapView = mnuView->addAction("&Map View");
  mnuViewMapView->setObjectName("mnuViewMapView");
  mnuViewMapView->setShortcut(QKeySequence("Ctrl+M"));

  mnuHelp = menuBar()->addMenu("&Help");
  mnuHelp->setObjectName("mnuHelp");
  mnuHelpDocument = mnuHelp->addAction("&Help Document");
  mnuHelpDocument->setObjectName("mnuHelpDocument");
  mnuHelpDocument->setShortcut(QKeySequence(Qt::Key_F1));
  mnuHelp->addSeparator();
  mnuHelpAbout = mnuHelp->addAction("&About");
  mnuHelpAbout->setObjectName("mnuHelpAbout");
}

void frmMain::ConnectHandlers() {
  const FeaturesTab* features = tabFeatures;
  connect(features->cmdRestHeight, &QPushButton::clicked, this,
          [this] { ShowModeless(frmRestHeight); });
  connect(features->cmdRestSlope, &QPushButton::clicked, this,
          [this] { ShowModeless(frmRestSlope); });
  connect(features->cmdRestGroup, &QPushButton::clicked, this,
          [this] { ShowModeless(frmRestGroup); });
  connect(features->cmdRestLocation, &QPushButton::clicked, this,
          [this] { ShowModeless(frmRestLocation); });
  connect(features->cmdFeatureFolder, &QPushButton::clicked, this,
          &frmMain::cmdFeatureFolder_Click);

  connect(tabArea->cmdHeightmapLoad, &QPushButton::clicked, this, &frmMain::cmdHeightmapLoad_Click);
  connect(tabArea->cmdHeightmapUnload, &QPushButton::clicked, this,
          &frmMain::cmdHeightmapUnload_Click);
  const PlacementTab* placement = tabPlacement;
  run_->Attach({placement->txtProgress, placement->txtSeed, placement->chkKeepSeed,
                placement->cmdPlacementStart, placement->cmdPlacementStop});
  connect(placement->cmdMappedExportTNT, &QPushButton::clicked, this,
          &frmMain::cmdMappedExportTNT_Click);
  connect(placement->cmdMappedExportTXT, &QPushButton::clicked, this,
          &frmMain::cmdMappedExportTXT_Click);
  connect(placement->cmdMappedEmpty, &QPushButton::clicked, this, &frmMain::cmdMappedEmpty_Click);

  connect(mnuFileNew, &QAction::triggered, this, &frmMain::mnuFileNew_Click);
  connect(mnuFileOpen, &QAction::triggered, this, &frmMain::mnuFileOpen_Click);
  connect(mnuFileSave, &QAction::triggered, this, [this] { SaveProfileFile(true, false); });
  connect(mnuFileSaveAs, &QAction::triggered, this, [this] { SaveProfileFile(false, false); });
  connect(mnuFileExit, &QAction::triggered, this, [this] { close(); });
  connect(mnuEditUndo, &QAction::triggered, this, [this] {
    if (!document_->EditingLocked()) document_->Undo();
  });
  connect(mnuEditRedo, &QAction::triggered, this, [this] {
    if (!document_->EditingLocked()) document_->Redo();
  });
  connect(mnuHelpDocument, &QAction::triggered, this, &frmMain::mnuHelpDocument_Click);
  connect(mnuHelpAbout, &QAction::triggered, this, [this] { ShowModeless(frmAboutBox); });
  connect(mnuViewMapView, &QAction::triggered, this, [this] { ShowModeless(frmMapView); });
  connect(tabArea->cmdMapView, &QPushButton::clicked, this, [this] { ShowModeless(frmMapView); });
}

void frmMain::ConnectDocument() {
  ProfileDocument* d = document_;
  connect(d, &ProfileDocument::pathChanged, this, &frmMain::UpdateWindowTitle);
  d->OnWholeProfile(this, [this] { ShowWholeProfile(); });
  connect(d, &ProfileDocument::editingLockChanged, this, &frmMain::ApplyEditingLock);
  QUndoStack* stack = d->undoStack();
  connect(stack, &QUndoStack::canUndoChanged, this, &frmMain::UpdateEditActions);
  connect(stack, &QUndoStack::canRedoChanged, this, &frmMain::UpdateEditActions);
  connect(stack, &QUndoStack::undoTextChanged, this, &frmMain::UpdateEditActions);
  connect(stack, &QUndoStack::redoTextChanged, this, &frmMain::UpdateEditActions);
  // A step of typing ends when the focus leaves the box.
  connect(qApp, &QApplication::focusChanged, d, [d] { d->EndTypingStep(); });
  qApp->installEventFilter(new UndoKeysToEditMenu(this));
  UpdateEditActions();
}

void frmMain::UpdateEditActions() {
  const QUndoStack* stack = document_->undoStack();
  const bool unlocked = !document_->EditingLocked();
  const bool canUndo = unlocked && stack->canUndo();
  const bool canRedo = unlocked && stack->canRedo();
  mnuEditUndo->setEnabled(canUndo);
  mnuEditRedo->setEnabled(canRedo);
  mnuEditUndo->setText(stack->canUndo() ? "&Undo " + stack->undoText() : QString("&Undo"));
  mnuEditRedo->setText(stack->canRedo() ? "&Redo " + stack->redoText() : QString("&Redo"));
}

// ---- Refresh procedures ----

void frmMain::UpdateWindowTitle() {
  QString caption = QString("Strewmark v%1").arg(ProfileVersion);
  if (!profile().ProfileTitle.empty()) {
    caption += " - " + QString::fromStdString(profile().ProfileTitle);
  }
  setWindowTitle(caption);
}

void frmMain::RefreshMainWindow() { document_->AnnounceWholeProfile(); }

void frmMain::ShowWholeProfile() { UpdateWindowTitle(); }

void frmMain::SetEditingEnabled(bool on) { document_->SetEditingLocked(!on); }

void frmMain::ApplyEditingLock(bool locked) {
  // The tabs and the dialogs follow the lock themselves; the menus here.
  // Undo and Redo are part of the lock: a run reads the profile throughout.
  UpdateEditActions();
  mnuFile->setEnabled(!locked);
  // Shortcuts of a disabled menu's items would still fire.
  for (QAction* action : fileActions_) {
    action->setEnabled(!locked);
  }
}

int frmMain::SelectedGroup() const { return tabFeatures->SelectedGroup(); }

int frmMain::SelectedFeature() const { return tabFeatures->SelectedFeature(); }

// ---- Host side ----

void frmMain::ProfileWasReset() {
  // The history belongs to the profile that was there.
  document_->ClearHistory();
  UpdateWindowTitle();
  run_->Reset();
}

void frmMain::EndProgram() {
  if (ending_) {
    return;
  }
  ending_ = true;
  // A run in progress stops at its next poll.
  runState_ = RunState::Idle;
  for (QWidget* w : std::initializer_list<QWidget*>{frmRestHeight, frmRestSlope, frmRestGroup,
                                                    frmRestLocation, frmAboutBox}) {
    w->hide();
  }
  // Inside the close prompt close() is already under way and returns at once.
  close();
  hide();
  QCoreApplication::exit(0);
}

// ---- Menus and life cycle ----

void frmMain::closeEvent(QCloseEvent* event) {
  if (ending_) {
    event->accept();
    return;
  }
  event->ignore();
  switch (prompts_->Show(this, messages::SaveBeforeClosing())) {
    case MessageAnswer::Yes:
      if (SaveProfileFile(true, true)) {
        EndProgram();
      }
      break;
    case MessageAnswer::No:
      EndProgram();
      break;
    default:
      break;
  }
}

void frmMain::mnuFileNew_Click() {
  if (prompts_->AskYes(this, messages::ClearAllData())) {
    // Shown again through the document's announcement.
    document_->ReplaceProfile(Profile{});
    ProfileWasReset();
  }
}

void frmMain::mnuHelpDocument_Click() {
  // Beside the program first (a build or a portable copy), then where the
  // Debian package puts it.
  const QDir programFolder(QCoreApplication::applicationDirPath());
  QString path = programFolder.filePath("help.html");
  if (!QFileInfo::exists(path)) {
    path = programFolder.filePath("../share/doc/strewmark/help.html");
  }
  // A missing document is not reported; one that no program shows is
  // named, so that the user can open it by hand.
  if (!QFileInfo::exists(path)) {
    return;
  }
  const bool shown = openDocument_ ? openDocument_(QUrl::fromLocalFile(path))
                                   : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  if (!shown) {
    prompts_->Show(this,
                   messages::HelpDocumentNotShown(
                       QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdString()));
  }
}

void frmMain::ShowModeless(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace stmk
