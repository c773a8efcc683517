// The windows under a real window manager (openbox on a virtual display):
// frames and their placement across restarts, windows stored off the screen,
// the fixed dialogs' buttons, the one help viewer, and the font dialog.
// Offscreen there are no frames, so none of this could be seen there.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "tests/ui/controls/ModalAnswer.h"
#include "tests/ui/main/MainWindowSession.h"
#include "settings/SettingsKeys.h"
#include "ui/controls/FontDialog.h"
#include "ui/controls/Twips.h"
#include "ui/dialogs/HelpViewer.h"
#include "ui/main/frmMain.h"

using namespace ravolk;
using namespace ravolk::ui;
using ravolk::test::ModalAnswerer;
using ravolk::test::Session;

namespace {

// Shown and framed by the window manager.
bool framed(QWidget* w) {
  if (!QTest::qWaitForWindowExposed(w)) return false;
  return QTest::qWaitFor([w] { return w->frameGeometry() != w->geometry(); }, 3000);
}

// What the window manager lets the user do with a window.
QString allowedActions(QWidget* w) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()),
                                        QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
  xprop.waitForFinished();
  return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

// The decorations the window asks the manager for (_MOTIF_WM_HINTS), or -1.
long decorationsAsked(QWidget* w) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()),
                                        QStringLiteral("_MOTIF_WM_HINTS")});
  xprop.waitForFinished();
  const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
  const QStringList fields = out.section(QLatin1Char('='), 1).split(QLatin1Char(','));
  if (fields.size() < 3) return -1;
  bool ok = false;
  const long flags = fields[0].trimmed().toLong(&ok, 16);
  if (!ok || !(flags & 0x2)) return 0x1;  // no decorations given: all of them
  const long decorations = fields[2].trimmed().toLong(&ok, 16);
  return ok ? decorations : -1;
}

void writeKey(Session& s, const char* key, const std::string& value) {
  s.store.write(kSettingsApplication, kSettingsSection, key, value);
}

HelpViewer* viewerOf(frmMain& w) { return qobject_cast<HelpViewer*>(w.dialogs().helpWindow()); }

}  // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT
 private slots:
  void unmovedWindowsKeepTheirPlaceAcrossRestarts();
  void windowStoredOffTheScreenComesBackWithoutRewritingItsKeys();
  void fixedDialogsHaveOnlyACloseBox();
  void helpOpensFromEveryWindowAfterItWasClosed();
  void untouchedFontIsNoChange();
};

void WindowManagerTest::unmovedWindowsKeepTheirPlaceAcrossRestarts() {
  Session s;
  writeKey(s, "Main_Left", "3000");
  writeKey(s, "Main_Top", "2250");
  for (int restart = 0; restart < 3; ++restart) {
    frmMain& w = s.start();
    QVERIFY(framed(&w));
    QCOMPARE(w.frameGeometry().topLeft(),
             QPoint(twipsToPixelsX(&w, 3000), twipsToPixelsY(&w, 2250)));
    // A dialog at its first-start place, closed with its close box.
    ModalAnswerer answers;
    answers.then([](QWidget* dialog) {
      QVERIFY(framed(dialog));
      QCOMPARE(dialog->frameGeometry().topLeft(),
               QPoint(twipsToPixelsX(dialog, 100), twipsToPixelsY(dialog, 100)));
      dialog->close();
    });
    w.mnuOption_Click();
    QVERIFY(answers.unexpected().isEmpty());
    w.close();
    QCOMPARE(s.read("Main_Left"), std::string("3000"));
    QCOMPARE(s.read("Main_Top"), std::string("2250"));
    QCOMPARE(s.read("Option_Left"), std::string("100"));
    QCOMPARE(s.read("Option_Top"), std::string("100"));
  }
}

void WindowManagerTest::windowStoredOffTheScreenComesBackWithoutRewritingItsKeys() {
  Session s;
  // Far right of the screen, above its top, and wider than it (as from
  // another monitor, or a size stored at twice the scale).
  writeKey(s, "Main_Left", "150000");
  writeKey(s, "Main_Top", "-30000");
  writeKey(s, "Main_Width", "60000");
  writeKey(s, "Main_Height", "6000");
  frmMain& w = s.start();
  QVERIFY(framed(&w));
  const QRect area = w.screen()->availableGeometry();
  QVERIFY2(area.contains(w.frameGeometry().topLeft()), "the title bar is off the screen");
  QVERIFY(area.contains(QPoint(w.frameGeometry().left() + 100, w.geometry().top() - 1)));
  QVERIFY(w.frameGeometry().width() <= area.width());
  QCOMPARE(w.height(), twipsToPixelsY(&w, 6000));
  w.close();
  QCOMPARE(s.read("Main_Left"), std::string("150000"));
  QCOMPARE(s.read("Main_Top"), std::string("-30000"));
  QCOMPARE(s.read("Main_Width"), std::string("60000"));
  QCOMPARE(s.read("Main_Height"), std::string("6000"));

  // Moved by the user: the new place is stored.
  frmMain& again = s.start();
  QVERIFY(framed(&again));
  again.move(again.pos() + QPoint(-40, 30));
  QTRY_COMPARE(again.frameGeometry().topLeft().y(), again.pos().y());
  const QPoint moved = again.frameGeometry().topLeft();
  again.close();
  QCOMPARE(s.read("Main_Left"), std::to_string(moved.x() * 15));
  QCOMPARE(s.read("Main_Top"), std::to_string(moved.y() * 15));
}

void WindowManagerTest::fixedDialogsHaveOnlyACloseBox() {
  Session s;
  frmMain& w = s.start();
  QVERIFY(framed(&w));
  QVERIFY(allowedActions(&w).contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")));
  for (auto open : {&frmMain::mnuOption_Click, &frmMain::mnuAbout_Click}) {
    QString actions;
    long decorations = -1;
    ModalAnswerer answers;
    answers.then([&actions, &decorations](QWidget* dialog) {
      QVERIFY(framed(dialog));
      QTest::qWait(100);  // the manager sets the property after framing
      actions = allowedActions(dialog);
      decorations = decorationsAsked(dialog);
      qobject_cast<QDialog*>(dialog)->reject();
    });
    (w.*open)();
    QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")), qPrintable(actions));
    QVERIFY2(!actions.contains(QStringLiteral("MAXIMIZE")), qPrintable(actions));
    // No minimise or maximise button drawn (Motif: 0x1 all, 0x20, 0x40).
    QVERIFY(decorations >= 0);
    QCOMPARE(decorations & (0x1 | 0x20 | 0x40), 0L);
  }
}

void WindowManagerTest::helpOpensFromEveryWindowAfterItWasClosed() {
  Session s;
  frmMain& w = s.start();
  w.dialogs().setHelpFile(std::string(RAVOLK_BUILD_BIN_DIR) + "/RAVOLK.HLP");
  QVERIFY(framed(&w));

  // F1 in a dialog opens its topic; the viewer is then closed with its
  // close box, and the dialog hidden or unloaded.
  auto f1InDialog = [&](void (frmMain::*open)(), int topic, bool unload) {
    ModalAnswerer answers;
    answers.then([&](QWidget* dialog) {
      QVERIFY(QTest::qWaitForWindowActive(dialog));
      QTest::keyClick(dialog, Qt::Key_F1);
      HelpViewer* viewer = viewerOf(w);
      QVERIFY(viewer && viewer->isVisible());
      QCOMPARE(viewer->currentTopic(), topic);
      QVERIFY(framed(viewer));
      viewer->close();
      if (unload) dialog->close();
      else qobject_cast<QDialog*>(dialog)->reject();
    });
    (w.*open)();
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(answers.pending(), 0);
  };
  auto f1InMain = [&] {
    w.activateWindow();  // the manager need not give it back the focus
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.ltbDirListIn, Qt::Key_F1);
    QVERIFY(viewerOf(w) && viewerOf(w)->isVisible());
    QCOMPARE(viewerOf(w)->currentTopic(), 5000);
    viewerOf(w)->close();
    w.mnuHelp->trigger();
    QVERIFY(viewerOf(w)->isVisible());
    QCOMPARE(viewerOf(w)->currentTopic(), -1);
    viewerOf(w)->close();
  };

  f1InDialog(&frmMain::mnuOption_Click, 10000, false);
  f1InDialog(&frmMain::mnuMkdir_Click, 12000, true);  // the asking dialog unloaded
  f1InMain();
  f1InDialog(&frmMain::mnuDefault_Click, 11000, false);
  f1InDialog(&frmMain::mnuOption_Click, 10000, false);

  // A font change unloads every dialog; help still opens from each.
  {
    ModalAnswerer answers;
    answers.then([](QWidget* dialog) {
      auto* italic = dialog->findChild<QCheckBox*>(QStringLiteral("italic"));
      QVERIFY(italic);
      italic->toggle();
      qobject_cast<QDialog*>(dialog)->accept();
    });
    answers.thenButton(QMessageBox::Ok);
    w.mnuFont_Click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("メインフォームのフォントは次回より変更します。")});
    QVERIFY(!w.dialogs().isLoaded(DialogId::Option));
  }
  f1InDialog(&frmMain::mnuOption_Click, 10000, false);
  f1InDialog(&frmMain::mnuDefault_Click, 11000, true);
  f1InDialog(&frmMain::mnuMkdir_Click, 12000, false);
  f1InDialog(&frmMain::mnuAbout_Click, 14000, false);
  f1InMain();
}

void WindowManagerTest::untouchedFontIsNoChange() {
  Session s;
  frmMain& w = s.start();
  QVERIFY(framed(&w));
  Settings& settings = basRavolk::instance().Settings;
  QCOMPARE(settings.Font_Name, std::string("ＭＳ 明朝"));  // first start: an alias at most
  {
    ModalAnswerer opened;  // a loaded dialog, to see it is not unloaded
    opened.then([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    w.mnuOption_Click();
  }

  {
    QString shownFace;
    ModalAnswerer answers;
    answers.then([&shownFace](QWidget* dialog) {
      QVERIFY(qobject_cast<FontDialog*>(dialog));
      shownFace = qobject_cast<FontDialog*>(dialog)->chosen().name;
      qobject_cast<QDialog*>(dialog)->accept();  // OK, nothing touched
    });
    w.mnuFont_Click();
    QVERIFY(!shownFace.isEmpty());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(QLatin1Char('\n'))));
  }
  QCOMPARE(settings.Font_Name, std::string("ＭＳ 明朝"));
  QVERIFY(w.dialogs().isLoaded(DialogId::Option));

  // Only italic chosen: a change, and the face keeps its stored name.
  ModalAnswerer italicOnly;
  italicOnly.then([](QWidget* dialog) {
    dialog->findChild<QCheckBox*>(QStringLiteral("italic"))->setChecked(true);
    qobject_cast<QDialog*>(dialog)->accept();
  });
  italicOnly.thenButton(QMessageBox::Ok);
  w.mnuFont_Click();
  QCOMPARE(italicOnly.texts(), QStringList{QStringLiteral("メインフォームのフォントは次回より変更します。")});
  QCOMPARE(settings.Font_Italic, kTrue);
  QCOMPARE(settings.Font_Name, std::string("ＭＳ 明朝"));
  QCOMPARE(settings.Font_Size, int16_t(10));
  QVERIFY(!w.dialogs().isLoaded(DialogId::Option));
}

QTEST_MAIN(WindowManagerTest)
#include "WindowManagerTest.moc"
