// The main window as a desktop user meets it, offscreen: Enter on a focused
// button, and the menu bar wrapping instead of hiding items.
#include <QListWidget>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

#include "tests/ui/main/MainWindowSession.h"
#include "ui/controls/MenuBarRows.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PictureButton.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/Twips.h"
#include "ui/main/frmMain.h"

using namespace ravolk;
using namespace ravolk::ui;
using ravolk::test::Session;

class DesktopBehaviourTest : public QObject {
  Q_OBJECT
 private slots:
  void enterPressesTheFocusedButton_data();
  void enterPressesTheFocusedButton();
  void menuBarWrapsAtTheDesignWidth();
};

void DesktopBehaviourTest::enterPressesTheFocusedButton_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void DesktopBehaviourTest::enterPressesTheFocusedButton() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  Session s;
  s.drives.makeFolder("C:\\Src\\One");
  s.drives.makeFolder("C:\\Src\\Two");
  frmMain& w = s.start();
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Src")));
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.btnAllAdd->setFocus();
  QTest::keyClick(w.btnAllAdd, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(w.ltbDirListIn->count(), 2);
  // Enter elsewhere (a list) is not a button press.
  w.ltbDirListIn->setFocus();
  QTest::keyClick(w.ltbDirListIn, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(w.ltbDirListIn->count(), 2);
}

void DesktopBehaviourTest::menuBarWrapsAtTheDesignWidth() {
  Session s;
  frmMain& w = s.start();
  w.setWindowState(Qt::WindowNoState);
  const int designWidth = twipsToPixelsX(&w, 6075);
  w.resize(designWidth, w.height());
  QCoreApplication::processEvents();
  QCOMPARE(w.centralWidget()->width(), designWidth);

  // Every item stands whole on a visible row, in order; nothing is folded
  // behind an extension button.
  QList<QAction*> shown;
  int rows = 0;
  for (QMenuBar* row : w.menuRows->rows()) {
    if (!row->isVisible()) continue;
    ++rows;
    for (QAction* item : row->actions()) {
      QVERIFY2(row->rect().contains(row->actionGeometry(item)), qPrintable(item->text()));
      shown << item;
    }
    for (auto* extension : row->findChildren<QToolButton*>()) QVERIFY(!extension->isVisible());
  }
  QCOMPARE(shown, w.menuRows->items());
  QVERIFY(rows > 1);
  QVERIFY(shown.contains(w.mnuHelp) && shown.contains(w.mnuAbout) && shown.contains(w.mnuMkdir));

  // The rows take their height from the client area, and the layout rule
  // works on what is left.
  QCOMPARE(w.centralWidget()->y(), w.menuRows->height());
  QCOMPARE(w.centralWidget()->height(), w.height() - w.menuRows->height());
  QCOMPARE(w.pnlMainLeft->height(), w.centralWidget()->height() - w.pnlMainDown->height());

  // Wide enough: one row.
  w.resize(designWidth * 3, w.height());
  QCoreApplication::processEvents();
  rows = 0;
  for (QMenuBar* row : w.menuRows->rows()) rows += row->isVisible() ? 1 : 0;
  QCOMPARE(rows, 1);
  QCOMPARE(w.pnlMainLeft->height(), w.centralWidget()->height() - w.pnlMainDown->height());
}

QTEST_MAIN(DesktopBehaviourTest)
#include "DesktopBehaviourTest.moc"
