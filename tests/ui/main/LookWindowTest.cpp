// How the window looks and helps: the font menu, the layout rule, the help
// menu and the standard texts in Japanese.
#include <QCheckBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QtTest>

#include "engine/basRavolk.h"
#include "tests/ui/controls/ModalAnswer.h"
#include "tests/ui/main/MainWindowSession.h"
#include "ui/controls/MenuBarRows.h"
#include "ui/controls/Twips.h"
#include "ui/dialogs/HelpViewer.h"
#include "ui/main/QtTranslations.h"

using namespace ravolk;
using namespace ravolk::ui;
using namespace ravolk::test;

class LookWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void fontMenu();
  void layoutFollowsTheClientArea();
  void helpMenuAndF1();
  void standardTextsInJapanese();
};

void LookWindowTest::fontMenu() {
  Session s;
  QFontComboBox scalable;
  scalable.setFontFilters(QFontComboBox::ScalableFonts);
  const std::string installed = scalable.itemText(0).toStdString();
  frmMain& w = s.start();
  Settings& settings = basRavolk::instance().Settings;
  settings.Font_Name = installed;
  settings.Font_Size = 9;
  {
    ModalAnswerer answers;
    answers.then([](QWidget* d) { d->hide(); });  // the about box, kept loaded
    w.mnuAbout->trigger();
    QVERIFY(w.dialogs().isLoaded(DialogId::About));
  }
  {
    // The same font again: no message, and the dialogs stay loaded.
    ModalAnswerer answers;
    answers.then([](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
    w.mnuFont->trigger();
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join("; ")));
    QCOMPARE(settings.Font_Name, installed);
    QCOMPARE(settings.Font_Size, int16_t(9));
    QVERIFY(w.dialogs().isLoaded(DialogId::About));
  }
  {
    ModalAnswerer answers;
    answers.then([](QWidget* d) {
      d->findChild<QCheckBox*>(QStringLiteral("italic"))->setChecked(true);
      static_cast<QDialog*>(d)->accept();
    });
    answers.thenButton(QMessageBox::Ok);
    const bool italicBefore = w.lstExec->font().italic();
    w.mnuFont->trigger();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("メインフォームのフォントは次回より変更します。")});
    QCOMPARE(settings.Font_Italic, kTrue);
    QCOMPARE(w.lstExec->font().italic(), italicBefore);  // the open window keeps its font
    QVERIFY(!w.dialogs().isLoaded(DialogId::About));    // loaded afresh, in the new font
  }
  {
    ModalAnswerer answers;
    answers.then([](QWidget* d) {
      d->findChild<QCheckBox*>(QStringLiteral("bold"))->setChecked(true);
      static_cast<QDialog*>(d)->reject();
    });
    w.mnuFont->trigger();  // cancelled: nothing changes, no message
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(settings.Font_Bold, kFalse);
  }
  w.close();
  QCOMPARE(s.read("Font_Italic"), std::string("True"));
  QCOMPARE(s.read("Font_Name"), installed);
  // Next start: the new font is the window's and its controls'.
  frmMain& again = s.start();
  for (QWidget* c : std::initializer_list<QWidget*>{again.lstExec, again.btnOk, again.dlbDirIn, again.lblDirOut}) {
    QVERIFY(c->font().italic());
    QCOMPARE(c->font().pointSize(), 9);
    QCOMPARE(c->font().families().value(0), QString::fromStdString(installed));
  }
}

void LookWindowTest::layoutFollowsTheClientArea() {
  Session s;
  frmMain& w = s.start();
  w.setWindowState(Qt::WindowNoState);
  QWidget* client = w.centralWidget();
  const int extra = w.height() - client->height();
  w.resize(twipsToPixelsX(&w, 6075), twipsToPixelsY(&w, 5175) + extra);
  QCoreApplication::processEvents();
  QCOMPARE(client->width(), twipsToPixelsX(&w, 6075));
  QCOMPARE(w.pnlMainLeft->width(), twipsToPixelsX(&w, 3037));
  QCOMPARE(w.pnlMainRight->x(), w.pnlMainLeft->width());
  QCOMPARE(w.pnlMainLeft->y(), w.pnlMainDown->height());
  QCOMPARE(w.pnlMainLeft->height(), client->height() - w.pnlMainDown->height());
  QCOMPARE(w.dlbDirIn->width(), twipsToPixelsX(&w, 2797));
  QCOMPARE(w.lstExec->width(), twipsToPixelsX(&w, 2797));
  QCOMPARE(w.btnCancel->x(), twipsToPixelsX(&w, 6075 - 120 - 1200));
  QCOMPARE(w.btnOk->pos(), QPoint(twipsToPixelsX(&w, 120), twipsToPixelsY(&w, 120)));
  // The three lists share the left pane's height; the button row sits between.
  QCOMPARE(w.dlbDirIn->height(), w.lstDirIn->height());
  QCOMPARE(w.lstDirIn->height(), w.ltbDirListIn->height());
  QCOMPARE(w.dlbDirOut->height(), w.lstExec->height());
  QVERIFY(w.btnOneAdd->y() >= w.lstDirIn->geometry().bottom());
  QVERIFY(w.ltbDirListIn->y() >= w.btnOneAdd->geometry().bottom());
  QVERIFY(w.ltbDirListIn->geometry().bottom() < w.pnlMainLeft->height());
  QVERIFY(w.lstExec->geometry().bottom() < w.pnlMainRight->height());
  QCOMPARE(w.btnDirCopy->x(), w.btnDirOutCopy->x());
  QCOMPARE(w.btnAllDel->y(), w.btnOneAdd->y());

  // Wider: the panes and the cancel button follow.
  w.resize(w.width() + 150, w.height());
  QCoreApplication::processEvents();
  QCOMPARE(w.btnCancel->geometry().right() + 1, client->width() - twipsToPixelsX(&w, 120));
  QVERIFY(w.pnlMainLeft->width() > twipsToPixelsX(&w, 3037));

  // Too small: the places stay as they were.
  // (The menu bar's rows depend on the width, so its height is read again.)
  const QRect before = w.ltbDirListIn->geometry();
  w.resize(w.width(), w.height() - client->height() + 10);
  QCoreApplication::processEvents();
  QCOMPARE(w.ltbDirListIn->geometry().topLeft(), before.topLeft());
}

void LookWindowTest::helpMenuAndF1() {
  Session s;
  frmMain& w = s.start();
  w.dialogs().setHelpFile(std::string(RAVOLK_BUILD_BIN_DIR) + "/RAVOLK.HLP");
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.ltbDirListIn->setFocus();
  QTest::keyClick(w.ltbDirListIn, Qt::Key_F1);  // the window's topic
  auto* viewer = qobject_cast<HelpViewer*>(w.dialogs().helpWindow());
  QVERIFY(viewer && viewer->isVisible());
  QCOMPARE(viewer->currentTopic(), 5000);

  QMenuBar* firstRow = w.menuRows->rows().first();
  firstRow->setActiveAction(w.mnuFont);  // a highlighted menu item: its topic
  QTest::keyClick(firstRow, Qt::Key_F1);
  QCOMPARE(viewer->currentTopic(), 7000);
  firstRow->setActiveAction(nullptr);

  w.mnuHelp->trigger();  // the contents
  QCOMPARE(viewer->currentTopic(), -1);
}

void LookWindowTest::standardTextsInJapanese() {
  const QString before = QCoreApplication::translate("QPlatformTheme", "&Yes");
  QVERIFY(QtTranslations_Install(*QCoreApplication::instance()));
  const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
  QVERIFY2(yes != before && yes.contains(QStringLiteral("はい")), qPrintable(yes));
  QVERIFY(QCoreApplication::translate("QFileDialog", "Open") != QStringLiteral("Open"));
}

QTEST_MAIN(LookWindowTest)
#include "LookWindowTest.moc"
