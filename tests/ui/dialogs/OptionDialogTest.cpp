// frmOption through the DialogSet, as the main window opens it.
#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/controls/Twips.h"
#include "ui/dialogs/frmOption.h"

using namespace ravolk;
using namespace ravolk::test;
using ravolk::ui::DialogId;
using ravolk::ui::frmOption;

// Checks how the options dialog passes values between its check boxes and the module's settings,
// and how it keeps its place on the screen. A test puts values into the settings first, works the
// controls inside whileShown, and compares the settings once the dialog is gone. Only "設定" may
// change them; Cancel, the close box and "初期値" must leave them alone. Hiding keeps the dialog
// loaded, while closing or unloading it saves its position for the next load.
class OptionDialogTest : public QObject, DialogTestCase {
  Q_OBJECT
  frmOption* dialog() { return static_cast<frmOption*>(set_->dialog(DialogId::Option)); }
  // The first three options are stored as 0 or 1, but uCase takes kTrue or kFalse, so the two
  // kinds must not be mixed up.
  void setOptions(int16_t subDir, int16_t hiddn, int16_t jibun, int16_t uCase) {
    settings().SubDir = subDir;
    settings().Hiddn = hiddn;
    settings().Jibun = jibun;
    settings().UCase = uCase;
  }
  // A failed QCOMPARE returns from this helper only; the test is marked as failed but its
  // remaining lines still run.
  void expectOptions(int16_t subDir, int16_t hiddn, int16_t jibun, int16_t uCase) {
    QCOMPARE(settings().SubDir, subDir);
    QCOMPARE(settings().Hiddn, hiddn);
    QCOMPARE(settings().Jibun, jibun);
    QCOMPARE(settings().UCase, uCase);
  }

 private slots:
  void init() { startDialogSet(); }
  void cleanup() { stopDialogSet(); }

  void captionsAndTabOrder() {
    whileShown(*set_, DialogId::Option, [&] {
      frmOption* d = dialog();
      QCOMPARE(d->windowTitle(), QStringLiteral("Option"));
      QCOMPARE(d->chkSubDir->text(), QStringLiteral("サブフォルダも圧縮する"));
      QCOMPARE(d->chkHiddn->text(), QStringLiteral("隠し・システム属性も圧縮する"));
      QCOMPARE(d->chkJibun->text(), QStringLiteral("圧縮ファイルに現在のフォルダ名を含む"));
      QCOMPARE(d->chkUCase->text(), QStringLiteral("自動作成するファイル名は大文字"));
      QCOMPARE(d->btnOk->text(), QStringLiteral("設定"));
      QCOMPARE(d->btnCancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
      QCOMPARE(d->btnInit->text(), QStringLiteral("初期値"));
      QCOMPARE(d->helpContext(), 10000);
      QCOMPARE(d->size(), QSize(ui::twipsToPixelsX(d, 4860), ui::twipsToPixelsY(d, 2190)));
      // The upper-case box comes after the three buttons in the tab order, not after the other
      // check boxes.
      QCOMPARE(d->chkJibun->nextInFocusChain(), static_cast<QWidget*>(d->btnOk));
      QCOMPARE(d->btnInit->nextInFocusChain(), static_cast<QWidget*>(d->chkUCase));
      d->btnCancel->click();
    });
  }

  void setIsEnabledOnlyByAChange() {
    // Boxes one and four should be checked and the second clear, with "設定" disabled: filling in
    // the boxes must not itself count as a change.
    setOptions(1, 0, 0, kTrue);
    whileShown(*set_, DialogId::Option, [&] {
      frmOption* d = dialog();
      QVERIFY(!d->btnOk->isEnabled());
      QCOMPARE(d->SettingChanged, kFalse);
      QVERIFY(d->chkSubDir->isChecked());
      QVERIFY(!d->chkHiddn->isChecked());
      QVERIFY(d->chkUCase->isChecked());
      d->chkHiddn->click();
      QVERIFY(d->btnOk->isEnabled());
      d->chkHiddn->click();  // back to the stored state: still counts as a change
      QVERIFY(d->btnOk->isEnabled());
      // The two clicks cancelled out, so saving writes the same values again. "設定" hides the
      // dialog but leaves it loaded.
      d->btnOk->click();
    });
    QVERIFY(set_->isLoaded(DialogId::Option));
    QVERIFY(!dialog()->isVisible());
    expectOptions(1, 0, 0, kTrue);
  }

  void initialValuesReachSettingsOnlyBySet() {
    // Each value is the opposite of its initial one (1, 0, 0, kTrue), so an initial value leaking
    // through before "設定" would show in any of the four.
    setOptions(0, 1, 1, kFalse);
    whileShown(*set_, DialogId::Option, [&] {
      dialog()->btnInit->click();
      QVERIFY(dialog()->btnOk->isEnabled());
      dialog()->btnCancel->click();
    });
    expectOptions(0, 1, 1, kFalse);
    whileShown(*set_, DialogId::Option, [&] {
      // The cancelled change is gone: the boxes show the settings again.
      QVERIFY(!dialog()->chkSubDir->isChecked());
      QVERIFY(dialog()->chkHiddn->isChecked());
      QVERIFY(!dialog()->btnOk->isEnabled());
      dialog()->btnInit->click();
      dialog()->btnOk->click();
    });
    expectOptions(1, 0, 0, kTrue);
  }

  // 1 becomes -1 but 2 becomes 0, so Qt::Checked, whose value is 2, cannot be handed to
  // CheckToBool as it is.
  void upperCaseIsOnOnlyForMinusOne() {
    QCOMPARE(frmOption::BoolToCheck(-1), 1);
    QCOMPARE(frmOption::BoolToCheck(1), 0);
    QCOMPARE(frmOption::BoolToCheck(0), 0);
    QCOMPARE(frmOption::CheckToBool(1), static_cast<int16_t>(-1));
    QCOMPARE(frmOption::CheckToBool(2), static_cast<int16_t>(0));
    // A stored 1 is neither kTrue nor 0: it shows as unchecked, and saving another change then
    // turns it into kFalse.
    setOptions(1, 0, 0, 1);
    whileShown(*set_, DialogId::Option, [&] {
      QVERIFY(!dialog()->chkUCase->isChecked());
      dialog()->chkJibun->click();
      dialog()->btnOk->click();
    });
    expectOptions(1, 0, 1, kFalse);
  }

  void closeBoxDiscardsAndSavesPosition() {
    setOptions(1, 0, 0, kTrue);
    QPoint where;
    whileShown(*set_, DialogId::Option, [&] {
      frmOption* d = dialog();
      // Both distances are whole pixels at 15 twips each (100 and 200), so the saved keys come
      // back as exactly 1500 and 3000.
      d->move(ui::twipsToPixelsX(d, 1500), ui::twipsToPixelsY(d, 3000));
      where = d->frameGeometry().topLeft();
      d->chkSubDir->click();
      d->close();
    });
    QVERIFY(!set_->isLoaded(DialogId::Option));
    // The clicked box would have made SubDir 0; it is still 1, so closing dropped the change.
    expectOptions(1, 0, 0, kTrue);
    QCOMPARE(env_->stored("Option_Left"), std::string("1500"));
    QCOMPARE(env_->stored("Option_Top"), std::string("3000"));
    // Loaded afresh at the saved place.
    whileShown(*set_, DialogId::Option, [&] {
      QCOMPARE(dialog()->frameGeometry().topLeft(), where);
      dialog()->btnCancel->click();
    });
  }

  void firstOpeningAtDefaultPosition() {
    whileShown(*set_, DialogId::Option, [&] {
      frmOption* d = dialog();
      QCOMPARE(d->frameGeometry().topLeft(),
               QPoint(ui::twipsToPixelsX(d, 100), ui::twipsToPixelsY(d, 100)));
      d->btnCancel->click();
    });
  }

  // Between the two showings the dialog is only hidden, so its place must survive without being
  // unloaded and loaded again.
  void hiddenDialogKeepsItsPlace() {
    QPoint where;
    whileShown(*set_, DialogId::Option, [&] {
      dialog()->move(200, 150);
      where = dialog()->pos();
      dialog()->btnCancel->click();
    });
    whileShown(*set_, DialogId::Option, [&] {
      QCOMPARE(dialog()->pos(), where);
      dialog()->btnCancel->click();
    });
  }

  void enterAndEscape() {
    setOptions(1, 0, 0, kTrue);
    whileShown(*set_, DialogId::Option, [&] {
      frmOption* d = dialog();
      d->chkHiddn->setFocus();
      // Makes a change so that "設定" is enabled. If Return pressed it, the dialog would hide and
      // Hiddn would become 1.
      d->chkHiddn->click();
      QTest::keyClick(d->chkHiddn, Qt::Key_Return);  // no default button
      QTest::keyClick(d, Qt::Key_Escape);            // no cancel button
      QVERIFY(d->isVisible());
      d->btnCancel->setFocus();
      QTest::keyClick(d->btnCancel, Qt::Key_Return);  // the focused button is pressed
      QVERIFY(!d->isVisible());
    });
    expectOptions(1, 0, 0, kTrue);
  }

  void unloadedDialogComesBackWithNewFont() {
    whileShown(*set_, DialogId::Option, [&] { dialog()->btnCancel->click(); });
    // Shows that the font starts upright, so the italic seen later comes from the setting.
    QVERIFY(!dialog()->chkSubDir->font().italic());
    // Set before the unload, so that the next load builds the controls with the new font.
    settings().Font_Italic = kTrue;
    set_->unload(DialogId::Option);  // what a font change does
    QVERIFY(!set_->isLoaded(DialogId::Option));
    // 100 twips is no whole pixel; the dialog was not moved, so its key
    // keeps the twips it was placed by.
    QCOMPARE(env_->stored("Option_Left"), std::string("100"));
    whileShown(*set_, DialogId::Option, [&] {
      QVERIFY(dialog()->chkSubDir->font().italic());
      QVERIFY(dialog()->btnOk->font().italic());
      dialog()->btnCancel->click();
    });
  }
};

QTEST_MAIN(OptionDialogTest)
#include "OptionDialogTest.moc"
