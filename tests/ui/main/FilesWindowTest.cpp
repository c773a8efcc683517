// Files from the window: job-list files opened and saved, and the run log
// copied and saved.
#include <QApplication>
#include <QClipboard>
#include <QtTest>

#include <filesystem>

#include "engine/basRavolk.h"
#include "tests/ui/controls/ModalAnswer.h"
#include "tests/ui/main/MainWindowSession.h"

using namespace ravolk;
using namespace ravolk::ui;
using namespace ravolk::test;

namespace {

// The two questions differ only in the word for "file": half-width katakana for job lists,
// full-width for the log. They are compared exactly, so one constant cannot serve both.
const QString kJobOverwrite = QStringLiteral("ﾌｧｲﾙが存在しています。上書きしてよろしいですか。");
const QString kLogOverwrite = QStringLiteral("ファイルが存在しています。上書きしてよろしいですか。");

}  // namespace

// Dialogs are modal, so trigger() does not return until they are closed. Each answer is therefore
// queued on a ModalAnswerer before the menu item is triggered, and pending() at 0 afterwards
// proves that the dialog did appear. The current job file is held by basRavolk::instance() and not
// by the window, so the tests read and set it there.
class FilesWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void jobListSaveAndOpenRoundTrip();
  void cancelledDialogsKeepTheJobFile();
  void logCopyToClipboard();
  void logSave();
};

void FilesWindowTest::jobListSaveAndOpenRoundTrip() {
  Session s;
  s.drives.makeFolder("D:\\ARC");
  s.drives.makeFolder("C:\\Jobs");
  frmMain& w = s.start();
  QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("D:")) && w.dlbDirOut->setPath(QStringLiteral("D:\\ARC")));
  w.DirList_Add(QStringLiteral("C:\\DATA\\A"));
  // The comma is there to show that a path goes into the job file as it is, without quoting or
  // splitting.
  w.DirList_Add(QStringLiteral("C:\\a,b"));
  w.Button_Check();
  // Given without an extension, so that the saved name shows whether .RVK was added.
  const QString jobHost = QString::fromStdString(s.drives.hostPath("C:\\Jobs\\job"));
  {
    // Ctrl+A is Save As even in a list, where it would select everything.
    w.activateWindow();
    // Qt delivers menu shortcuts only in the active window, so the key press has to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ltbDirListIn->setFocus();
    ModalAnswerer answers;
    // An empty path stands for cancelling the dialog.
    answers.then(fileDialogAnswer({}));
    QTest::keyClick(w.ltbDirListIn, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(w.ltbDirListIn->selectedItems().isEmpty());
  }
  {
    // The path field takes no focus from a click, so Ctrl+A stays Save As
    // instead of selecting the field's text.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ltbDirListIn->setFocus();
    QTest::mouseClick(w.txbDirOutPath, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.ltbDirListIn));
    ModalAnswerer answers;
    answers.then(fileDialogAnswer({}));
    // Sent to whichever widget has the focus, as a real key press would be, and not straight to
    // the path field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(w.txbDirOutPath->selectedText().isEmpty());
  }
  {
    // Save with no current file, cancelled: nothing written.
    ModalAnswerer answers;
    answers.then(fileDialogAnswer({}));
    w.mnuSave->trigger();
    QCOMPARE(basRavolk::instance().JobFileName, std::string());
  }
  {
    ModalAnswerer answers;
    QStringList filters;
    QString suffix;
    // The two pointers receive the filters and default suffix the dialog was set up with.
    answers.then(fileDialogAnswer(jobHost, &filters, &suffix));
    w.mnuSave->trigger();
    QCOMPARE(filters, QStringList{QStringLiteral("RavolkFile(*.RVK) (*.RVK)")});
    QCOMPARE(suffix, QStringLiteral("RVK"));
    QVERIFY(answers.unexpected().isEmpty());
  }
  // The dialog gave a host path; what is remembered is the drive path, with the suffix added.
  QCOMPARE(basRavolk::instance().JobFileName, std::string("C:\\Jobs\\job.RVK"));
  const std::string jobFile = s.drives.hostPath("C:\\Jobs\\job.RVK");
  // The output folder is the first line and each batch entry follows on its own line. Every line
  // ends in CR LF, the last one included.
  QCOMPARE(hostFileBytes(jobFile), std::string("D:\\ARC\r\nC:\\DATA\\A\r\nC:\\a,b\r\n"));

  // Saving again asks; No leaves the file as it was.
  w.DirList_Add(QStringLiteral("C:\\More"));
  {
    ModalAnswerer answers;
    // Save has a current file by now, so no file dialog comes up. The overwrite question is the
    // only thing to answer.
    answers.thenButton(QMessageBox::No);
    w.mnuSave->trigger();
    QCOMPARE(answers.texts(), QStringList{kJobOverwrite});
  }
  QCOMPARE(hostFileBytes(jobFile), std::string("D:\\ARC\r\nC:\\DATA\\A\r\nC:\\a,b\r\n"));

  // Open it back into a window showing something else.
  w.btnAllDel->click();
  // Both the list and the output folder are made different from the job, so that neither check
  // below can pass on leftovers.
  w.DirList_Add(QStringLiteral("C:\\Other"));
  QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("C:")) && w.dlbDirOut->setPath(QStringLiteral("C:\\")));
  {
    ModalAnswerer answers;
    answers.then(fileDialogAnswer(QString::fromStdString(jobFile)));
    w.mnuOpen->trigger();
  }
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\ARC"));
  QCOMPARE(w.dlbDriveOut->driveLetter(), 'D');
  // The job's entries replace C:\Other instead of joining it.
  QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\DATA\\A", "C:\\a,b"}));  // no existence test
  QVERIFY(w.btnOk->isEnabled());

  // A job whose output folder is gone: the list stays, the name is taken.
  s.drives.writeFile("C:\\Jobs\\gone.RVK", "D:\\Gone\r\nC:\\X\r\n");
  {
    ModalAnswerer answers;
    answers.then(fileDialogAnswer(QString::fromStdString(s.drives.hostPath("C:\\Jobs\\gone.RVK"))));
    w.mnuOpen->trigger();
    QVERIFY(answers.unexpected().isEmpty());
  }
  // C:\X from the job never appears: when the output folder cannot be shown, the entries are not
  // taken over.
  QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\DATA\\A", "C:\\a,b"}));
  QCOMPARE(basRavolk::instance().JobFileName, std::string("C:\\Jobs\\gone.RVK"));

  // A job of the output folder alone empties the list.
  s.drives.writeFile("C:\\Jobs\\only.RVK", "D:\\ARC\r\n");
  {
    ModalAnswerer answers;
    answers.then(fileDialogAnswer(QString::fromStdString(s.drives.hostPath("C:\\Jobs\\only.RVK"))));
    w.mnuOpen->trigger();
  }
  // Here the output folder exists, so the job is accepted and its empty list replaces the old one,
  // unlike the job with the missing folder.
  QCOMPARE(w.ltbDirListIn->count(), 0);
  QVERIFY(!w.btnOk->isEnabled() && !w.mnuSave->isEnabled() && !w.mnuSaveAs->isEnabled());
}

// Cancelling Open or Save As leaves the current job file and the job alone.
void FilesWindowTest::cancelledDialogsKeepTheJobFile() {
  Session s;
  s.drives.makeFolder("C:\\Jobs");
  frmMain& w = s.start();
  w.DirList_Add(QStringLiteral("C:\\DATA\\A"));
  w.Button_Check();
  const std::string kept = "C:\\Jobs\\kept.RVK";
  for (QAction* item : {w.mnuOpen, w.mnuSaveAs}) {
    // Set by hand to a file that does not exist, and set again for each menu item. The checks can
    // then show both that the name was kept and that nothing was written under it.
    basRavolk::instance().JobFileName = kept;
    ModalAnswerer answers;
    answers.then(fileDialogAnswer({}));
    item->trigger();
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(basRavolk::instance().JobFileName, kept);
    QCOMPARE(texts(w.ltbDirListIn), QStringList{QStringLiteral("C:\\DATA\\A")});
    QVERIFY(!std::filesystem::exists(s.drives.hostPath(kept)));
  }
}

void FilesWindowTest::logCopyToClipboard() {
  Session s;
  s.drives.makeFolder("C:\\Src\\A");
  frmMain& w = s.start();
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Known text goes in first, so that an emptied clipboard can be told from one that was never
  // touched.
  clipboard->setText(QStringLiteral("earlier"));
  w.mnuLogCopy->trigger();  // empty log: the clipboard is emptied
  QCOMPARE(clipboard->text(), QString());

  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Src")));
  w.btnAllAdd->click();
  w.btnOk->click();  // no library: two lines
  w.mnuLogCopy->trigger();
  // The last line ends in CR LF as well.
  QCOMPARE(clipboard->text(), QStringLiteral("　圧縮できませんでした\r\n全て終了しました\r\n"));
  QCOMPARE(w.lstExec->count(), 2);  // the log itself is unchanged
}

void FilesWindowTest::logSave() {
  Session s;
  s.drives.makeFolder("C:\\Src\\A");
  s.drives.makeFolder("C:\\Logs");
  frmMain& w = s.start();
  {
    // Empty log: the dialog is shown, nothing is written, nothing asked.
    s.drives.writeFile("C:\\Logs\\old.LOG", "keep");
    ModalAnswerer answers;
    QStringList filters;
    QString suffix;
    // The file chosen already exists. If an empty log went on to be saved, either the overwrite
    // question would turn up as unexpected or "keep" would be lost.
    answers.then(fileDialogAnswer(QString::fromStdString(s.drives.hostPath("C:\\Logs\\old.LOG")), &filters, &suffix));
    w.mnuLogSave->trigger();
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(filters, (QStringList{QStringLiteral("LogFile(*.LOG) (*.LOG)"),
                                   QStringLiteral("全てのファイル(*.*) (*)")}));
    QCOMPARE(suffix, QStringLiteral("LOG"));
    QCOMPARE(hostFileBytes(s.drives.hostPath("C:\\Logs\\old.LOG")), std::string("keep"));
  }
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Src")));
  w.btnAllAdd->click();
  w.btnOk->click();
  {
    ModalAnswerer answers;
    // No extension is given; the file is expected as run.LOG.
    answers.then(fileDialogAnswer(QString::fromStdString(s.drives.hostPath("C:\\Logs\\run"))));
    w.mnuLogSave->trigger();
    QVERIFY(answers.unexpected().isEmpty());
  }
  // Spelled out as bytes so that the encoding is tested along with the text: two log lines, each
  // closed by CR LF.
  const std::string expected = "\x81\x40\x88\xb3\x8f\x6b\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\r\n"
                               "\x91\x53\x82\xc4\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\r\n";
  QCOMPARE(hostFileBytes(s.drives.hostPath("C:\\Logs\\run.LOG")), expected);  // code page 932
  {
    ModalAnswerer answers;
    answers.then(fileDialogAnswer(QString::fromStdString(s.drives.hostPath("C:\\Logs\\old.LOG"))));
    // Answers are used in the order they are queued: the file dialog first, then the overwrite
    // question.
    answers.thenButton(QMessageBox::No);
    w.mnuLogSave->trigger();
    QCOMPARE(answers.texts(), QStringList{kLogOverwrite});
    QCOMPARE(hostFileBytes(s.drives.hostPath("C:\\Logs\\old.LOG")), std::string("keep"));
  }
  {
    ModalAnswerer answers;
    // C:\NoSuch was never created, so the file cannot be opened for writing. The user gets one
    // message and no file is left behind.
    answers.then(fileDialogAnswer(QString::fromStdString(s.drives.hostPath("C:\\NoSuch\\x.LOG"))));
    answers.thenButton(QMessageBox::Ok);
    w.mnuLogSave->trigger();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("セーブできませんでした")});
    QVERIFY(!std::filesystem::exists(s.drives.hostPath("C:\\NoSuch\\x.LOG")));
  }
}

QTEST_MAIN(FilesWindowTest)
#include "FilesWindowTest.moc"
