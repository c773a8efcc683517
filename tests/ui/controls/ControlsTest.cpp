// The window-system layer: drive and folder lists with the change semantics
// the windows rely on, the font rule and dialog, pictures, message boxes,
// twips and window geometry.
#include <QCheckBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>

#include "platform/DriveMap.h"
#include "tests/support/TempDrives.h"
#include "tests/ui/controls/ModalAnswer.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FileDialogs.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/FontDialog.h"
#include "ui/controls/FontRule.h"
#include "ui/controls/MessageBoxes.h"
#include "ui/controls/PictureButton.h"
#include "ui/controls/Twips.h"
#include "ui/controls/WindowGeometry.h"

using namespace ravolk;
using namespace ravolk::ui;
using ravolk::test::ModalAnswerer;
using ravolk::test::TempDrives;

// Holds no fields, so the tests share nothing through the object. Qt Test runs the private slots
// in declaration order, and a slot whose name ends in _data supplies the rows for the slot of the
// same name. Tests that involve drives create their TempDrives before the control, so the control
// is built on the temporary map and destroyed before the real one returns.
class ControlsTest : public QObject {
  Q_OBJECT
 private slots:
  void roundHalfEven_data();
  void roundHalfEven();
  void twipsConversion();
  void nameFilters();

  void driveListListsTheMapAndNamesByLetter();
  void driveListChangesOnlyOnRealChange();
  void driveListRefusesNotReadyDriveFromCode();
  void driveListUserMayPickNotReadyDrive();

  void folderListNumbersAncestorsFolderAndSubFolders();
  void folderListSortsAsAUserExpects();
  void folderListShowsStoredLetterCase();
  void folderListBareDriveShowsItsCurrentFolder();
  void folderListFailsAndKeepsItsFolder_data();
  void folderListFailsAndKeepsItsFolder();
  void folderListChangeSignalOnlyOnRealChange();
  void folderListRefreshRereadsTheDisk();
  void folderListHighlightMovesWithoutOpening();
  void folderListKeysAndDoubleClick();

  void fontRulePassesOverMissingFace();
  void fontRuleAppliesInstalledFace();
  void fontDialogOffersOnlyScalableFacesAndSizes8To10();
  void fontDialogCancelKeepsPreset();

  void picturesAreDrawnInTheirColours();
  void messageBoxesHaveTitleNoIconAndTheirButtons();
  void windowGeometryRoundTripsInTwips();
};

// --- twips and filters -------------------------------------------------------

void ControlsTest::roundHalfEven_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<qlonglong>("expected");
  QTest::newRow("below half") << 1103.33 << 1103LL;
  QTest::newRow("above half") << 2.6 << 3LL;
  // The two positive ties tell this rule from plain rounding up: 2.5 goes to 2 and 3.5 to 4, the
  // even neighbour in both cases.
  QTest::newRow("tie to even down") << 2.5 << 2LL;
  QTest::newRow("tie to even up") << 3.5 << 4LL;
  QTest::newRow("negative tie") << -2.5 << -2LL;
  QTest::newRow("negative") << -2.6 << -3LL;
  QTest::newRow("whole") << 1680.0 << 1680LL;
}

void ControlsTest::roundHalfEven() {
  QFETCH(double, value);
  QFETCH(qlonglong, expected);
  // The full qualification is needed: inside this class the bare name would find the test slot and
  // not the function under test.
  QCOMPARE(ravolk::ui::roundHalfEven(value), expected);
}

void ControlsTest::twipsConversion() {
  // An inch has 1440 twips, so 96 dpi gives 1440 / 96 = 15 twips per pixel and 6075 / 15 = 405. At
  // 192 dpi a pixel is 7.5 twips, which doubles the result.
  QCOMPARE(twipsToPixels(6075, 96), 405);   // 15 twips per pixel at 96 dpi
  QCOMPARE(twipsToPixels(5175, 96), 345);
  QCOMPARE(twipsToPixels(6075, 192), 810);  // scaled with the screen
  QCOMPARE(twipsToPixels(7, 96), 0);        // 0.47 pixel
  QCOMPARE(twipsToPixels(8, 96), 1);
  QCOMPARE(pixelsToTwips(25, 96), 375.0);
  // At 120 dpi a pixel is 12 twips, so 25 pixels make 300.
  QCOMPARE(pixelsToTwips(25, 120), 300.0);
  QCOMPARE(twipsToPixels(1500, 0), 100);    // an unknown dpi counts as 96
}

// The input alternates description and pattern, separated by bars, and each pair becomes one Qt
// filter. Semicolons between patterns turn into blanks, and "*.*" becomes "*" so that names
// without a dot match as well.
void ControlsTest::nameFilters() {
  QCOMPARE(nameFiltersFromPairs(QStringLiteral("RavolkFile(*.RVK)|*.RVK")),
           QStringList{QStringLiteral("RavolkFile(*.RVK) (*.RVK)")});
  QCOMPARE(nameFiltersFromPairs(QStringLiteral("LogFile(*.LOG)|*.LOG|全てのファイル(*.*)|*.*")),
           (QStringList{QStringLiteral("LogFile(*.LOG) (*.LOG)"),
                        QStringLiteral("全てのファイル(*.*) (*)")}));
  QCOMPARE(nameFiltersFromPairs(QStringLiteral("Text|*.txt;*.log")),
           QStringList{QStringLiteral("Text (*.txt *.log)")});
}

// --- drive list --------------------------------------------------------------

void ControlsTest::driveListListsTheMapAndNamesByLetter() {
  TempDrives drives;
  DriveList list;
  // The drive that isn't ready is listed too, at index 2; later tests select it by that index.
  QCOMPARE(list.count(), 3);
  QVERIFY(list.itemText(0).startsWith(QStringLiteral("c: ")));
  QVERIFY(list.itemText(1).startsWith(QStringLiteral("d: ")));
  QVERIFY(list.itemText(2).startsWith(QStringLiteral("e: ")));
  // The letter alone decides; the rest of the path needn't exist.
  QVERIFY(list.setDrive(QStringLiteral("d:\\anything\\at all")));
  QCOMPARE(list.driveLetter(), 'D');
  QVERIFY(list.drive().startsWith(QStringLiteral("d:")));
  QVERIFY(!list.setDrive(QStringLiteral("q:")));  // not in the map
  // The label is the last component of the host folder. A trailing slash is ignored, and the root
  // folder, which has no last component, is shown as it is.
  QCOMPARE(DriveList::labelOf("/media/ann/USB"), QStringLiteral("USB"));
  QCOMPARE(DriveList::labelOf("/srv/data/"), QStringLiteral("data"));
  QCOMPARE(DriveList::labelOf("/"), QStringLiteral("/"));
  QVERIFY(!list.setDrive(QString()));
  QCOMPARE(list.driveLetter(), 'D');
  // A path without a drive letter is matched to the drive whose root folder contains it.
  QVERIFY(list.setDrive(QString::fromStdString(drives.root('C') + "/sub")));  // a host path
  QCOMPARE(list.driveLetter(), 'C');
}

void ControlsTest::driveListChangesOnlyOnRealChange() {
  TempDrives drives;
  DriveList list;
  QVERIFY(list.setDrive(QStringLiteral("C:")));
  // Connected after the first setDrive(), so that selection isn't counted and the expected numbers
  // start from zero.
  QSignalSpy spy(&list, &DriveList::changed);
  QVERIFY(list.setDrive(QStringLiteral("c:\\x")));  // same drive
  QCOMPARE(spy.count(), 0);
  QVERIFY(list.setDrive(QStringLiteral("D:")));
  QCOMPARE(spy.count(), 1);
  // Changing the combo box index directly stands for a user's pick; it must emit the same signal
  // as a change from code.
  list.setCurrentIndex(0);  // the user picks C
  QCOMPARE(spy.count(), 2);
  QCOMPARE(list.driveLetter(), 'C');
}

void ControlsTest::driveListRefusesNotReadyDriveFromCode() {
  TempDrives drives;
  DriveList list;
  QVERIFY(list.setDrive(QStringLiteral("D:")));
  QSignalSpy spy(&list, &DriveList::changed);
  // A refused drive must leave no trace: no signal, and both the letter and the shown text still
  // belong to D.
  QVERIFY(!list.setDrive(QStringLiteral("E:")));
  QCOMPARE(spy.count(), 0);
  QCOMPARE(list.driveLetter(), 'D');
  QVERIFY(list.currentText().startsWith(QStringLiteral("d:")));
}

void ControlsTest::driveListUserMayPickNotReadyDrive() {
  TempDrives drives;
  DriveList list;
  QVERIFY(list.setDrive(QStringLiteral("C:")));
  QSignalSpy spy(&list, &DriveList::changed);
  // Unlike setDrive(), a pick in the list goes through even when the drive isn't ready, so the
  // window can react and switch back. That switch is a real change and counts as the second
  // signal.
  list.setCurrentIndex(2);  // e:, not ready: the change handler decides
  QCOMPARE(spy.count(), 1);
  QCOMPARE(list.driveLetter(), 'E');
  QVERIFY(list.setDrive(QStringLiteral("C:")));  // what the handler does
  QCOMPARE(spy.count(), 2);
}

// --- folder list -------------------------------------------------------------

void ControlsTest::folderListNumbersAncestorsFolderAndSubFolders() {
  TempDrives drives;
  drives.makeFolder("C:\\Data\\Photos\\2019");
  drives.makeFolder("C:\\Data\\Photos\\Trips");
  drives.writeFile("C:\\Data\\Photos\\a file.txt", "x");
  FolderList list;
  QVERIFY(list.setPath(QStringLiteral("C:\\Data\\Photos")));
  QCOMPARE(list.path(), QStringLiteral("C:\\Data\\Photos"));
  QCOMPARE(list.topIndex(), -3);
  QCOMPARE(list.list(-3), QStringLiteral("C:\\"));
  QCOMPARE(list.list(-2), QStringLiteral("C:\\Data"));
  QCOMPARE(list.list(-1), QStringLiteral("C:\\Data\\Photos"));
  QCOMPARE(list.listCount(), 2);  // folders only
  QCOMPARE(list.list(0), QStringLiteral("C:\\Data\\Photos\\2019"));
  QCOMPARE(list.list(1), QStringLiteral("C:\\Data\\Photos\\Trips"));
  QCOMPARE(list.list(2), QString());
  QCOMPARE(list.list(-4), QString());
  QCOMPARE(list.listIndex(), -1);  // the folder itself is highlighted
  QCOMPARE(list.count(), 5);       // rows shown

  QVERIFY(list.setPath(QStringLiteral("C:\\")));
  // At a drive root there are no ancestors, so the root itself is the top row at -1.
  QCOMPARE(list.topIndex(), -1);
  QCOMPARE(list.list(-1), QStringLiteral("C:\\"));
  QCOMPARE(list.list(0), QStringLiteral("C:\\Data"));
}

void ControlsTest::folderListSortsAsAUserExpects() {
  TempDrives drives;
  // The folders are created out of order and with mixed case, so neither creation order nor byte
  // order would pass.
  for (const char* name : {"b", "A10", "a2", "C", ".hidden", "a1"}) {
    drives.makeFolder(std::string("D:\\") + name);
  }
  FolderList list;
  QVERIFY(list.setPath(QStringLiteral("D:\\")));
  QStringList names;
  // Skips the three characters of "D:\" to leave the bare name.
  for (int i = 0; i < list.listCount(); ++i) names << list.list(i).mid(3);
  // Digit runs compare as numbers, which puts a2 before A10, and letter case is ignored. The
  // folder that begins with a dot isn't listed.
  QCOMPARE(names, (QStringList{"a1", "a2", "A10", "b", "C"}));
  // Leading zeros don't count, so these two names compare as equal although their text differs.
  QVERIFY(compareFolderNames(QStringLiteral("x007"), QStringLiteral("x7")) == 0);
  QVERIFY(compareFolderNames(QStringLiteral("x99"), QStringLiteral("x100")) < 0);
  QVERIFY(compareFolderNames(QStringLiteral("Photos"), QStringLiteral("photos 97")) < 0);
  QVERIFY(compareFolderNames(QStringLiteral("CAFÉ"), QStringLiteral("café")) == 0);
  // Unicode lower-casing maps this sign to a plain k, so the check rules out a comparison that
  // folds it that way.
  QVERIFY(compareFolderNames(QStringLiteral("\u212A"), QStringLiteral("k")) != 0);  // KELVIN SIGN
}

void ControlsTest::folderListShowsStoredLetterCase() {
  TempDrives drives;
  drives.makeFolder("C:\\Data\\Photos 97");
  FolderList list;
  // Typed case and the trailing backslash are replaced by the spelling on disk, so path() can be
  // compared and shown as it stands.
  QVERIFY(list.setPath(QStringLiteral("c:\\DATA\\photos 97\\")));
  QCOMPARE(list.path(), QStringLiteral("C:\\Data\\Photos 97"));
  QVERIFY(list.setPath(QString::fromStdString(drives.hostPath("C:\\Data"))));  // host path
  QCOMPARE(list.path(), QStringLiteral("C:\\Data"));
  auto& map = platform::DriveMap::instance();
  // Both steps are needed: a relative path depends on the current drive as well as on the current
  // folder of that drive.
  QVERIFY(map.changeDrive('C') && map.changeDirectory("C:\\Data"));
  QVERIFY(list.setPath(QStringLiteral("photos 97")));  // relative to the current folder
  QCOMPARE(list.path(), QStringLiteral("C:\\Data\\Photos 97"));
}

void ControlsTest::folderListBareDriveShowsItsCurrentFolder() {
  TempDrives drives;
  drives.makeFolder("D:\\Work\\Sub");
  auto& map = platform::DriveMap::instance();
  // Sets D's own current folder without making D the current drive; "d:" without a backslash must
  // then mean D:\Work and not the root.
  QVERIFY(map.changeDirectory("D:\\Work"));
  FolderList list;
  QVERIFY(list.setPath(QStringLiteral("d:")));
  QCOMPARE(list.path(), QStringLiteral("D:\\Work"));
}

void ControlsTest::folderListFailsAndKeepsItsFolder_data() {
  QTest::addColumn<QString>("target");
  // The rows cover separate ways to fail: the folder or its parent is absent, the drive is known
  // but not ready or isn't known at all, the target is a file, or there is no target.
  QTest::newRow("missing folder") << QStringLiteral("C:\\NoSuch");
  QTest::newRow("missing parent") << QStringLiteral("C:\\NoSuch\\Sub");
  QTest::newRow("not-ready drive") << QStringLiteral("E:\\");
  QTest::newRow("bare not-ready drive") << QStringLiteral("E:");
  QTest::newRow("unknown drive") << QStringLiteral("Q:\\");
  QTest::newRow("a file") << QStringLiteral("C:\\Data\\file.txt");
  QTest::newRow("empty") << QString();
}

void ControlsTest::folderListFailsAndKeepsItsFolder() {
  QFETCH(QString, target);
  TempDrives drives;
  drives.makeFolder("C:\\Data\\Sub");
  drives.writeFile("C:\\Data\\file.txt", "x");
  FolderList list;
  QVERIFY(list.setPath(QStringLiteral("C:\\Data")));
  QSignalSpy spy(&list, &FolderList::changed);
  QVERIFY(!list.setPath(target));
  QCOMPARE(spy.count(), 0);
  QCOMPARE(list.path(), QStringLiteral("C:\\Data"));
  // The one subfolder is still listed, so the rows weren't cleared before the new folder turned
  // out to be unusable.
  QCOMPARE(list.listCount(), 1);
}

void ControlsTest::folderListChangeSignalOnlyOnRealChange() {
  TempDrives drives;
  drives.makeFolder("C:\\Data");
  FolderList list;
  // Connected before the first setPath(), so opening the initial folder counts as a change here.
  QSignalSpy spy(&list, &FolderList::changed);
  QVERIFY(list.setPath(QStringLiteral("C:\\Data")));
  QCOMPARE(spy.count(), 1);
  // Another spelling of the same folder succeeds but isn't a change; comparing the raw text would
  // emit a second signal.
  QVERIFY(list.setPath(QStringLiteral("c:\\data\\")));  // the same folder
  QCOMPARE(spy.count(), 1);
  QVERIFY(list.setPath(QStringLiteral("C:\\")));
  QCOMPARE(spy.count(), 2);
}

void ControlsTest::folderListRefreshRereadsTheDisk() {
  TempDrives drives;
  drives.makeFolder("C:\\Data\\One");
  FolderList list;
  QVERIFY(list.setPath(QStringLiteral("C:\\Data")));
  drives.makeFolder("C:\\Data\\Two");
  // A folder created on disk doesn't show up by itself; the list keeps what it read until
  // refresh().
  QCOMPARE(list.listCount(), 1);
  QSignalSpy spy(&list, &FolderList::changed);
  list.refresh();
  QCOMPARE(list.listCount(), 2);
  QCOMPARE(list.list(1), QStringLiteral("C:\\Data\\Two"));
  QCOMPARE(spy.count(), 0);  // the folder itself did not change
}

void ControlsTest::folderListHighlightMovesWithoutOpening() {
  TempDrives drives;
  drives.makeFolder("C:\\Data\\One");
  drives.makeFolder("C:\\Data\\Two");
  FolderList list;
  QVERIFY(list.setPath(QStringLiteral("C:\\Data")));
  QSignalSpy spy(&list, &FolderList::changed);
  list.setFocus();
  // The highlight starts at -1, the opened folder's own row, so the first key press leads to 0 and
  // the second to 1.
  QTest::keyClick(&list, Qt::Key_Down);
  QCOMPARE(list.listIndex(), 0);
  QTest::keyClick(&list, Qt::Key_Down);
  QCOMPARE(list.listIndex(), 1);
  QCOMPARE(spy.count(), 0);
  QCOMPARE(list.path(), QStringLiteral("C:\\Data"));
}

void ControlsTest::folderListKeysAndDoubleClick() {
  TempDrives drives;
  drives.makeFolder("C:\\Data\\One");
  FolderList list;
  // Shown first because the mouse events further down need rows that have been laid out.
  list.show();
  QVERIFY(list.setPath(QStringLiteral("C:\\Data")));
  QSignalSpy keys(&list, &FolderList::keyPressed);
  QTest::keyClick(&list, Qt::Key_Return);
  QTest::keyClick(&list, Qt::Key_Backspace);
  QCOMPARE(keys.count(), 2);
  // The signal carries character codes, 13 for Return and 8 for Backspace, and not Qt's key
  // constants.
  QCOMPARE(keys.at(0).at(0).toInt(), 13);
  QCOMPARE(keys.at(1).at(0).toInt(), 8);
  QCOMPARE(list.path(), QStringLiteral("C:\\Data"));  // the window's handlers act on them

  list.setListIndex(0);
  // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport and
  // not to the list.
  const QRect row = list.visualItemRect(list.currentItem());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
  QCOMPARE(list.path(), QStringLiteral("C:\\Data"));  // a click only highlights
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row.center());
  QCOMPARE(list.path(), QStringLiteral("C:\\Data\\One"));
}

// --- fonts -------------------------------------------------------------------

void ControlsTest::fontRulePassesOverMissingFace() {
  QWidget widget;
  QFont before = widget.font();
  // Starts from a family that is known to be installed, so the comparison after applying the
  // missing face has a definite value. Size and style must still change: an unknown name drops the
  // face alone.
  before.setFamilies({QFontDatabase::families().value(0)});
  widget.setFont(before);
  applyUserFont(&widget, UserFont{QStringLiteral("No Such Face 12345"), 9, true, true});
  QCOMPARE(widget.font().families(), before.families());
  QCOMPARE(widget.font().pointSize(), 9);
  QVERIFY(widget.font().bold());
  QVERIFY(widget.font().italic());
  QVERIFY(!fontFaceExists(QStringLiteral("No Such Face 12345")));
}

void ControlsTest::fontRuleAppliesInstalledFace() {
  const QStringList families = QFontDatabase::families();
  if (families.size() < 2) QSKIP("needs two installed font families");
  // Takes the second family, because a widget could already have the first one and the check would
  // then prove nothing.
  const QString face = families.at(1);
  QVERIFY(fontFaceExists(face.toUpper()));  // letter case ignored
  QWidget widget;
  applyUserFont(&widget, UserFont{face, 8, false, false});
  QCOMPARE(widget.font().families().value(0), face);
  QCOMPARE(widget.font().pointSize(), 8);
  QVERIFY(!widget.font().bold());
}

void ControlsTest::fontDialogOffersOnlyScalableFacesAndSizes8To10() {
  FontDialog dialog;
  // The child widgets are found by object name, so renaming them in the dialog breaks this test.
  auto* faces = dialog.findChild<QFontComboBox*>(QStringLiteral("faces"));
  auto* sizes = dialog.findChild<QListWidget*>(QStringLiteral("sizes"));
  QVERIFY(faces && sizes);
  QCOMPARE(faces->fontFilters(), QFontComboBox::ScalableFonts);
  QCOMPARE(sizes->count(), 3);
  QCOMPARE(sizes->item(0)->text(), QStringLiteral("8"));
  QCOMPARE(sizes->item(2)->text(), QStringLiteral("10"));

  const QString face = faces->itemText(0);
  // Size 14 isn't offered, so the preset moves to 10, the closest entry. Row 1 then stands for 9.
  dialog.preset(UserFont{face, 14, false, false});  // out of range: nearest offered
  QCOMPARE(dialog.chosen().size, 10);
  sizes->setCurrentRow(1);
  dialog.findChild<QCheckBox*>(QStringLiteral("italic"))->setChecked(true);
  const UserFont chosen = dialog.chosen();
  QCOMPARE(chosen.name, face);
  QCOMPARE(chosen.size, 9);
  QVERIFY(chosen.italic);
  QVERIFY(!chosen.bold);
}

void ControlsTest::fontDialogCancelKeepsPreset() {
  ModalAnswerer answers;
  // The answer must be queued before choose(), which blocks until the dialog is closed. Ticking
  // bold first makes the cancel meaningful: the result has to be the preset and not the dialog's
  // current state.
  answers.then([](QWidget* w) {
    w->findChild<QCheckBox*>(QStringLiteral("bold"))->setChecked(true);
    static_cast<QDialog*>(w)->reject();
  });
  // The face need not be installed, since a cancelled dialog hands back the name it was given.
  const UserFont preset{QStringLiteral("ＭＳ 明朝"), 10, false, false};
  const UserFont result = FontDialog::choose(nullptr, preset);
  QCOMPARE(result.name, preset.name);
  QCOMPARE(result.size, 10);
  QVERIFY(!result.bold);
  QVERIFY(answers.unexpected().isEmpty());
}

// --- pictures, boxes, geometry -----------------------------------------------

namespace {
// Counts the opaque pixels whose colour is closest to the given hue family.
int pixelsLike(const QImage& image, int r, int g, int b) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Leaves out the half-transparent pixels at smoothed edges, whose colour isn't reliable.
      if (c.alpha() < 200) continue;
      // Each channel may be off by up to 59, so for 210, 0, 0 a red of 151 or more passes with
      // green and blue of at most 59.
      if (std::abs(c.red() - r) < 60 && std::abs(c.green() - g) < 60 && std::abs(c.blue() - b) < 60) ++count;
    }
  }
  return count;
}
}  // namespace

void ControlsTest::picturesAreDrawnInTheirColours() {
  struct Case { Picture picture; int r, g, b; };
  const Case cases[] = {
      {Picture::ChevronDown, 0, 150, 0},       {Picture::DoubleChevronDown, 0, 150, 0},
      {Picture::Cross, 210, 0, 0},             {Picture::DoubleCross, 210, 0, 0},
      {Picture::SmallChevronUp, 0, 170, 190},  {Picture::SmallChevronRight, 0, 170, 190},
      {Picture::SmallChevronLeft, 0, 170, 190}};
  QList<QImage> images;
  for (const Case& c : cases) {
    const QImage image = drawPicture(c.picture).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    // A count above 20 shows that the shape is really drawn in its colour and not just touched by
    // it.
    QVERIFY2(pixelsLike(image, c.r, c.g, c.b) > 20, qPrintable(QString::number(int(c.picture))));
    // Small chevrons keep inside the centre a 25 x 17 button shows.
    if (c.picture >= Picture::SmallChevronUp) {
      // Any visible pixel must lie in columns 4 to 27 and rows 8 to 23, a 24 x 16 area in the
      // middle of the 32 x 32 picture.
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          if (image.pixelColor(x, y).alpha() > 0)
            QVERIFY(x >= 4 && x < 28 && y >= 8 && y < 24);
    }
    // Pictures of the same colour must differ in shape; comparing with the images gathered so far
    // covers every pair.
    for (const QImage& other : images) QVERIFY(other != image);
    images << image;
  }
  PictureButton button(Picture::Cross);
  QVERIFY(button.text().isEmpty());
}

void ControlsTest::messageBoxesHaveTitleNoIconAndTheirButtons() {
  ModalAnswerer answers;
  // The answers are used up in the order they are queued: Ok for the message, then No and Yes for
  // the two questions. They must be in place first, because each box blocks its caller.
  answers.thenButton(QMessageBox::Ok);
  answers.thenButton(QMessageBox::No);
  answers.thenButton(QMessageBox::Yes);
  WindowMessages messages;
  messages.message("このﾌｫﾙﾀﾟは現在存在していません。");
  QVERIFY(!messages.question("ﾌｧｲﾙが存在しています。上書きしてよろしいですか。"));
  QVERIFY(messages.question("ﾌｧｲﾙが存在しています。上書きしてよろしいですか。"));
  QCOMPARE(answers.texts().value(0), QStringLiteral("このﾌｫﾙﾀﾟは現在存在していません。"));
  QCOMPARE(answers.titles(), QStringList(3, QStringLiteral("Ravolk for Win32")));
  for (auto icon : answers.icons()) QCOMPARE(icon, QMessageBox::NoIcon);

  // A question's buttons read in Japanese whatever the platform's theme says.
  QStringList captions;
  answers.then([&captions](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    // Leaves just the lambda on failure; the box would then stay without a click from here.
    QVERIFY(box);
    captions << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
    box->button(QMessageBox::No)->click();
  });
  QVERIFY(!messages.question("Ravolkで使用したレジストリを削除します"));
  QCOMPARE(captions, (QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}));
  QVERIFY(answers.unexpected().isEmpty());
}

// Goes through three cases: lengths that fit whole pixels, lengths that don't, and a key set that
// covers position alone. The screen's own dpi is used for both axes, so the expected pixels hold
// on scaled screens too.
void ControlsTest::windowGeometryRoundTripsInTwips() {
  QWidget window;
  const double dpiX = window.logicalDpiX(), dpiY = window.logicalDpiY();
  setWindowRectTwips(&window, WindowRect{1500, 3000, 6000, 4500}, kMainWindowKeys);
  QCOMPARE(window.pos(), QPoint(twipsToPixels(1500, dpiX), twipsToPixels(3000, dpiY)));
  QCOMPARE(window.size(), QSize(twipsToPixels(6000, dpiX), twipsToPixels(4500, dpiY)));
  const WindowRect back = windowRectTwips(&window);
  QCOMPARE(back.left, 1500.0f);
  QCOMPARE(back.top, 3000.0f);
  QCOMPARE(back.width, 6000.0f);
  QCOMPARE(back.height, 4500.0f);
  // Lengths that fall between whole pixels come back as stored while the
  // window stays where they put it, and from its pixels once it moves.
  setWindowRectTwips(&window, WindowRect{100, 100, 5000, 5000}, kMainWindowKeys);
  // At 96 dpi, 100 twips are 6.67 pixels and the window lands on 7, which alone would read back as
  // 105. Returning the stored 100 keeps a saved position from drifting each time it is loaded and
  // saved.
  const WindowRect unmoved = windowRectTwips(&window);
  QCOMPARE(unmoved.left, 100.0f);
  QCOMPARE(unmoved.top, 100.0f);
  QCOMPARE(unmoved.width, 5000.0f);
  QCOMPARE(unmoved.height, 5000.0f);
  // Changes left and width but not top and height, to show that each length is tracked separately.
  // At 96 dpi left goes from 7 to 10 pixels and reads as 150 twips, while top still gives its
  // stored 100.
  window.move(window.pos() + QPoint(3, 0));
  window.resize(window.width() + 2, window.height());
  const WindowRect moved = windowRectTwips(&window);
  QCOMPARE(moved.left, static_cast<float>(pixelsToTwips(window.pos().x(), dpiX)));
  QCOMPARE(moved.top, 100.0f);
  QCOMPARE(moved.width, static_cast<float>(pixelsToTwips(window.width(), dpiX)));
  QCOMPARE(moved.height, 5000.0f);
  setWindowRectTwips(&window, WindowRect{1500, 3000, 6000, 4500}, kMainWindowKeys);
  // Only the stored lengths are set.
  setWindowRectTwips(&window, WindowRect{150, 150, 0, 0}, kAboutWindowKeys);
  // The zero width and height passed above are ignored, since the About window has no keys for
  // them; applying them would have shrunk the window.
  QCOMPARE(window.size(), QSize(twipsToPixels(6000, dpiX), twipsToPixels(4500, dpiY)));
  QCOMPARE(windowStateCode(&window), int16_t(0));
  setWindowStateCode(&window, 2);
  QCOMPARE(windowStateCode(&window), int16_t(2));
  // Going back to 0 shows that the state can be undone and that the code is read from the window.
  setWindowStateCode(&window, 0);
  QCOMPARE(windowStateCode(&window), int16_t(0));
}

QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
