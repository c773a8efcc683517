// frmMkdir through the DialogSet: creating a folder in the output folder,
// the name check, failures, and the fixed height.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/controls/Twips.h"
#include "ui/dialogs/frmMkdir.h"

using namespace ravolk;
using namespace ravolk::test;
using ravolk::ui::DialogId;
using ravolk::ui::frmMkdir;

namespace {
const QString kBackslashMessage = QStringLiteral("フォルダ名には￥は使用できません");
const QString kFailedMessage = QStringLiteral("ﾌｫﾙﾀﾞは作成できませんでした。");
}  // namespace

// QObject has to stay the first base, as moc requires it; the shared fixture comes second.
class MkdirDialogTest : public QObject, DialogTestCase {
  Q_OBJECT
  frmMkdir* dialog() { return static_cast<frmMkdir*>(set_->dialog(DialogId::Mkdir)); }
  // Asks the host file system directly, so the result does not depend on the dialog's own view. A
  // plain file of that name does not count.
  bool exists(const std::string& windowsPath) {
    return std::filesystem::is_directory(env_->drives.hostPath(windowsPath));
  }
  // Types the name and presses "実行" (the caller answers the message boxes).
  void submit(const QString& name, bool* stillShown = nullptr) {
    // The visibility is read before Cancel is clicked, so stillShown tells what "実行" alone did.
    // Cancel is needed only when the name was refused: a dialog left open would wait for the
    // watchdog and fail the test.
    whileShown(*set_, DialogId::Mkdir, [&] {
      dialog()->tbxMkdir->setText(name);
      dialog()->btnOk->click();
      if (stillShown) *stillShown = dialog()->isVisible();
      if (dialog()->isVisible()) dialog()->btnCancel->click();
    });
  }

 private slots:
  // Qt Test runs init and cleanup around each data row too, so no row sees a folder made by the
  // one before.
  void init() {
    startDialogSet();
    env_->drives.makeFolder("D:\\ARC\\OLD");
    // Lower case on purpose: the folder was made as D:\ARC, and the first test expects the dialog
    // to show it in that spelling.
    main_->folder = "d:\\arc";
  }
  void cleanup() { stopDialogSet(); }

  void opensEmptyWithTheOutputFolder() {
    // A failed QCOMPARE or QVERIFY returns from the lambda only. The dialog then stays open until
    // the watchdog hides it, and the test body goes on after whileShown.
    whileShown(*set_, DialogId::Mkdir, [&] {
      frmMkdir* d = dialog();
      QCOMPARE(d->windowTitle(), QStringLiteral("Mkdir"));
      QCOMPARE(d->helpContext(), 12000);
      QCOMPARE(d->lblMkdirGen->text(), QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ:"));
      QCOMPARE(d->lblMkdirName->text(), QStringLiteral("作成ﾌｫﾙﾀﾞ名："));
      QCOMPARE(d->btnOk->text(), QStringLiteral("実行"));
      QCOMPARE(d->btnCancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
      QCOMPARE(d->BaseDir, std::string("D:\\ARC"));
      QCOMPARE(d->lblMkdirGenDir->text(), QStringLiteral("D:\\ARC"));
      QVERIFY(d->tbxMkdir->text().isEmpty());
      QCOMPARE(d->focusWidget(), static_cast<QWidget*>(d->tbxMkdir));
      // "実行" follows the text: disabled while the box is empty, enabled by one character, disabled
      // again when it is cleared.
      QVERIFY(!d->btnOk->isEnabled());
      d->tbxMkdir->setText(QStringLiteral("x"));
      QVERIFY(d->btnOk->isEnabled());
      d->tbxMkdir->setText(QString());
      QVERIFY(!d->btnOk->isEnabled());
      d->tbxMkdir->setText(QStringLiteral("typed"));
      QTest::keyClick(d, Qt::Key_Escape);
      QVERIFY(!d->isVisible());
    });
    QVERIFY(!exists("D:\\ARC\\typed"));
    // The next showing starts empty again and follows the output pane.
    main_->folder = "D:\\ARC\\OLD";
    whileShown(*set_, DialogId::Mkdir, [&] {
      QVERIFY(dialog()->tbxMkdir->text().isEmpty());
      QCOMPARE(dialog()->BaseDir, std::string("D:\\ARC\\OLD"));
      dialog()->btnCancel->click();
    });
  }

  void createsAndMovesTheOutputPane_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("created");
    QTest::newRow("folder") << "D:\\ARC" << "NEW" << "D:\\ARC\\NEW";
    QTest::newRow("drive root") << "D:\\" << "NEW" << "D:\\NEW";
    QTest::newRow("trailing backslash") << "D:\\ARC" << "NEW\\" << "D:\\ARC\\NEW";
    QTest::newRow("japanese") << "D:\\ARC" << QStringLiteral("山一") << QStringLiteral("D:\\ARC\\山一");
  }
  void createsAndMovesTheOutputPane() {
    QFETCH(QString, output);
    QFETCH(QString, name);
    QFETCH(QString, created);
    main_->folder = output.toStdString();
    MessageBoxAnswer answer;
    submit(name);
    QCOMPARE(answer.count, 0);
    QVERIFY(exists(created.toStdString()));
    // Exactly one move, to the new folder's full path, and one Path_Check. The dialog is then
    // hidden but stays loaded.
    QCOMPARE(main_->moves, std::vector<std::string>{created.toStdString()});
    QCOMPARE(main_->pathChecks, 1);
    QVERIFY(set_->isLoaded(DialogId::Mkdir));
    QVERIFY(!dialog()->isVisible());
  }

  // Return in the name box acts as a click on "実行". No box answerer is needed, because a
  // successful creation shows no message.
  void enterPressesExecute() {
    whileShown(*set_, DialogId::Mkdir, [&] {
      dialog()->tbxMkdir->setText(QStringLiteral("ENTER"));
      QTest::keyClick(dialog()->tbxMkdir, Qt::Key_Return);
      QVERIFY(!dialog()->isVisible());
    });
    QVERIFY(exists("D:\\ARC\\ENTER"));
  }

  void backslashInsideTheNameIsRefused() {
    bool stillShown = false;
    MessageBoxAnswer answer;
    // Does not use submit, as the text and the focus must be checked before Cancel: after the
    // message the refused name is still there to be corrected.
    whileShown(*set_, DialogId::Mkdir, [&] {
      dialog()->tbxMkdir->setText(QStringLiteral("A\\B"));
      dialog()->btnOk->click();
      stillShown = dialog()->isVisible();
      QCOMPARE(dialog()->tbxMkdir->text(), QStringLiteral("A\\B"));
      QCOMPARE(dialog()->focusWidget(), static_cast<QWidget*>(dialog()->tbxMkdir));
      dialog()->btnCancel->click();
    });
    QVERIFY(stillShown);
    QCOMPARE(answer.count, 1);
    QCOMPARE(answer.text, kBackslashMessage);
    QVERIFY(!exists("D:\\ARC\\A"));
    QVERIFY(main_->moves.empty());
  }

  // OLD already exists from init. A single backslash loses its trailing backslash, leaving an
  // empty name, so the path is the output folder, which exists too.
  void failedCreationIsReportedAndClosesTheDialog_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("existing name") << "OLD";
    QTest::newRow("single backslash: the output folder itself") << "\\";
  }
  void failedCreationIsReportedAndClosesTheDialog() {
    QFETCH(QString, name);
    // Starts as true, so the check below fails if the action never gets as far as setting it.
    bool stillShown = true;
    MessageBoxAnswer answer;
    submit(name, &stillShown);
    QCOMPARE(answer.count, 1);
    QCOMPARE(answer.text, kFailedMessage);
    QVERIFY(!stillShown);
    QVERIFY(main_->moves.empty());
    QCOMPARE(main_->pathChecks, 0);
  }

  void vanishedOutputFolderCreatesNothingAtTheRoot() {
    env_->drives.makeFolder("D:\\GONE");
    main_->folder = "D:\\GONE";
    // With D: current, a folder made relative to the current drive instead of under the lost
    // output folder could turn up as D:\NEW; both roots are checked below.
    platform::DriveMap::instance().changeDrive('D');
    // This remove takes only an empty folder, which GONE is.
    std::filesystem::remove(env_->drives.hostPath("D:\\GONE"));
    bool stillShown = true;
    MessageBoxAnswer answer;
    submit(QStringLiteral("NEW"), &stillShown);
    QCOMPARE(answer.text, kFailedMessage);
    QVERIFY(!stillShown);
    QVERIFY(!exists("D:\\NEW"));
    QVERIFY(!exists("C:\\NEW"));
    QVERIFY(main_->moves.empty());
  }

  void heightIsFixedAndWidthMovesTheControls() {
    whileShown(*set_, DialogId::Mkdir, [&] {
      frmMkdir* d = dialog();
      // No saved geometry: width 4000 twips, narrower than the design.
      QCOMPARE(d->width(), ui::twipsToPixelsX(d, 4000));
      QCOMPARE(d->height(), d->FixedHeight);
      QCOMPARE(d->FixedHeight, ui::twipsToPixelsY(d, 1575));
      // The extra 80 pixels must be undone by the dialog itself; pending events are run before the
      // height is read.
      d->resize(d->width(), d->height() + 80);
      QCoreApplication::processEvents();
      QCOMPARE(d->height(), d->FixedHeight);

      // At 4575 twips the name box is 4575 - 2520 = 2055 wide and "実行" stands at 4575 - 1215 =
      // 3360.
      d->resize(ui::twipsToPixelsX(d, 4575), d->height());
      QCoreApplication::processEvents();
      QCOMPARE(d->tbxMkdir->width(), ui::twipsToPixelsX(d, 2055));
      QCOMPARE(d->btnOk->x(), ui::twipsToPixelsX(d, 3360));
      // QRect::right() is x + width - 1, hence the extra 1 when measuring the gap of 120 twips.
      QCOMPARE(d->btnOk->x() - d->btnCancel->geometry().right() - 1, ui::twipsToPixelsX(d, 120));
      const int wider = 50;
      d->resize(d->width() + wider, d->height());
      QCoreApplication::processEvents();
      QCOMPARE(d->tbxMkdir->width(), ui::twipsToPixelsX(d, 2055) + wider);
      QCOMPARE(d->btnOk->geometry().right() + 1, d->width() - ui::twipsToPixelsX(d, 120));
      const int nameWidth = d->tbxMkdir->width();
      // 2520 - 2520 leaves no width for the name box, so it keeps the one from the wider window.
      d->resize(ui::twipsToPixelsX(d, 2520), d->height());
      QCoreApplication::processEvents();
      QCOMPARE(d->tbxMkdir->width(), nameWidth);
      d->btnCancel->click();
    });
  }

  // Closing unloads the dialog and writes its keys, while Cancel and "実行" only hide it. The
  // expected values assume 15 twips to the pixel: 30 * 15 = 450 and 20 * 15 = 300. The height is
  // fixed, so it gets no key.
  void closeBoxSavesLeftTopAndWidth() {
    QRect frame;
    whileShown(*set_, DialogId::Mkdir, [&] {
      dialog()->move(30, 20);
      dialog()->resize(320, dialog()->height());
      frame = dialog()->frameGeometry();
      dialog()->tbxMkdir->setText(QStringLiteral("NOTMADE"));
      dialog()->close();
    });
    QVERIFY(!set_->isLoaded(DialogId::Mkdir));
    QVERIFY(!exists("D:\\ARC\\NOTMADE"));
    QCOMPARE(env_->stored("Mkdir_Left"), std::string("450"));
    QCOMPARE(env_->stored("Mkdir_Top"), std::string("300"));
    QCOMPARE(env_->stored("Mkdir_Width"), std::to_string(320 * 15));  // no frame
    QCOMPARE(env_->stored("Mkdir_Height"), std::string("<missing>"));
    // The dialog is loaded anew here, so an equal frame proves that the saved keys are read back.
    whileShown(*set_, DialogId::Mkdir, [&] {
      QCOMPARE(dialog()->frameGeometry(), frame);
      dialog()->btnCancel->click();
    });
  }
};

// Makes a main() that creates the QApplication and runs the private slots as tests. A slot ending
// in _data supplies the rows for the slot of the same name.
QTEST_MAIN(MkdirDialogTest)
#include "MkdirDialogTest.moc"
