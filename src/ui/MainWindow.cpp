#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>
#include <QUndoStack>
#include <QUrl>

#include "mapfiles/HeightmapPreview.h"
#include "mapfiles/MapFileOperations.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "model/RecordFields.h"
#include "placement/RunPlacement.h"
#include "ui/AboutBox.h"
#include "ui/ClampTextBox.h"
#include "ui/DensityRatioEntry.h"
#include "ui/FrmRestGroup.h"
#include "ui/FrmRestLocation.h"
#include "ui/FrmRestRange.h"
#include "ui/HeightmapPicture.h"
#include "ui/Messages.h"
#include "ui/NameBox.h"
#include "ui/NumberBox.h"
#include "ui/ProgramLook.h"
#include "ui/Prompts.h"
#include "ui/QtHost.h"
#include "ui/RunController.h"
#include "ui/ShowStored.h"
#include "ui/WidgetGeometry.h"
#include "ui/mapview/MapViewWindow.h"

namespace stmk {

namespace {

// Sizes in pixels (twips / 15), grown where Liberation Sans needs more room.
constexpr int kTabWidth = 353;
constexpr int kTabHeight = 372;
constexpr int kBoxHeight = 20;
constexpr int kButtonHeight = 23;

QString Decimal(long long value) { return QString::number(value); }

int SelectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> items = list->selectedItems();
  return items.isEmpty() ? -1 : list->row(items.constFirst());
}

bool IsMinusKey(const QKeyEvent* key) {
  return !(key->modifiers() & Qt::KeypadModifier) &&
         (key->key() == Qt::Key_Minus || key->key() == Qt::Key_Underscore);
}

bool IsPlusKey(const QKeyEvent* key) {
  return !(key->modifiers() & Qt::KeypadModifier) &&
         (key->key() == Qt::Key_Equal || key->key() == Qt::Key_Plus);
}

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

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
      profile_(document_->profile()),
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
  auto* features = new QWidget;
  auto* area = new QWidget;
  auto* placement = new QWidget;
  tabMain->addTab(features, "Features");
  tabMain->addTab(area, "Area");
  tabMain->addTab(placement, "Placement");
  BuildFeaturesTab(features);
  BuildAreaTab(area);
  BuildPlacementTab(placement);
  BuildMenus();
  ConnectHandlers();
  // The window's own slots run before those of the dialogs, which it creates
  // below: a dialog that follows the window's group selection finds it set.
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
  ClearProfile(profile_);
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

void frmMain::BuildFeaturesTab(QWidget* page) {
  lstGroup = Make<QListWidget>(page, "lstGroup", QRect(6, 8, 118, 306));
  txtGroupAdd = Make<QLineEdit>(page, "txtGroupAdd", QRect(6, 318, 118, kBoxHeight));

  fraGroup = MakeFrame(page, "fraGroup", "Selected Group", QRect(130, 2, 213, 338));
  fraFeature = MakeFrame(fraGroup, "fraFeature", "Features", QRect(6, 16, 201, 98));
  lstFeature = Make<QListWidget>(fraFeature, "lstFeature", QRect(6, 17, 189, 50));
  txtFeatureAdd = Make<QLineEdit>(fraFeature, "txtFeatureAdd", QRect(6, 71, 189, kBoxHeight));

  cmbDensityType = Make<QComboBox>(fraGroup, "cmbDensityType", QRect(6, 120, 116, 21));
  cmbDensityType->addItems({"Density Ratio %", "Density Amount"});
  txtDensity = Make<QLineEdit>(fraGroup, "txtDensity", QRect(127, 120, 80, 21));

  fraRestrictions = MakeFrame(fraGroup, "fraRestrictions", "Restrictions", QRect(6, 146, 201, 72));
  cmdRestHeight = MakeButton(fraRestrictions, "cmdRestHeight", "Height Ranges...",
                             QRect(6, 17, 93, kButtonHeight));
  cmdRestSlope = MakeButton(fraRestrictions, "cmdRestSlope", "Slope Ranges...",
                            QRect(102, 17, 93, kButtonHeight));
  cmdRestGroup =
      MakeButton(fraRestrictions, "cmdRestGroup", "Groups...", QRect(6, 43, 93, kButtonHeight));
  cmdRestLocation = MakeButton(fraRestrictions, "cmdRestLocation", "Locations...",
                               QRect(102, 43, 93, kButtonHeight));

  fraRestEdge = MakeFrame(fraGroup, "fraRestEdge", "Map Edge Restriction", QRect(6, 222, 201, 110));
  chkRestEdgeUseDistMin =
      Make<QCheckBox>(fraRestEdge, "chkRestEdgeUseDistMin", QRect(8, 17, 187, 18));
  chkRestEdgeUseDistMin->setText("Use Minimum Distance");
  lblRestEdgeDistMin =
      MakeLabel(fraRestEdge, "lblRestEdgeDistMin", "Min Distance (pixels)", QRect(8, 40, 108, 16));
  txtRestEdgeDistMin =
      Make<QLineEdit>(fraRestEdge, "txtRestEdgeDistMin", QRect(118, 38, 77, kBoxHeight));
  lblRestEdgeDistMinFadeInset =
      MakeLabel(fraRestEdge, "lblRestEdgeDistMinFadeInset", "Fade Inset", QRect(8, 63, 108, 16));
  txtRestEdgeDistMinFadeInset =
      Make<QLineEdit>(fraRestEdge, "txtRestEdgeDistMinFadeInset", QRect(118, 61, 77, kBoxHeight));
  lblRestEdgeDistMinFadeGrad =
      MakeLabel(fraRestEdge, "lblRestEdgeDistMinFadeGrad", "Fade Gradient", QRect(8, 86, 108, 16));
  cmbRestEdgeDistMinFadeGrad =
      Make<QComboBox>(fraRestEdge, "cmbRestEdgeDistMinFadeGrad", QRect(118, 84, 77, 21));
  cmbRestEdgeDistMinFadeGrad->addItems({"Linear", "Circular", "Circular In"});

  MakeNameBox(txtGroupAdd);
  MakeNameBox(txtFeatureAdd);
  txtGroupAdd->setPlaceholderText("type a group name and press Enter");
  txtFeatureAdd->setPlaceholderText("type a feature name and press Enter");
  MakeNumberBox(txtDensity, NumberForm::Fraction, [this](const QString& text) {
    return cmbDensityType->currentIndex() == DensityType::Amount
               ? SettledNumberText(text, 0, bounds::kMaxDensityAmount)
               : QString::fromStdString(
                     DensityRatioText(CleanDensityRatioText(AsciiText(text), 0).Ratio));
  });
  MakeNumberBox(txtRestEdgeDistMin, bounds::kMinEdgeDistance, bounds::kMaxDistance);
  MakeNumberBox(txtRestEdgeDistMinFadeInset, 0, bounds::kMaxDistance);
}

void frmMain::BuildAreaTab(QWidget* page) {
  fraArea = MakeFrame(page, "fraArea", "Area (x 16 pixels)", QRect(6, 4, 337, 72));
  lblHeight = MakeLabel(fraArea, "lblHeight", "Area Height", QRect(8, 20, 88, 16));
  // Height and width boxes show any 32-bit value, the offset boxes any 16-bit one.
  txtHeight = Make<QLineEdit>(fraArea, "txtHeight", QRect(98, 18, 76, kBoxHeight));
  lblWidth = MakeLabel(fraArea, "lblWidth", "Area Width", QRect(8, 44, 88, 16));
  txtWidth = Make<QLineEdit>(fraArea, "txtWidth", QRect(98, 42, 76, kBoxHeight));
  lblOffsetHeight =
      MakeLabel(fraArea, "lblOffsetHeight", "Area Top Offset", QRect(182, 20, 80, 16));
  txtOffsetHeight = Make<QLineEdit>(fraArea, "txtOffsetHeight", QRect(265, 18, 64, kBoxHeight));
  lblOffsetWidth = MakeLabel(fraArea, "lblOffsetWidth", "Area Left Offset", QRect(182, 44, 80, 16));
  txtOffsetWidth = Make<QLineEdit>(fraArea, "txtOffsetWidth", QRect(265, 42, 64, kBoxHeight));
  for (QLineEdit* box : {txtHeight, txtWidth, txtOffsetHeight, txtOffsetWidth}) {
    MakeNumberBox(box, 0, bounds::kMaxAreaSide, NumberForm::Whole);
  }

  fraHeightmap = MakeFrame(page, "fraHeightmap", "Heightmap", QRect(6, 82, 337, 230));
  cmdHeightmapLoad =
      MakeButton(fraHeightmap, "cmdHeightmapLoad", "Load...", QRect(8, 20, 75, kButtonHeight));
  cmdHeightmapUnload =
      MakeButton(fraHeightmap, "cmdHeightmapUnload", "Unload", QRect(88, 20, 75, kButtonHeight));
  chkUseHeightmap = Make<QCheckBox>(fraHeightmap, "chkUseHeightmap", QRect(176, 22, 150, 18));
  chkUseHeightmap->setText("Use Heightmap");
  picHeightmap = new HeightmapPicture(fraHeightmap);
  lblHeightmapMouse =
      MakeLabel(fraHeightmap, "lblHeightmapMouse", "Height:", QRect(176, 58, 44, 16));
  lblHeightmapMouseHeight =
      MakeLabel(fraHeightmap, "lblHeightmapMouseHeight", "", QRect(222, 58, 60, 16));
  cmdMapView =
      MakeButton(fraHeightmap, "cmdMapView", "Map View...", QRect(176, 80, 90, kButtonHeight));
}

void frmMain::BuildPlacementTab(QWidget* page) {
  fraProgress = MakeFrame(page, "fraProgress", "Progress", QRect(6, 4, 337, 272));
  txtProgress = Make<QPlainTextEdit>(fraProgress, "txtProgress", QRect(8, 18, 321, 190));
  txtProgress->setReadOnly(true);
  txtProgress->setUndoRedoEnabled(false);
  txtProgress->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtProgress->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtProgress->setFont(ProgramFont());
  // The seed row sits between the log and the run buttons.
  lblSeed = MakeLabel(fraProgress, "lblSeed", "Seed", QRect(8, 216, 30, 16));
  txtSeed = Make<QLineEdit>(fraProgress, "txtSeed", QRect(40, 213, 150, kBoxHeight));
  chkKeepSeed = Make<QCheckBox>(fraProgress, "chkKeepSeed", QRect(200, 214, 120, 18));
  chkKeepSeed->setText("Keep seed");
  cmdPlacementStart =
      MakeButton(fraProgress, "cmdPlacementStart", "Start", QRect(8, 240, 80, kButtonHeight));
  cmdPlacementStop =
      MakeButton(fraProgress, "cmdPlacementStop", "Stop", QRect(94, 240, 80, kButtonHeight));
  cmdPlacementStop->setEnabled(false);

  fraMapped = MakeFrame(page, "fraMapped", "Features", QRect(6, 282, 337, 54));
  cmdMappedExportTNT = MakeButton(fraMapped, "cmdMappedExportTNT", "Implant into TNT...",
                                  QRect(8, 20, 124, kButtonHeight));
  cmdMappedExportTXT = MakeButton(fraMapped, "cmdMappedExportTXT", "Save as OTA text...",
                                  QRect(137, 20, 124, kButtonHeight));
  cmdMappedEmpty =
      MakeButton(fraMapped, "cmdMappedEmpty", "Empty", QRect(266, 20, 63, kButtonHeight));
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
  for (QWidget* w : std::initializer_list<QWidget*>{lstGroup, lstFeature, txtGroupAdd,
                                                    txtFeatureAdd, txtRestEdgeDistMin}) {
    w->installEventFilter(this);
  }
  connect(lstGroup, &QListWidget::itemSelectionChanged, this, &frmMain::lstGroup_Click);
  connect(lstFeature, &QListWidget::itemSelectionChanged, this, &frmMain::lstFeature_Click);

  // Number boxes store only what the user types (textEdited, never raised by
  // setText), so showing a profile never rewrites it, even a value outside a
  // box's bounds that only a file can bring. Check boxes and drop-down lists
  // likewise store only on the user's clicked and activated.
  connect(cmbDensityType, &QComboBox::activated, this, [this](int index) {
    const int g = SelectedGroup();
    if (cmbDensityType->isEnabled() && g >= 0 && index >= 0) {
      document_->SetGroupField(g, GroupField::DensityType, index);
    }
  });
  connect(txtDensity, &QLineEdit::textEdited, this, &frmMain::txtDensity_Change);

  connect(chkRestEdgeUseDistMin, &QCheckBox::clicked, this, [this](bool checked) {
    const int g = SelectedGroup();
    if (chkRestEdgeUseDistMin->isEnabled() && g >= 0) {
      document_->SetGroupField(g, GroupField::RestEdgeUseDistMin, checked ? 1 : 0);
    }
  });
  connect(txtRestEdgeDistMinFadeInset, &QLineEdit::textEdited, this, [this] {
    const int g = SelectedGroup();
    if (txtRestEdgeDistMinFadeInset->isEnabled() && g >= 0) {
      document_->SetGroupField(g, GroupField::RestEdgeDistMinFadeInset,
                               ClampTextBox(txtRestEdgeDistMinFadeInset, 0, bounds::kMaxDistance),
                               true);
    }
  });
  connect(cmbRestEdgeDistMinFadeGrad, &QComboBox::activated, this, [this](int index) {
    const int g = SelectedGroup();
    if (cmbRestEdgeDistMinFadeGrad->isEnabled() && g >= 0 && index >= 0) {
      document_->SetGroupField(g, GroupField::RestEdgeDistMinFadeGrad, index);
    }
  });

  connect(cmdRestHeight, &QPushButton::clicked, this, [this] { ShowModeless(frmRestHeight); });
  connect(cmdRestSlope, &QPushButton::clicked, this, [this] { ShowModeless(frmRestSlope); });
  connect(cmdRestGroup, &QPushButton::clicked, this, [this] { ShowModeless(frmRestGroup); });
  connect(cmdRestLocation, &QPushButton::clicked, this, [this] { ShowModeless(frmRestLocation); });

  for (const auto& [control, field] : AreaControls()) {
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
      // A choice of this program: the height box stores like the width box.
      // The rectangle follows through the document's announcement.
      connect(box, &QLineEdit::textEdited, this, [this, box, field = field] {
        if (box->isEnabled())
          document_->SetAreaField(field, ClampTextBox(box, 0, bounds::kMaxAreaSide), true);
      });
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
      connect(check, &QCheckBox::clicked, this, [this, check, field = field](bool checked) {
        if (check->isEnabled()) document_->SetAreaField(field, checked ? 1 : 0);
      });
    }
  }
  connect(cmdHeightmapLoad, &QPushButton::clicked, this, &frmMain::cmdHeightmapLoad_Click);
  connect(cmdHeightmapUnload, &QPushButton::clicked, this, &frmMain::cmdHeightmapUnload_Click);
  connect(picHeightmap->Surface(), &HeightmapSurface::MouseMovedOver, this,
          &frmMain::HeightmapMouseMoved);

  run_->Attach({txtProgress, txtSeed, chkKeepSeed, cmdPlacementStart, cmdPlacementStop});
  connect(cmdMappedExportTNT, &QPushButton::clicked, this, &frmMain::cmdMappedExportTNT_Click);
  connect(cmdMappedExportTXT, &QPushButton::clicked, this, &frmMain::cmdMappedExportTXT_Click);
  connect(cmdMappedEmpty, &QPushButton::clicked, this, &frmMain::cmdMappedEmpty_Click);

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
  connect(cmdMapView, &QPushButton::clicked, this, [this] { ShowModeless(frmMapView); });
}

void frmMain::ConnectDocument() {
  ProfileDocument* d = document_;
  connect(d, &ProfileDocument::groupListChanged, this, &frmMain::GroupListChanged);
  connect(d, &ProfileDocument::groupChanged, this, &frmMain::GroupChanged);
  connect(d, &ProfileDocument::featureNamesChanged, this, &frmMain::FeatureNamesChanged);
  connect(d, &ProfileDocument::restrictionChanged, this, &frmMain::RestrictionChanged);
  connect(d, &ProfileDocument::areaChanged, this, &frmMain::ShowArea);

  connect(d, &ProfileDocument::placedFeaturesChanged, this, &frmMain::UpdateExportButtons);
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

// ---- Slots of the document ----

void frmMain::GroupListChanged(int select, bool /*indicesKept*/) { RefreshGroupList(select); }

void frmMain::ShowGroup(int group) {
  if (SelectedGroup() == group) {
    return;
  }
  SelectListEntry(lstGroup, group);
  ShowSelectedGroup();
}

void frmMain::GroupChanged(int group) {
  if (SelectedGroup() != group) {
    ShowGroup(group);
    return;
  }
  ShowGroupFields();
}

void frmMain::ShowGroupFields() {
  const int g = SelectedGroup();
  if (g < 0) {
    return;
  }
  const Group& group = profile_.Groups[g];
  if (cmbDensityType->currentIndex() != group.DensityType) {
    SelectComboEntry(cmbDensityType, group.DensityType);
    ShowDensity();
  } else if (densityShownType_ != group.DensityType) {
    ShowDensity();
  } else if (group.DensityType == DensityType::Amount) {
    if (!BoxReadsAs(txtDensity, group.DensityAmount)) ShowDensity();
  } else if (group.DensityType == DensityType::Ratio) {
    const DensityRatioEntry shown = CleanDensityRatioText(AsciiText(txtDensity->text()), 0);
    if (shown.Ratio != group.DensityRatio) ShowDensity();
  }
  for (const auto& [control, field] : EdgeControls()) {
    ShowControl(control, ReadField<GroupEdgeFields>(group, FieldIndex(field)));
  }
}

void frmMain::FeatureNamesChanged(int group, int select) {
  ShowGroup(group);
  RefreshFeatureList(select);
}

void frmMain::RestrictionChanged(RestrictionKind kind, int group, int entry) {
  // Between groups either group of the pair may be the selected one.
  if (kind == RestrictionKind::Group && SelectedGroup() == entry) {
    return;
  }
  ShowGroup(group);
}

void frmMain::ShowArea() {
  // Offsets are stored as 16-bit numbers; the boxes show what is stored.
  for (const auto& [control, field] : AreaControls()) {
    ShowControl(control, ReadField<RecordFields<PlacementArea>>(profile_.Area, FieldIndex(field)));
  }
  PlaceAreaRectangle();
}

std::array<frmMain::AreaControl, 5> frmMain::AreaControls() const {
  return {{{txtOffsetHeight, AreaField::OffsetTop},
           {txtOffsetWidth, AreaField::OffsetLeft},
           {txtHeight, AreaField::Height},
           {txtWidth, AreaField::Width},
           {chkUseHeightmap, AreaField::UseHeightmap}}};
}

std::array<frmMain::EdgeControl, 4> frmMain::EdgeControls() const {
  return {{{chkRestEdgeUseDistMin, GroupField::RestEdgeUseDistMin},
           {txtRestEdgeDistMin, GroupField::RestEdgeDistMin},
           {txtRestEdgeDistMinFadeInset, GroupField::RestEdgeDistMinFadeInset},
           {cmbRestEdgeDistMinFadeGrad, GroupField::RestEdgeDistMinFadeGrad}}};
}

// ---- Refresh procedures ----

void frmMain::UpdateWindowTitle() {
  QString caption = QString("Strewmark v%1").arg(ProfileVersion);
  if (!profile_.ProfileTitle.empty()) {
    caption += " - " + QString::fromStdString(profile_.ProfileTitle);
  }
  setWindowTitle(caption);
}

void frmMain::RefreshMainWindow() { document_->AnnounceWholeProfile(); }

void frmMain::ShowWholeProfile() {
  UpdateWindowTitle();
  RefreshGroupList(-1);
  // Shown as stored, also outside the boxes' bounds: only typing stores.
  for (const auto& [control, field] : AreaControls()) {
    LoadControl(control, ReadField<RecordFields<PlacementArea>>(profile_.Area, FieldIndex(field)));
  }
  UpdateUnloadButton();
  DrawHeightmapPreview();
  PlaceAreaRectangle();
  UpdateExportButtons();
}

void frmMain::RefreshGroupList(int select) {
  {
    const QSignalBlocker blocker(lstGroup);
    lstGroup->clear();
    for (const Group& group : profile_.Groups) {
      lstGroup->addItem(QString::fromStdString(group.Name));
    }
  }
  SelectListEntry(lstGroup, select);
  ShowSelectedGroup();
}

void frmMain::ShowSelectedGroup() {
  const int g = SelectedGroup();
  document_->SelectGroup(g);
  if (g < 0) {
    txtGroupAdd->setText("");
    txtFeatureAdd->setEnabled(false);
    lstFeature->setEnabled(false);
    RefreshFeatureList(-1);
    cmbDensityType->setEnabled(false);
    SelectComboEntry(cmbDensityType, -1);
    ShowDensity();
    for (const auto& [control, field] : EdgeControls()) {
      ClearControl(control);
    }
    return;
  }
  const Group& group = profile_.Groups[g];
  txtGroupAdd->setText(QString::fromStdString(group.Name));
  RefreshFeatureList(-1);
  lstFeature->setEnabled(true);
  txtFeatureAdd->setEnabled(true);
  SelectComboEntry(cmbDensityType, group.DensityType);
  ShowDensity();
  cmbDensityType->setEnabled(true);
  // The group may have been replaced by a nested handler: read it again.
  const Group& shown = profile_.Groups[g];
  for (const auto& [control, field] : EdgeControls()) {
    LoadControl(control, ReadField<GroupEdgeFields>(shown, FieldIndex(field)));
    control->setEnabled(true);
  }
}

void frmMain::RefreshFeatureList(int select) {
  const int g = SelectedGroup();
  {
    const QSignalBlocker blocker(lstFeature);
    lstFeature->clear();
    if (g >= 0) {
      for (const std::string& name : profile_.Groups[g].Features) {
        lstFeature->addItem(QString::fromStdString(name));
      }
    }
  }
  SelectListEntry(lstFeature, select);
  const int f = SelectedFeature();
  txtFeatureAdd->setText(f >= 0 ? lstFeature->item(f)->text() : QString());
}

void frmMain::ShowDensity() {
  const int type = cmbDensityType->currentIndex();
  const int g = SelectedGroup();
  densityShownType_ = g < 0 ? -1 : type;
  if (type < 0 || g < 0) {
    txtDensity->setEnabled(false);
    txtDensity->setText("");
    return;
  }
  txtDensity->setEnabled(true);
  const Group& group = profile_.Groups[g];
  if (type == DensityType::Amount) {
    txtDensity->setText(Decimal(group.DensityAmount));
  } else {
    txtDensity->setText(QString::fromStdString(DensityRatioText(group.DensityRatio)));
  }
}

void frmMain::UpdateExportButtons() {
  const bool any = profile_.PlacedFeatureCount() != 0;
  cmdMappedExportTXT->setEnabled(any);
  cmdMappedEmpty->setEnabled(any);
}

void frmMain::SetEditingEnabled(bool on) { document_->SetEditingLocked(!on); }

void frmMain::ApplyEditingLock(bool locked) {
  if (!locked) {
    lstGroup->setEnabled(true);
    txtGroupAdd->setEnabled(true);
    cmdHeightmapLoad->setEnabled(true);
    UpdateUnloadButton();
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtOffsetHeight, txtOffsetWidth, txtHeight, txtWidth,
                                         chkUseHeightmap, cmdPlacementStart, cmdMappedExportTNT}) {
      w->setEnabled(true);
    }
    UpdateExportButtons();
    mnuFile->setEnabled(true);
    for (QAction* action : fileActions_) {
      action->setEnabled(true);
    }
    UpdateEditActions();
    return;
  }
  // Undo and Redo are part of the lock: a run reads the profile throughout.
  UpdateEditActions();
  lstGroup->setEnabled(false);
  SelectListEntry(lstGroup, -1);
  ShowSelectedGroup();
  txtGroupAdd->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{
           cmdHeightmapLoad, cmdHeightmapUnload, txtOffsetHeight, txtOffsetWidth, txtHeight,
           txtWidth, chkUseHeightmap, cmdPlacementStart, cmdMappedExportTNT, cmdMappedExportTXT,
           cmdMappedEmpty}) {
    w->setEnabled(false);
  }
  mnuFile->setEnabled(false);
  // Shortcuts of a disabled menu's items would still fire.
  for (QAction* action : fileActions_) {
    action->setEnabled(false);
  }
}

int frmMain::SelectedGroup() const {
  const int g = SelectedRow(lstGroup);
  return g < profile_.GroupCount() ? g : -1;
}

int frmMain::SelectedFeature() const {
  const int g = SelectedGroup();
  const int f = SelectedRow(lstFeature);
  return g >= 0 && f < profile_.Groups[g].FeatureCount() ? f : -1;
}

// ---- Heightmap frame ----

void frmMain::UpdateUnloadButton() const {
  cmdHeightmapUnload->setEnabled(profile_.Heightmap.Loaded != 0);
}

void frmMain::DrawHeightmapPreview() {
  picHeightmap->Draw(BuildHeightmapPreview(profile_.Heightmap));
  // The readout belonged to the old picture: show the new one under the
  // mouse, or nothing until the mouse moves over it.
  HeightmapSurface* surface = picHeightmap->Surface();
  const QPoint mouse = surface->mapFromGlobal(QCursor::pos());
  if (surface->underMouse() && surface->rect().contains(mouse)) {
    HeightmapMouseMoved(surface->ColourAt(mouse));
  } else {
    lblHeightmapMouseHeight->setText("");
  }
}

void frmMain::PlaceAreaRectangle() { picHeightmap->PlaceArea(AreaRectangleGeometry(profile_)); }

void frmMain::HeightmapMouseMoved(long long colour) const {
  if (profile_.Heightmap.Loaded == 0) {
    lblHeightmapMouseHeight->setText("");
    return;
  }
  // The blue component: floor(colour / 65536), -1 where there is no pixel.
  lblHeightmapMouseHeight->setText(Decimal(colour < 0 ? -1 : colour / 65536));
}

// ---- Handlers ----

void frmMain::lstGroup_Click() {
  if (!lstGroup->isEnabled()) {
    return;
  }
  ShowSelectedGroup();
}

void frmMain::lstFeature_Click() const {
  if (!lstFeature->isEnabled()) {
    return;
  }
  const int f = SelectedFeature();
  txtFeatureAdd->setText(f >= 0 ? lstFeature->item(f)->text() : QString());
}

void frmMain::txtDensity_Change() {
  const int g = SelectedGroup();
  if (!txtDensity->isEnabled() || g < 0) {
    return;
  }
  const Group& group = profile_.Groups[g];
  if (group.DensityType == DensityType::Amount) {
    document_->SetGroupField(g, GroupField::DensityAmount,
                             ClampTextBox(txtDensity, 0, bounds::kMaxDensityAmount), true);
  } else if (group.DensityType == DensityType::Ratio) {
    const int caret =
        txtDensity->hasSelectedText() ? txtDensity->selectionEnd() : txtDensity->cursorPosition();
    const DensityRatioEntry entry = CleanDensityRatioText(AsciiText(txtDensity->text()), caret);
    const QString cleaned = QString::fromStdString(entry.Text);
    if (cleaned != txtDensity->text()) {
      txtDensity->setText(cleaned);
    }
    txtDensity->setCursorPosition(entry.Caret);
    document_->SetGroupField(g, GroupField::DensityRatio, entry.Ratio, true);
  }
}

void frmMain::txtRestEdgeDistMin_LostFocus() {
  // Only a box the user edited since it was shown stores (setText clears the
  // modified flag), so tabbing through keeps a value from a file as it is.
  const int g = SelectedGroup();
  if (txtRestEdgeDistMin->isEnabled() && txtRestEdgeDistMin->isModified() && g >= 0) {
    const std::int32_t value =
        ClampTextBox(txtRestEdgeDistMin, bounds::kMinEdgeDistance, bounds::kMaxDistance);
    txtRestEdgeDistMin->setModified(false);
    document_->SetGroupField(g, GroupField::RestEdgeDistMin, value);
  }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watched == txtRestEdgeDistMin) {
    txtRestEdgeDistMin_LostFocus();
    return false;
  }
  if (event->type() != QEvent::KeyPress) {
    return QMainWindow::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  int code = key->key();
  if (IsMinusKey(key)) {
    code = Qt::Key_Minus;
  } else if (IsPlusKey(key)) {
    code = Qt::Key_Equal;
  }
  if (watched == lstGroup) {
    const bool handled = GroupListKey(code);
    lstGroup->setFocus();
    return handled;
  }
  if (watched == lstFeature) {
    const bool handled = FeatureListKey(code);
    lstFeature->setFocus();
    return handled;
  }
  if (watched == txtGroupAdd || watched == txtFeatureAdd) {
    auto* box = static_cast<QLineEdit*>(watched);
    const bool handled = box == txtGroupAdd ? GroupNameKey(key->key()) : FeatureNameKey(key->key());
    if (handled) {
      // The next name typed replaces this one instead of joining it.
      box->selectAll();
    }
    return handled;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool frmMain::GroupListKey(int key) {
  const int g = SelectedGroup();
  if (key == Qt::Key_Minus || key == Qt::Key_Equal) {
    const int to = key == Qt::Key_Minus ? g - 1 : g + 1;
    if (g >= 0) {
      document_->MoveGroup(g, to);
    }
    return true;
  }
  if (key == Qt::Key_Delete) {
    if (g >= 0) {
      document_->DeleteGroup(g);
    }
    return true;
  }
  return false;
}

bool frmMain::FeatureListKey(int key) {
  const int g = SelectedGroup();
  const int f = SelectedFeature();
  if (key == Qt::Key_Minus || key == Qt::Key_Equal) {
    const int to = key == Qt::Key_Minus ? f - 1 : f + 1;
    if (g >= 0 && f >= 0) {
      document_->MoveFeature(g, f, to);
    }
    return true;
  }
  if (key == Qt::Key_Delete) {
    if (g >= 0 && f >= 0) {
      document_->DeleteFeature(g, f);
    }
    return true;
  }
  return false;
}

bool frmMain::GroupNameKey(int key) {
  const int g = SelectedGroup();
  const std::string text = txtGroupAdd->text().toStdString();
  if (IsEnterKey(key)) {
    // Inserted right after the selected group, or first when none is.
    document_->AddGroup(text, g + 1);
    return true;
  }
  if (key == Qt::Key_Insert) {
    if (g >= 0 && !TrimSpaces(text).empty()) {
      document_->RenameGroup(g, text);
    }
    return true;
  }
  return false;
}

bool frmMain::FeatureNameKey(int key) {
  const int g = SelectedGroup();
  const std::string text = txtFeatureAdd->text().toStdString();
  if (g < 0) {
    return false;
  }
  if (IsEnterKey(key)) {
    document_->AddFeature(g, text);
    return true;
  }
  if (key == Qt::Key_Insert) {
    document_->RenameFeature(g, SelectedFeature(), text);
    return true;
  }
  return false;
}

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
  // A missing document is not reported.
  if (QFileInfo::exists(path)) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }
}

void frmMain::ShowModeless(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace stmk
