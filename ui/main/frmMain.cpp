// The main window's controls, menus and tab order, at their design places.
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

#include "ui/controls/DriveList.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/FontRule.h"
#include "ui/controls/MenuBarRows.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PictureButton.h"
#include "ui/controls/ProgramIcon.h"
#include "ui/controls/Twips.h"

namespace ravolk::ui {

namespace {

// Design client area, in twips.
constexpr int kDesignWidth = 6075;
// The 630 of the top strip plus the 4545 of the panes. The menu rows are not part of it;
// placeAtDesign adds them.
constexpr int kDesignHeight = 5175;

// Hands the same pointer back with its own type, so a control can be created, named and stored in
// its member in one expression.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Sets text and background together: with only the base white, a dark desktop theme could leave
// light text on it.
void whiteField(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  widget->setPalette(palette);
}

// Takes twips relative to the widget's parent. Horizontal and vertical lengths are converted
// separately, as the two directions may differ in resolution.
void place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(twipsToPixelsX(widget, left), twipsToPixelsY(widget, top),
                      twipsToPixelsX(widget, width), twipsToPixelsY(widget, height));
}

}  // namespace

// The order of the calls matters. Placing needs the controls and the menu rows, whose height
// enters the window size, and connecting needs each control and action to exist. The dialogs come
// last and receive this window as their MainWindowAccess; the help handlers use dialogs_, so they
// must not run before that.
frmMain::frmMain(platform::SettingsStore& store, basRavolk& module, QWidget* parent)
    : QMainWindow(parent), store_(store), module_(module), messages_(this) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowIcon(programIcon());
  setFont(designFont());
  createControls();
  createMenus();
  createProgressDisplay();
  arrangeTabOrder();
  placeAtDesign();
  connectHandlers();
  acceptFolderDrops();
  runLog_.setListener(this);
  dialogs_ = std::make_unique<DialogSet>(this, *this, store_, module_);
}

// runLog_ is a member and outlives this body, so it is detached first and cannot call back into a
// window that is being taken apart.
frmMain::~frmMain() { runLog_.setListener(nullptr); }

// Each control gets a Qt parent, which owns and deletes it; the public members are plain pointers
// that must not be deleted by hand. Sizes and places are left to placeAtDesign.
void frmMain::createControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  setCentralWidget(client);
  client->installEventFilter(this);  // Form_Resize follows the client area

  pnlMainDown = named(new Panel(client), "pnlMainDown");
  pnlMainLeft = named(new Panel(client), "pnlMainLeft");
  pnlMainRight = named(new Panel(client), "pnlMainRight");

  lblDirIn = named(new QLabel(QStringLiteral("圧縮ﾃﾞｨﾚｸﾄﾘ"), pnlMainLeft), "lblDirIn");
  dlbDriveIn = named(new DriveList(pnlMainLeft), "dlbDriveIn");
  dlbDirIn = named(new FolderList(pnlMainLeft), "dlbDirIn");
  lstDirIn = named(new QListWidget(pnlMainLeft), "lstDirIn");
  // Several rows can be picked at once with Ctrl or Shift, here and in the batch list, while the
  // log allows a single line.
  lstDirIn->setSelectionMode(QAbstractItemView::ExtendedSelection);
  btnOneAdd = named(new PictureButton(Picture::ChevronDown, pnlMainLeft), "btnOneAdd");
  btnAllAdd = named(new PictureButton(Picture::DoubleChevronDown, pnlMainLeft), "btnAllAdd");
  btnOneDel = named(new PictureButton(Picture::Cross, pnlMainLeft), "btnOneDel");
  btnAllDel = named(new PictureButton(Picture::DoubleCross, pnlMainLeft), "btnAllDel");
  btnDirCopy = named(new PictureButton(Picture::SmallChevronUp, pnlMainLeft), "btnDirCopy");
  ltbDirListIn = named(new QListWidget(pnlMainLeft), "ltbDirListIn");
  ltbDirListIn->setSelectionMode(QAbstractItemView::ExtendedSelection);
  btnDirOutCopy =
      named(new PictureButton(Picture::SmallChevronRight, pnlMainLeft), "btnDirOutCopy");

  btnDirInCopy = named(new PictureButton(Picture::SmallChevronLeft, pnlMainRight), "btnDirInCopy");
  lblDirOut = named(new QLabel(QStringLiteral("圧縮ﾌｧｲﾙ格納ﾃﾞｨﾚｸﾄﾘ"), pnlMainRight), "lblDirOut");
  dlbDriveOut = named(new DriveList(pnlMainRight), "dlbDriveOut");
  dlbDirOut = named(new FolderList(pnlMainRight), "dlbDirOut");
  txbDirOutPath = named(new QLineEdit(pnlMainRight), "txbDirOutPath");
  txbDirOutPath->setReadOnly(true);
  lstExec = named(new QListWidget(pnlMainRight), "lstExec");
  lstExec->setSelectionMode(QAbstractItemView::SingleSelection);

  btnOk = named(new QPushButton(QStringLiteral("圧縮開始"), pnlMainDown), "btnOk");
  btnCancel = named(new QPushButton(QStringLiteral("圧縮中断"), pnlMainDown), "btnCancel");
  // No run is going on when the window is built, so there is nothing to cancel yet.
  btnCancel->setEnabled(false);

  for (QLabel* label : {lblDirIn, lblDirOut}) {
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFocusPolicy(Qt::NoFocus);
  }
  for (QWidget* field : std::initializer_list<QWidget*>{dlbDriveIn, dlbDirIn, lstDirIn, ltbDirListIn,
                                                        dlbDriveOut, dlbDirOut, txbDirOutPath, lstExec}) {
    whiteField(field);
  }
  // Out of the tab order, but still focused by a click.
  for (QWidget* widget : std::initializer_list<QWidget*>{btnDirCopy, btnDirOutCopy, btnDirInCopy}) {
    widget->setFocusPolicy(Qt::ClickFocus);
  }
  // The path field only shows the output folder; with the focus it would
  // take Ctrl+A (Save As) for selecting its own text.
  txbDirOutPath->setFocusPolicy(Qt::NoFocus);
}

// Builds the menu bar from two kinds of entries: items that act at once and sit directly on a row,
// and the drop-downs mnuFile and mnuLog with items of their own. It also prepares both ways in
// which F1 reaches the help, a window shortcut and event filters.
void frmMain::createMenus() {
  menuRows = new MenuBarRows(this);
  menuRows->setObjectName(QStringLiteral("menuRows"));
  // Menus speak in the system's menu font, not in the window's font.
  menuRows->setFont(QApplication::font("QMenuBar"));
  // F1 on a highlighted item: every row is watched.
  connect(menuRows, &MenuBarRows::rowAdded, this, [this](QMenuBar* row) { row->installEventFilter(this); });
  // rowAdded reports only rows made after the connection, so the rows that already exist get the
  // filter here.
  for (QMenuBar* row : menuRows->rows()) row->installEventFilter(this);
  setMenuWidget(menuRows);
  auto item = [this](QAction* action, const char* name) {
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  // The ampersand marks the access key, so this shows as E(x)it and answers to Alt+X.
  mnuExit = item(menuRows->addItem(QStringLiteral("E(&x)it")), "mnuExit");
  mnuFont = item(menuRows->addItem(QStringLiteral("Fon(&t)")), "mnuFont");
  mnuFile = menuRows->addMenu(QStringLiteral("(&F)ile"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  mnuOpen = item(mnuFile->addAction(QStringLiteral("(&O)pen")), "mnuOpen");
  mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  mnuSave = item(mnuFile->addAction(QStringLiteral("(&S)ave")), "mnuSave");
  mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  mnuSaveAs = item(mnuFile->addAction(QStringLiteral("Save(&A)s")), "mnuSaveAs");
  mnuSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  mnuLog = menuRows->addMenu(QStringLiteral("(&L)og"));
  mnuLog->setObjectName(QStringLiteral("mnuLog"));
  mnuLogCopy = item(mnuLog->addAction(QStringLiteral("Log(&C)opy")), "mnuLogCopy");
  mnuLogSave = item(mnuLog->addAction(QStringLiteral("Log(&S)ave")), "mnuLogSave");
  mnuOption = item(menuRows->addItem(QStringLiteral("(&O)ption")), "mnuOption");
  mnuDefault = item(menuRows->addItem(QStringLiteral("(&D)efault")), "mnuDefault");
  mnuMkdir = item(menuRows->addItem(QStringLiteral("M(&k)dir")), "mnuMkdir");
  mnuHelp = item(menuRows->addItem(QStringLiteral("(&H)elp")), "mnuHelp");
  mnuAbout = item(menuRows->addItem(QStringLiteral("(&A)bout")), "mnuAbout");

  // The shortcuts act from anywhere in the window, even over a list's own
  // Ctrl+A.
  for (QAction* action : {mnuOpen, mnuSave, mnuSaveAs}) {
    action->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window itself ties its shortcut to the window directly, not just
    // through the drop-down that lists it.
    addAction(action);
  }

  // F1: the highlighted top-level menu item's help topic, else the window's.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, &frmMain::showHelpForFocus);
  // An open drop-down receives the keys itself and the window's F1 shortcut does not fire, so
  // eventFilter has to catch the key there.
  mnuFile->installEventFilter(this);
  mnuLog->installEventFilter(this);
}

void frmMain::arrangeTabOrder() {
  // dlbDriveIn 1, dlbDirIn 2, lstDirIn 3, btnOneAdd 4, btnAllAdd 5,
  // ltbDirListIn 6, dlbDriveOut 8, dlbDirOut 9, lstExec 10, btnOk 11,
  // btnCancel 12, btnOneDel 13, btnAllDel 14 (the labels take no focus).
  const QWidget* order[] = {dlbDriveIn, dlbDirIn, lstDirIn, btnOneAdd, btnAllAdd, ltbDirListIn,
                            dlbDriveOut, dlbDirOut, lstExec, btnOk, btnCancel, btnOneDel,
                            btnAllDel};
  // Each call puts the second widget right after the first, so the pairs must be linked from front
  // to back: 13 widgets take 12 calls. The bound i + 1 keeps the last pair inside the array. The
  // casts are needed because setTabOrder takes non-const pointers.
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
  }
}

// Gives the window and its controls their starting geometry. Later changes of the client area
// reach Form_Resize through eventFilter.
void frmMain::placeAtDesign() {
  QWidget* client = centralWidget();
  client->setMinimumSize(0, 0);
  // The width is settled first because the menu wraps onto more rows in a narrow window, so its
  // height depends on it.
  const int width = twipsToPixelsX(this, kDesignWidth);
  // The menu takes its rows from the window's height; adding them leaves the client area its full
  // 5175 twips.
  resize(width, twipsToPixelsY(this, kDesignHeight) + menuRows->rowsHeight(width));

  place(pnlMainDown, 0, 0, 6075, 630);
  place(pnlMainLeft, 0, 630, 3030, 4545);
  // The two panes meet at 3030 and end at 6060, 15 twips short of the design width.
  place(pnlMainRight, 3030, 630, 3030, 4545);

  // From here on the places are relative to the panel that holds the control, so both panes use
  // the same left margin of 120.
  place(lblDirIn, 120, 40, 1125, 195);
  place(dlbDriveIn, 120, 280, 2775, 315);
  place(dlbDirIn, 120, 720, 2775, 1155);
  place(lstDirIn, 120, 2040, 2775, 420);
  place(btnOneAdd, 120, 2520, 495, 375);
  place(btnAllAdd, 720, 2520, 495, 375);
  place(btnOneDel, 1320, 2520, 495, 375);
  place(btnAllDel, 1920, 2520, 495, 375);
  place(btnDirCopy, 2520, 2520, 375, 255);
  place(ltbDirListIn, 120, 3000, 2775, 1230);
  place(btnDirOutCopy, 2520, 10, 375, 255);

  place(btnDirInCopy, 120, 10, 375, 255);
  place(lblDirOut, 600, 45, 1935, 195);
  place(dlbDriveOut, 120, 280, 2775, 315);
  place(dlbDirOut, 120, 720, 2775, 1155);
  place(txbDirOutPath, 120, 2040, 2775, 375);
  place(lstExec, 120, 2520, 2775, 1815);

  place(btnOk, 120, 120, 1200, 375);
  place(btnCancel, 4800, 120, 1200, 375);
}

// Runs once, after the controls and menus exist; a second call would connect the handlers twice
// and run each of them twice per event.
void frmMain::connectHandlers() {
  connect(dlbDriveIn, &DriveList::changed, this, &frmMain::dlbDriveIn_Change);
  connect(dlbDriveOut, &DriveList::changed, this, &frmMain::dlbDriveOut_Change);
  connect(dlbDirIn, &FolderList::changed, this, &frmMain::dlbDirIn_Change);
  connect(dlbDirOut, &FolderList::changed, this, &frmMain::dlbDirOut_Change);
  // Only the source side listens for this, as lstDirIn belongs to the source pane and the output
  // pane has no such list.
  connect(dlbDirIn, &FolderList::subFoldersChanged, this, &frmMain::followSubFolders);
  connect(dlbDriveIn, &DriveList::keyPressed, this, &frmMain::dlbDriveIn_KeyPress);
  connect(dlbDriveOut, &DriveList::keyPressed, this, &frmMain::dlbDriveOut_KeyPress);
  connect(dlbDirIn, &FolderList::keyPressed, this, &frmMain::dlbDirIn_KeyPress);
  connect(dlbDirOut, &FolderList::keyPressed, this, &frmMain::dlbDirOut_KeyPress);

  connect(btnOneAdd, &QAbstractButton::clicked, this, &frmMain::btnOneAdd_Click);
  connect(btnAllAdd, &QAbstractButton::clicked, this, &frmMain::btnAllAdd_Click);
  connect(btnOneDel, &QAbstractButton::clicked, this, &frmMain::btnOneDel_Click);
  connect(btnAllDel, &QAbstractButton::clicked, this, &frmMain::btnAllDel_Click);
  connect(btnDirCopy, &QAbstractButton::clicked, this, &frmMain::btnDirCopy_Click);
  connect(btnDirOutCopy, &QAbstractButton::clicked, this, &frmMain::btnDirOutCopy_Click);
  connect(btnDirInCopy, &QAbstractButton::clicked, this, &frmMain::btnDirInCopy_Click);
  connect(btnOk, &QAbstractButton::clicked, this, &frmMain::btnOK_Click);
  // The line the user picks is the log's highlighted line.
  connect(lstExec, &QListWidget::currentRowChanged, this,
          [this](int row) { runLog_.setHighlighted(row); });
  connect(btnCancel, &QAbstractButton::clicked, this, &frmMain::btnCancel_Click);

  connect(mnuExit, &QAction::triggered, this, &frmMain::mnuExit_Click);
  connect(mnuFont, &QAction::triggered, this, &frmMain::mnuFont_Click);
  connect(mnuOpen, &QAction::triggered, this, &frmMain::mnuOpen_Click);
  connect(mnuSave, &QAction::triggered, this, &frmMain::mnuSave_Click);
  connect(mnuSaveAs, &QAction::triggered, this, &frmMain::mnuSaveAs_Click);
  connect(mnuLogCopy, &QAction::triggered, this, &frmMain::mnuLogCopy_Click);
  connect(mnuLogSave, &QAction::triggered, this, &frmMain::mnuLogSave_Click);
  connect(mnuOption, &QAction::triggered, this, &frmMain::mnuOption_Click);
  connect(mnuDefault, &QAction::triggered, this, &frmMain::mnuDefault_Click);
  connect(mnuMkdir, &QAction::triggered, this, &frmMain::mnuMkdir_Click);
  connect(mnuHelp, &QAction::triggered, this, &frmMain::mnuHelp_Click);
  connect(mnuAbout, &QAction::triggered, this, &frmMain::mnuAbout_Click);
}

// Maps a menu bar action to its help topic number. No action, or one that is not in the list such
// as mnuOpen, gives the window's own topic, 5000. The numbers for mnuOption and mnuMkdir, 10000
// and 12000, are also the ones frmOption and frmMkdir pass to DialogWindow.
int frmMain::helpContextOf(QAction* action) const {
  if (action == nullptr) return kHelpContext;
  if (action == mnuExit) return 6000;
  if (action == mnuFont) return 7000;
  // A drop-down is represented on the bar by its menuAction(), so that is what has to be compared,
  // not the QMenu.
  if (action == mnuFile->menuAction()) return 8000;
  if (action == mnuLog->menuAction()) return 9000;
  if (action == mnuOption) return 10000;
  if (action == mnuDefault) return 11000;
  if (action == mnuMkdir) return 12000;
  if (action == mnuHelp) return 13000;
  if (action == mnuAbout) return 14000;
  return kHelpContext;
}

void frmMain::showHelpForFocus() {
  // With no item highlighted the action is null, and helpContextOf turns that into the window's
  // topic.
  dialogs_->showHelpTopic(helpContextOf(menuRows->activeAction()));
}

// Enter presses the focused button, as it does in the dialogs; a button
// itself takes only Space, and passes Enter on to its window.
void frmMain::keyPressEvent(QKeyEvent* event) {
  // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries KeypadModifier, which is masked out so that it counts as plain;
  // Enter with Ctrl, Shift or Alt does not press the button.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  // Null when nothing has the focus or when the focused widget is no button, and the key then goes
  // on to QMainWindow.
  auto* button = qobject_cast<QAbstractButton*>(focusWidget());
  if (enter && plain && button && button->isEnabled() && button->isVisible()) {
    // click() emits clicked just as the mouse does, so the handlers from connectHandlers run
    // unchanged.
    button->click();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// Watches three sorts of objects for the window: the client area for its size, and the menu rows
// and the two drop-downs for F1. Events it does not handle go to QMainWindow's filter.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) {
    Form_Resize();
    // False lets the client area process its own resize event as well.
    return false;
  }
  // The type is tested first, since only a key event may be cast to QKeyEvent.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    // A drop-down's items carry no topic of their own: its menu's topic.
    int context = kHelpContext;
    // The watched object decides the topic: a drop-down has a fixed one, a menu row asks
    // helpContextOf about its highlighted item, and anything else is passed on without help.
    if (watched == mnuFile) context = 8000;
    else if (watched == mnuLog) context = 9000;
    else if (auto* row = qobject_cast<QMenuBar*>(watched)) context = helpContextOf(row->activeAction());
    else return QMainWindow::eventFilter(watched, event);
    dialogs_->showHelpTopic(context);
    // True ends the handling of this key press, so the menu does not get the F1 as well.
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace ravolk::ui
