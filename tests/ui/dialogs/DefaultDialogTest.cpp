// frmDefault through the DialogSet: loading the panes, the fallback to the
// current folder, the switches, the drive lists and the layout.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "engine/PathUtils.h"
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/Panel.h"
#include "ui/controls/Twips.h"
#include "ui/dialogs/frmDefault.h"

using namespace ravolk;
using namespace ravolk::test;
using ravolk::ui::DialogId;
using ravolk::ui::frmDefault;

// The caption followed by a drive's free-space text (which moves while the
// test runs, as other programs write to the disk).
static bool hasFreeSpace(const QString& label, const QString& caption) {
  // Built once and kept. It accepts " (1,234.5M Free)" or " (87M Free)", but not a second decimal
  // digit or text after the bracket.
  static const QRegularExpression freeSpace(QStringLiteral("^ \\([0-9,]+(\\.[0-9])?M Free\\)$"));
  // The caption is cut off by length, not put into the pattern, so its characters need no
  // escaping. What remains must start with the space before the bracket.
  return label.startsWith(caption) && freeSpace.match(label.mid(caption.size())).hasMatch();
}

// Checks how the dialog turns stored folders and switches into three panes (input, output,
// temporary) and what goes back into the settings. Each test adjusts settings() first, since the
// panes load from there when the dialog opens, then acts inside whileShown() and reads settings()
// afterwards. OK writes the panes back, while cancel, Escape and the close box leave folders and
// switches alone; only the close box is checked for saving geometry. Folders live on the drives of
// env_, created anew by init().
class DefaultDialogTest : public QObject, DialogTestCase {
  Q_OBJECT
  frmDefault* dialog() { return static_cast<frmDefault*>(set_->dialog(DialogId::Default)); }

 private slots:
  void init() {
    startDialogSet();
    // Creates C:\In as well as Sub, the single entry that the folder list tests step into. Drive E
    // gets no folder here, as tests use it as the drive that is not ready.
    env_->drives.makeFolder("C:\\In\\Sub");
    env_->drives.makeFolder("D:\\Out");
    env_->drives.makeFolder("C:\\Tmp");
    settings().IN_DIR = "C:\\In";
    settings().OUT_DIR = "D:\\Out";
    settings().TMP_DIR = "C:\\Tmp";
  }
  void cleanup() { stopDialogSet(); }

  void validFoldersOpenUnchanged() {
    whileShown(*set_, DialogId::Default, [&] {
      frmDefault* d = dialog();
      QCOMPARE(d->windowTitle(), QStringLiteral("Default"));
      QCOMPARE(d->helpContext(), 11000);
      // path() has no trailing backslash below the root, while the text box shows the same folder
      // with one.
      QCOMPARE(d->dlbDirIn->path(), QStringLiteral("C:\\In"));
      QCOMPARE(d->dlbDirOut->path(), QStringLiteral("D:\\Out"));
      QCOMPARE(d->dlbDirTmp->path(), QStringLiteral("C:\\Tmp"));
      QCOMPARE(d->dlbDriveOut->driveLetter(), 'D');
      QCOMPARE(d->txbDirInPath->text(), QStringLiteral("C:\\In\\"));
      QCOMPARE(d->txbDirOutPath->text(), QStringLiteral("D:\\Out\\"));
      // Loading the panes ran their change handlers, yet "設定" is disabled.
      QVERIFY(!d->btnOk->isEnabled());
      QCOMPARE(d->SettingChanged, kFalse);
      // The input pane's label is the bare caption; only the output and temporary panes add the
      // free space.
      QCOMPARE(d->lblDriveIn->text(), QStringLiteral("圧縮ﾌｫﾙﾀﾞ初期値"));
      QVERIFY(hasFreeSpace(d->lblDriveOut->text(), QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ初期値")));
      QVERIFY(hasFreeSpace(d->lblDriveTmp->text(), QStringLiteral("ﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞ")));
      QVERIFY(d->cbxDriveIn->isChecked());
      QVERIFY(d->dlbDirIn->isEnabled());
      d->btnCancel->click();
    });
  }

  // The rows cover a drive that is not ready, a folder that is gone and an empty setting. All of
  // them must open at C:\WORK, the current folder.
  void unavailableFoldersFallBackToTheCurrentFolder_data() {
    QTest::addColumn<QString>("inDir");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("not-ready drive, set") << QStringLiteral("E:\\Photos") << true;
    QTest::newRow("not-ready drive, cancel") << QStringLiteral("E:\\Photos") << false;
    QTest::newRow("deleted folder, set") << QStringLiteral("C:\\Gone") << true;
    QTest::newRow("empty text, set") << QString() << true;
  }
  void unavailableFoldersFallBackToTheCurrentFolder() {
    QFETCH(QString, inDir);
    QFETCH(bool, confirm);
    settings().IN_DIR = inDir.toStdString();
    whileShown(*set_, DialogId::Default, [&] {
      frmDefault* d = dialog();
      QCOMPARE(d->dlbDirIn->path(), QStringLiteral("C:\\WORK"));
      QCOMPARE(d->dlbDriveIn->driveLetter(), 'C');
      QCOMPARE(d->dlbDirOut->path(), QStringLiteral("D:\\Out"));  // other panes unaffected
      QCOMPARE(d->dlbDirTmp->path(), QStringLiteral("C:\\Tmp"));
      // Falling back counts as a change, so OK is enabled although the user has touched nothing.
      QVERIFY(d->btnOk->isEnabled());
      (confirm ? d->btnOk : d->btnCancel)->click();
    });
    // The fallback reaches the settings only through OK. After cancel the setting still holds
    // E:\Photos, so the folder is found again once the drive is ready.
    QCOMPARE(settings().IN_DIR, confirm ? std::string("C:\\WORK") : inDir.toStdString());
    QCOMPARE(settings().OUT_DIR, std::string("D:\\Out"));
  }

  void deletedOutputFolderOnlyMovesItsPane() {
    settings().OUT_DIR = "D:\\Deleted";
    whileShown(*set_, DialogId::Default, [&] {
      QCOMPARE(dialog()->dlbDirIn->path(), QStringLiteral("C:\\In"));
      // The fallback crosses drives: a pane set to D:\Deleted goes to C:\WORK, not to the root of
      // D.
      QCOMPARE(dialog()->dlbDirOut->path(), QStringLiteral("C:\\WORK"));
      QVERIFY(dialog()->btnOk->isEnabled());
      dialog()->btnOk->click();
    });
    QCOMPARE(settings().OUT_DIR, std::string("C:\\WORK"));
  }

  void switchGreysItsPaneAndStillStoresTheFolder() {
    whileShown(*set_, DialogId::Default, [&] {
      frmDefault* d = dialog();
      d->cbxDriveIn->click();
      QVERIFY(d->btnOk->isEnabled());
      // The list type is spelled out because the controls have different classes, from which a
      // braced list cannot deduce a common pointer type.
      for (QWidget* w : std::initializer_list<QWidget*>{d->lblDriveIn, d->dlbDriveIn, d->dlbDirIn,
                                                        d->txbDirInPath})
        QVERIFY(!w->isEnabled());
      QVERIFY(d->dlbDirOut->isEnabled());
      d->dlbDirIn->setPath(QStringLiteral("C:\\In\\Sub"));  // the folder of a grey pane counts
      d->btnOk->click();
    });
    // The switch and the folder are stored separately: switching the pane off keeps C:\In\Sub for
    // when it is switched on again.
    QCOMPARE(settings().Dir_In_Yuko, kFalse);
    QCOMPARE(settings().Dir_Out_Yuko, kTrue);
    QCOMPARE(settings().IN_DIR, std::string("C:\\In\\Sub"));
    // The next opening shows the pane grey from the setting.
    whileShown(*set_, DialogId::Default, [&] {
      QVERIFY(!dialog()->cbxDriveIn->isChecked());
      QVERIFY(!dialog()->dlbDirIn->isEnabled());
      // Showing a stored "off" switch is loading, not a change, so OK must stay disabled.
      QVERIFY(!dialog()->btnOk->isEnabled());
      dialog()->btnCancel->click();
    });
  }

  void notReadyDriveGoesBackToTheShownFolder() {
    whileShown(*set_, DialogId::Default, [&] {
      frmDefault* d = dialog();
      // Drive items carry the letter as an int, so the search value must be an int too. E is
      // listed even though it is not ready.
      const int e = d->dlbDriveOut->findData(QVariant(static_cast<int>('E')));
      QVERIFY(e >= 0);
      d->dlbDriveOut->setCurrentIndex(e);  // as a user pick
      // The refused pick is undone in the drive list, and the folder list never leaves D.
      QCOMPARE(d->dlbDriveOut->driveLetter(), 'D');
      QCOMPARE(d->dlbDirOut->path().left(2), QStringLiteral("D:"));
      QVERIFY(hasFreeSpace(d->lblDriveOut->text(), QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ初期値")));
      d->btnCancel->click();
    });
    QCOMPARE(settings().OUT_DIR, std::string("D:\\Out"));
  }

  void changingDriveShowsItsCurrentFolder() {
    // Must come before the drive is picked, because the pane asks for that drive's current folder
    // at that moment. Without it, D:\Out would not be told apart from a jump to the root.
    platform::DriveMap::instance().changeDirectory("D:\\Out");
    whileShown(*set_, DialogId::Default, [&] {
      frmDefault* d = dialog();
      const int dIndex = d->dlbDriveTmp->findData(QVariant(static_cast<int>('D')));
      d->dlbDriveTmp->setCurrentIndex(dIndex);
      QCOMPARE(d->dlbDirTmp->path(), QStringLiteral("D:\\Out"));
      QCOMPARE(d->txbDirTmpPath->text(), QStringLiteral("D:\\Out\\"));
      QVERIFY(hasFreeSpace(d->lblDriveTmp->text(), QStringLiteral("ﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞ")));
      d->btnOk->click();
    });
    QCOMPARE(settings().TMP_DIR, std::string("D:\\Out"));
  }

  void enterAndBackspaceInAFolderList() {
    whileShown(*set_, DialogId::Default, [&] {
      frmDefault* d = dialog();
      ui::FolderList* list = d->dlbDirIn;
      // -1 means that no entry is selected, in which case Enter has nothing to open and the path
      // stays.
      QCOMPARE(list->listIndex(), -1);
      QTest::keyClick(list, Qt::Key_Return);  // the folder itself: no change
      QCOMPARE(list->path(), QStringLiteral("C:\\In"));
      // Entry 0 of C:\In is its only subfolder, Sub.
      list->setListIndex(0);
      QTest::keyClick(list, Qt::Key_Return);
      QCOMPARE(list->path(), QStringLiteral("C:\\In\\Sub"));
      QCOMPARE(d->txbDirInPath->text(), QStringLiteral("C:\\In\\Sub\\"));
      QTest::keyClick(list, Qt::Key_Backspace);  // parent
      QCOMPARE(list->path(), QStringLiteral("C:\\In"));
      QTest::keyClick(list, Qt::Key_Backspace);
      QCOMPARE(list->path(), QStringLiteral("C:\\"));
      QTest::keyClick(list, Qt::Key_Backspace);  // nothing above the root
      QCOMPARE(list->path(), QStringLiteral("C:\\"));
      // Enter in the drive list moves the focus on to the folder list of the same pane.
      QTest::keyClick(d->dlbDriveIn, Qt::Key_Return);
      // Asks the dialog, not the application, for its focus widget, so the check does not depend
      // on the window being active. The cast gives both sides the same type for QCOMPARE.
      QCOMPARE(d->focusWidget(), static_cast<QWidget*>(list));
      QTest::keyClick(d, Qt::Key_Escape);  // "ｷｬﾝｾﾙ"
      QVERIFY(!d->isVisible());
    });
    QCOMPARE(settings().IN_DIR, std::string("C:\\In"));
  }

  void closeBoxDiscardsAndSavesGeometry() {
    QRect frame;
    whileShown(*set_, DialogId::Default, [&] {
      frmDefault* d = dialog();
      // One switch and one folder are changed so that both can be seen to be dropped by the close
      // box, even though the geometry is saved.
      d->cbxDriveOut->click();
      d->dlbDirIn->setPath(QStringLiteral("C:\\In\\Sub"));
      d->move(60, 40);  // the frame's place
      d->resize(400, 500);
      // Taken before closing, as the dialog is unloaded afterwards and a new one is built for the
      // second showing.
      frame = d->frameGeometry();
      d->close();
    });
    QVERIFY(!set_->isLoaded(DialogId::Default));
    QCOMPARE(settings().IN_DIR, std::string("C:\\In"));
    QCOMPARE(settings().Dir_Out_Yuko, kTrue);
    // Twips again: 60 * 15 = 900 across and 40 * 15 = 600 down.
    QCOMPARE(env_->stored("Default_Left"), std::string("900"));
    QCOMPARE(env_->stored("Default_Top"), std::string("600"));
    // The size is kept without the window manager's frame.
    QCOMPARE(env_->stored("Default_Width"), std::to_string(400 * 15));
    QCOMPARE(env_->stored("Default_Height"), std::to_string(500 * 15));
    whileShown(*set_, DialogId::Default, [&] {
      // The new dialog must match both with and without its frame. If the frame were counted in
      // the stored size, the dialog would grow at each opening.
      QCOMPARE(dialog()->frameGeometry(), frame);
      QCOMPARE(dialog()->size(), QSize(400, 500));
      dialog()->btnCancel->click();
    });
  }

  void resizeRuleLaysOutThePanes() {
    whileShown(*set_, DialogId::Default, [&] {
      frmDefault* d = dialog();
      // No saved geometry: 5000 x 5000 twips at 100, 100.
      QCOMPARE(d->size(), QSize(ui::twipsToPixelsX(d, 5000), ui::twipsToPixelsY(d, 5000)));
      d->resize(ui::twipsToPixelsX(d, 4815), ui::twipsToPixelsY(d, 6060));
      // Lets pending resize and layout events run before any geometry is read.
      QCoreApplication::processEvents();
      // The panes share what is left above the button strip: (6060 - 615) / 3 = 1815 twips each.
      const int pane = ui::twipsToPixelsY(d, 1815);
      QCOMPARE(d->pnlDefaultIn->geometry(), QRect(0, 0, d->width(), pane));
      QCOMPARE(d->pnlDefaultOut->geometry(), QRect(0, pane, d->width(), pane));
      QCOMPARE(d->pnlDefaultTmp->geometry(), QRect(0, 2 * pane, d->width(), pane));
      // QRect::bottom() is the last row inside the rectangle, so a strip flush with the dialog's
      // edge ends at height - 1.
      QCOMPARE(d->pnlDown->geometry().bottom(), d->height() - 1);
      // OK starts 1215 twips in from the right edge (4815 - 1215 = 3600), and cancel another 1215
      // to its left, at 2385.
      QCOMPARE(d->btnOk->x(), ui::twipsToPixelsX(d, 3600));
      QCOMPARE(d->btnCancel->x(), ui::twipsToPixelsX(d, 2385));
      QCOMPARE(d->dlbDirOut->width(), ui::twipsToPixelsX(d, 4575));
      QCOMPARE(d->lblDriveIn->width(), ui::twipsToPixelsX(d, 4215));
      // Rows from the top, 50 twips apart, the text box 50 above the pane's edge.
      QCOMPARE(d->lblDriveIn->y(), ui::twipsToPixelsY(d, 50));
      QCOMPARE(d->dlbDirTmp->y(), d->dlbDirIn->y());
      // Adding 1 turns bottom() into the true edge. One pixel of slack is allowed because each
      // twips value is rounded to pixels by itself.
      QVERIFY(qAbs(d->txbDirTmpPath->geometry().bottom() + 1 + ui::twipsToPixelsY(d, 50) - pane) <= 1);
      // Too low for the rows: the panes still follow, the rows stay.
      const QRect dirBefore = d->dlbDirIn->geometry();
      d->resize(d->width(), ui::twipsToPixelsY(d, 2700));
      QCoreApplication::processEvents();
      // The same division at the lower height: (2700 - 615) / 3 = 695 twips. That is too little
      // for the rows, so the folder list must keep the geometry noted before the resize.
      QCOMPARE(d->pnlDefaultIn->height(), ui::twipsToPixelsY(d, 695));
      QCOMPARE(d->dlbDirIn->geometry(), dirBefore);
      d->btnCancel->click();
    });
  }
};

QTEST_MAIN(DefaultDialogTest)
#include "DefaultDialogTest.moc"
