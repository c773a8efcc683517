// Folders dragged from a file manager onto the batch list and the output
// pane. The drags are made as the window system makes them: the events go
// to the widget under the pointer or its nearest parent that takes drops.
#include <QApplication>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include <filesystem>

#include "tests/ui/controls/ModalAnswer.h"
#include "tests/ui/main/MainWindowSession.h"

using namespace ravolk;
using namespace ravolk::ui;
using namespace ravolk::test;

namespace {

const QString kLimitMessage = QStringLiteral("連続で実行できるファイル数は最大１０００までです。");

// Where a drag over `underPointer` is delivered.
QWidget* dropTarget(QWidget* underPointer) {
  QWidget* w = underPointer;
  while (w && !w->isWindow() && !w->acceptDrops()) w = w->parentWidget();
  return w && w->acceptDrops() ? w : nullptr;
}

std::unique_ptr<QMimeData> uriList(const QStringList& entries) {
  QList<QUrl> urls;
  for (const QString& e : entries) urls << (e.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(e) : QUrl(e));
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

struct DragResult {
  bool entered = false;      // the target took the drag while it hovered
  bool dropped = false;      // and the drop
  Qt::DropAction action = Qt::IgnoreAction;
};

// Hovers and drops `data` over `underPointer`, the file manager proposing a
// move (shift held), then lets the window handle the drop.
DragResult dragOnto(QWidget* underPointer, const QMimeData& data) {
  DragResult result;
  QWidget* target = dropTarget(underPointer);
  if (!target) return result;
  const QPoint at = target->rect().center();
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
  enter.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(target, &enter);
  result.entered = enter.isAccepted();
  if (!result.entered) return result;
  QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
  move.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
  drop.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(target, &drop);
  result.dropped = drop.isAccepted();
  result.action = drop.dropAction();
  QCoreApplication::processEvents();
  return result;
}

}  // namespace

class DropsWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void batchListTakesOnlyFoldersOnDrives();
  void batchListDropKeepsTheLimit();
  void outputPaneTakesTheFirstFolderThatCanBeShown();
  void dragsWithoutFoldersOrOntoADisabledPaneAreRefused();
};

void DropsWindowTest::batchListTakesOnlyFoldersOnDrives() {
  Session s;
  s.drives.makeFolder("C:\\Data\\Photos 97");
  s.drives.makeFolder("C:\\Data\\Music");
  s.drives.writeFile("C:\\Data\\notes.txt", "x");
  s.drives.makeFolder("D:\\Work");
  const std::string outsideDrives = s.drives.folder() + "/outside";
  std::filesystem::create_directories(outsideDrives);
  frmMain& w = s.start();
  const QString outputBefore = w.dlbDirOut->path();
  w.DirList_Add(QStringLiteral("C:\\Data\\Music"));
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Data")));
  selectRows(w.lstDirIn, {1});

  const auto data = uriList({
      QString::fromStdString(s.drives.hostPath("C:\\Data\\Photos 97")),
      QString::fromStdString(s.drives.hostPath("C:\\Data\\Music")),     // already listed
      QString::fromStdString(s.drives.hostPath("C:\\Data\\notes.txt")),  // a file
      QStringLiteral("sftp://host/home/ann/Remote"),
      QString::fromStdString(s.drives.hostPath("C:\\Data\\Gone")),
      QString::fromStdString(outsideDrives),
      QString::fromStdString(s.drives.hostPath("D:\\Work")) + QLatin1Char('/'),
  });
  QCOMPARE(dropTarget(w.ltbDirListIn->viewport()), w.ltbDirListIn->viewport());
  const DragResult r = dragOnto(w.ltbDirListIn->viewport(), *data);
  QVERIFY(r.entered && r.dropped);
  QCOMPARE(r.action, Qt::CopyAction);  // never a move, whatever the file manager offers
  QCOMPARE(texts(w.ltbDirListIn),
           (QStringList{"C:\\Data\\Music", "C:\\Data\\Photos 97", "D:\\Work"}));
  QVERIFY(w.btnOk->isEnabled() && w.mnuSave->isEnabled());
  QCOMPARE(w.lstDirIn->selectedItems().size(), 1);  // the sub-folder list is not the add buttons'
  QCOMPARE(w.dlbDirOut->path(), outputBefore);  // the output pane is not touched
}

void DropsWindowTest::batchListDropKeepsTheLimit() {
  Session s;
  for (const char* name : {"N1", "N2", "N3"}) s.drives.makeFolder(std::string("C:\\New\\") + name);
  frmMain& w = s.start();
  for (int i = 0; i < 999; ++i) w.DirList_Add(QStringLiteral("C:\\Old%1").arg(i));
  QStringList dragged;
  for (const char* name : {"N1", "N2", "N3"}) {
    dragged << QString::fromStdString(s.drives.hostPath(std::string("C:\\New\\") + name));
  }
  ModalAnswerer answers;
  answers.thenButton(QMessageBox::Ok);
  const DragResult r = dragOnto(w.ltbDirListIn->viewport(), *uriList(dragged));
  QVERIFY(r.dropped);
  QTRY_COMPARE(answers.texts(), QStringList{kLimitMessage});
  QVERIFY(answers.unexpected().isEmpty());
  QCOMPARE(w.ltbDirListIn->count(), 1000);
  QCOMPARE(w.ltbDirListIn->item(999)->text(), QStringLiteral("C:\\New\\N1"));
}

void DropsWindowTest::outputPaneTakesTheFirstFolderThatCanBeShown() {
  Session s;
  s.drives.makeFolder("D:\\Arc\\Old");
  s.drives.writeFile("D:\\Arc\\list.txt", "x");
  const std::string outsideDrives = s.drives.folder() + "/outside";
  std::filesystem::create_directories(outsideDrives);
  frmMain& w = s.start();
  QVERIFY(w.dlbDriveOut->driveLetter() != 'D');

  // Anywhere over the pane: the folder list, the path field, the run log.
  for (QWidget* over : {w.dlbDirOut->viewport(), static_cast<QWidget*>(w.txbDirOutPath), w.lstExec->viewport()}) {
    QCOMPARE(dropTarget(over), static_cast<QWidget*>(w.pnlMainRight));
  }
  const auto data = uriList({QString::fromStdString(s.drives.hostPath("D:\\Arc\\list.txt")),
                             QString::fromStdString(outsideDrives),
                             QString::fromStdString(s.drives.hostPath("D:\\Arc\\Old"))});
  const DragResult r = dragOnto(w.txbDirOutPath, *data);
  QVERIFY(r.dropped);
  QCOMPARE(r.action, Qt::CopyAction);
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\Arc\\Old"));
  QCOMPARE(w.dlbDriveOut->driveLetter(), 'D');
  QCOMPARE(w.txbDirOutPath->text(), QStringLiteral("D:\\Arc\\Old\\"));
  QCOMPARE(w.ltbDirListIn->count(), 0);

  // Nothing that can be shown: the pane stays where it was.
  dragOnto(w.dlbDirOut->viewport(), *uriList({QString::fromStdString(outsideDrives)}));
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\Arc\\Old"));
  QCOMPARE(w.dlbDriveOut->driveLetter(), 'D');
}

void DropsWindowTest::dragsWithoutFoldersOrOntoADisabledPaneAreRefused() {
  Session s;
  s.drives.makeFolder("C:\\Data\\Photos");
  s.drives.writeFile("C:\\Data\\notes.txt", "x");
  frmMain& w = s.start();
  const QString outputBefore = w.dlbDirOut->path();
  const QString photos = QString::fromStdString(s.drives.hostPath("C:\\Data\\Photos"));

  const auto noFolder = uriList({QString::fromStdString(s.drives.hostPath("C:\\Data\\notes.txt")),
                                 QStringLiteral("https://example.org/Photos")});
  QVERIFY(!dragOnto(w.ltbDirListIn->viewport(), *noFolder).entered);
  QVERIFY(!dragOnto(w.dlbDirOut->viewport(), *noFolder).entered);
  auto plainText = std::make_unique<QMimeData>();
  plainText->setText(photos);
  QVERIFY(!dragOnto(w.ltbDirListIn->viewport(), *plainText).entered);

  // A run disables both panes: the batch list and the output folder stay.
  w.pnlMainLeft->setEnabled(false);
  w.pnlMainRight->setEnabled(false);
  QVERIFY(!dragOnto(w.ltbDirListIn->viewport(), *uriList({photos})).entered);
  QVERIFY(!dragOnto(w.dlbDirOut->viewport(), *uriList({photos})).entered);
  QCOMPARE(w.ltbDirListIn->count(), 0);
  QCOMPARE(w.dlbDirOut->path(), outputBefore);
}

QTEST_MAIN(DropsWindowTest)
#include "DropsWindowTest.moc"
