// frmAbout through the DialogSet, VerMake, and the help viewer.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/controls/ProgramIcon.h"
#include "ui/controls/Twips.h"
#include "ui/dialogs/HelpViewer.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/controls/FolderList.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/dialogs/frmOption.h"

using namespace ravolk;
using namespace ravolk::test;
using ravolk::ui::DialogId;
using ravolk::ui::frmAbout;

// Drives the About box and the help viewer through the DialogSet that init() builds afresh for
// each test row and cleanup() tears down. Dialog checks run inside whileShown(), whose callback
// has to end by closing or hiding the dialog; checks on settings and on what is still loaded come
// after it. Help checks go through viewer(), which reads the set's current help window on every
// call. The VerMake tests need no dialog, only a version number and, for one of them, a default
// locale.
class AboutHelpTest : public QObject, DialogTestCase {
  Q_OBJECT
  frmAbout* dialog() { return static_cast<frmAbout*>(set_->dialog(DialogId::About)); }
  ui::HelpViewer* viewer() { return static_cast<ui::HelpViewer*>(set_->helpWindow()); }

 private slots:
  // Qt Test calls this before every test function and again for every data row, so no loaded
  // dialog or open viewer carries over through set_. The help file has to be named here, before a
  // test asks for a topic.
  void init() {
    startDialogSet();
    set_->setHelpFile(RAVOLK_HELP_FILE);
  }
  void cleanup() { stopDialogSet(); }

  void verMake_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("146") << 146 << "1.46";
    // The last two digits are the fraction and are padded: 5 gives 0 and 05, so "0.05" and not
    // "0.5".
    QTest::newRow("5") << 5 << "0.05";
    QTest::newRow("50") << 50 << "0.50";
    QTest::newRow("100") << 100 << "1.00";
    QTest::newRow("200") << 200 << "2.00";
    QTest::newRow("1234") << 1234 << "12.34";
    QTest::newRow("0") << 0 << "0.00";
  }
  void verMake() {
    QFETCH(int, version);
    QFETCH(QString, text);
    QCOMPARE(frmAbout::VerMake(static_cast<int16_t>(version)), text);
  }

  // Only the decimal point follows the locale: the digits and the minus sign
  // stay the ASCII ones, whatever digits the locale writes numbers in.
  void verMakeTakesOnlyTheDecimalPointFromTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("fraction");
    QTest::newRow("japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << 146 << "1" << "46";
    QTest::newRow("german") << QLocale(QLocale::German, QLocale::Germany) << 146 << "1" << "46";
    QTest::newRow("arabic digits") << QLocale(QLocale::Arabic, QLocale::Egypt) << 1234 << "12"
                                   << "34";
    // The whole part of -5 is zero, so a sign taken from the whole number alone would be lost; the
    // row wants "-0" and "05" around the locale's decimal point.
    QTest::newRow("swedish minus") << QLocale(QLocale::Swedish, QLocale::Sweden) << -5 << "-0"
                                   << "05";
  }
  void verMakeTakesOnlyTheDecimalPointFromTheLocale() {
    QFETCH(QLocale, locale);
    QFETCH(int, version);
    QFETCH(QString, whole);
    QFETCH(QString, fraction);
    // A default-constructed QLocale copies the present default, which makes this the value to put
    // back.
    const QLocale before;
    QLocale::setDefault(locale);
    const QString text = frmAbout::VerMake(static_cast<int16_t>(version));
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the row's locale set for later tests.
    QLocale::setDefault(before);
    QCOMPARE(text, whole + locale.decimalPoint() + fraction);
  }

  void linesWithAndWithoutTheLibrary_data() {
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("libraryLine");
    QTest::newRow("library 1.46") << true << "UNLHA32.DLL Ver.1.46";
    QTest::newRow("no library") << false << "";
  }
  void linesWithAndWithoutTheLibrary() {
    QFETCH(bool, found);
    QFETCH(QString, libraryLine);
    env_->module.Archiver.DllFound = found ? kTrue : kFalse;
    // The version stays 146 in both rows, so the empty library line in the second row can come
    // only from DllFound.
    env_->module.Archiver.DllVersion = 146;
    // A failing QCOMPARE in here returns from the lambda only, not from the test function.
    whileShown(*set_, DialogId::About, [&] {
      frmAbout* d = dialog();
      QCOMPARE(d->windowTitle(), QStringLiteral("About"));
      QCOMPARE(d->helpContext(), 14000);
      QCOMPARE(d->lblAboutProgName->text(), QStringLiteral("Ravolk for Win32"));
      QCOMPARE(d->lblAboutVersion->text(), QStringLiteral("Ver.1.09"));
      QCOMPARE(d->lblName->text(), QStringLiteral("フォルダ連続圧縮ﾌﾟﾛｸﾞﾗﾑ"));
      QCOMPARE(d->lblVer->text(), libraryLine);
      QVERIFY(!d->lblAboutName->text().isEmpty());
      QCOMPARE(d->btnOk->text(), QStringLiteral("ＯＫ"));
      QCOMPARE(d->lblAboutVersion->palette().color(QPalette::WindowText), QColor(255, 0, 255));
      // The expected size is worked out from twips for this dialog's screen: at 15 twips a pixel,
      // 3375 x 2175 is 225 x 145.
      QCOMPARE(d->size(), QSize(ui::twipsToPixelsX(d, 3375), ui::twipsToPixelsY(d, 2175)));
      QTest::keyClick(d, Qt::Key_Return);  // the default button
      QVERIFY(!d->isVisible());
    });
  }

  void pictureIsTheProgramIcon() {
    whileShown(*set_, DialogId::About, [&] {
      // Compared as images because QPixmap has no equality operator.
      QCOMPARE(dialog()->ImageAbout->pixmap().toImage(), ui::programIconPixmap().toImage());
      dialog()->btnOk->click();
    });
  }

  // OK only hides the dialog: it stays loaded, keeps its position and writes nothing to the
  // settings. The close box unloads it and stores the position.
  void okKeepsThePlaceAndCloseBoxSavesIt() {
    QPoint where;
    whileShown(*set_, DialogId::About, [&] {
      frmAbout* d = dialog();
      QCOMPARE(d->frameGeometry().topLeft(),
               QPoint(ui::twipsToPixelsX(d, 100), ui::twipsToPixelsY(d, 100)));
      d->move(80, 60);
      where = d->frameGeometry().topLeft();
      // Ends the first showing by OK, so the second one reuses the same loaded dialog and must
      // find it at `where`.
      d->btnOk->click();
    });
    QVERIFY(set_->isLoaded(DialogId::About));
    QCOMPARE(env_->stored("About_Left"), std::string("<missing>"));
    whileShown(*set_, DialogId::About, [&] {
      QCOMPARE(dialog()->frameGeometry().topLeft(), where);
      dialog()->close();
    });
    QVERIFY(!set_->isLoaded(DialogId::About));
    // Positions are stored in twips. At 15 twips a pixel the move to 80, 60 gives 80 * 15 = 1200
    // and 60 * 15 = 900.
    QCOMPARE(env_->stored("About_Left"), std::string("1200"));
    QCOMPARE(env_->stored("About_Top"), std::string("900"));
  }

  void helpOpensTopicsAndFollowsLinks() {
    set_->showHelpTopic(10000);
    QVERIFY(viewer());
    QVERIFY(viewer()->isVisible());
    QVERIFY(!viewer()->isModal());
    QCOMPARE(viewer()->currentTopic(), 10000);
    QVERIFY(viewer()->browser()->toPlainText().contains(QStringLiteral("圧縮オプション")));
    set_->showHelpContents();
    // The contents page has no topic number and reports -1.
    QCOMPARE(viewer()->currentTopic(), -1);
    // Emitting the browser's signal stands in for a click on a link. It tests how the viewer reads
    // "topic:<number>" and "contents", not whether the page holds such links.
    emit viewer()->browser()->anchorClicked(QUrl(QStringLiteral("topic:12000")));
    QCOMPARE(viewer()->currentTopic(), 12000);
    QVERIFY(viewer()->browser()->toPlainText().contains(QStringLiteral("フォルダ作成")));
    emit viewer()->browser()->anchorClicked(QUrl(QStringLiteral("contents")));
    QCOMPARE(viewer()->currentTopic(), -1);
    set_->showHelpTopic(4242);  // no such topic: the contents
    QCOMPARE(viewer()->currentTopic(), -1);
  }

  void f1InADialogOpensItsTopic() {
    whileShown(*set_, DialogId::Option, [&] {
      QWidget* d = set_->dialog(DialogId::Option);
      QTest::keyClick(static_cast<ui::frmOption*>(d)->chkHiddn, Qt::Key_F1);  // from a control
      QVERIFY(viewer());
      QCOMPARE(viewer()->currentTopic(), 10000);
      // The viewer belongs to no dialog, and the dialog does not block it:
      // a click through the window system reaches its contents button.
      QVERIFY(!viewer()->parentWidget());
      QVERIFY(viewer()->isWindow());
      // The native window must be on screen before windowHandle() is given a click.
      QVERIFY(QTest::qWaitForWindowExposed(viewer()));
      // With no object name, findChild() returns whichever push button it meets first, so this
      // relies on that being the contents button.
      auto* contents = viewer()->findChild<QPushButton*>();
      QVERIFY(contents);
      QTest::mouseClick(viewer()->windowHandle(), Qt::LeftButton, {},
                        contents->mapTo(viewer(), contents->rect().center()));
      // Retries while events are processed, since the click may take effect only after
      // mouseClick() returns.
      QTRY_COMPARE(viewer()->currentTopic(), -1);
      d->close();
    });
    // The dialog is gone; the help it opened stays.
    QVERIFY(!set_->isLoaded(DialogId::Option));
    QVERIFY(viewer());
    QVERIFY(viewer()->isVisible());
    QCOMPARE(viewer()->currentTopic(), -1);
  }

  // Uses its own DialogSet because init() has already named a help file for set_. Reaching 7000
  // shows that the file was found and has that topic, as an unknown number would give -1.
  void helpFileIsInstalledBesideTheProgram() {
    ui::DialogSet plain(nullptr, *main_, env_->settingsStore, env_->module);  // no help file named: the one beside the program
    plain.showHelpTopic(7000);
    QVERIFY(plain.helpWindow());
    QCOMPARE(static_cast<ui::HelpViewer*>(plain.helpWindow())->currentTopic(), 7000);
  }

  void f1FromAFolderListOpensTheDefaultTopic() {
    whileShown(*set_, DialogId::Default, [&] {
      auto* d = static_cast<ui::frmDefault*>(set_->dialog(DialogId::Default));
      // The key goes to the folder list and not to the dialog, so a list that kept F1 for itself
      // would fail here.
      QTest::keyClick(d->dlbDirOut, Qt::Key_F1);
      QVERIFY(viewer());
      QCOMPARE(viewer()->currentTopic(), 11000);
      d->btnCancel->click();
    });
  }

  // Without its file, help does nothing at all: neither the contents nor a topic creates a viewer,
  // and no modal message appears.
  void missingHelpFileShowsNothing() {
    set_->setHelpFile(env_->drives.hostPath("C:\\WORK\\RAVOLK.HLP"));
    set_->showHelpContents();
    set_->showHelpTopic(5000);
    QVERIFY(!set_->helpWindow());
    QVERIFY(!QApplication::activeModalWidget());
  }
};

// Supplies main() with the application object that widgets need. The .moc include must follow the
// class, since Q_OBJECT is used in a .cpp file.
QTEST_MAIN(AboutHelpTest)
#include "AboutHelpTest.moc"
