/*
 * Fills a combo box from the drive map and keeps the chosen letter in current_, apart from the
 * box's own index. A user's choice arrives through onUserChoice, one from code through setDrive;
 * both store the letter before emitting changed(), so a handler already reads the new drive.
 * Changes of index made by the code itself run with signals blocked, and a letter equal to
 * current_ emits nothing.
 */
#include "ui/controls/DriveList.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include "platform/DriveMap.h"

namespace ravolk::ui {

using platform::DriveMap;

namespace {
char upperLetter(QChar c) {
  // A character outside Latin-1 becomes 0, which indexOfLetter answers with -1, so setDrive
  // refuses it.
  const char ch = c.toLatin1();
  if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 'a' + 'A');
  return ch;
}
}  // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  reload();
  connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &DriveList::onUserChoice);
}

// The host folder's own name stands where a volume label would: "d: [USB]"
// for /media/ann/USB, "c: [/]" for the host root.
QString DriveList::labelOf(const std::string& hostRoot) {
  // "/media/ann/USB/" loses its last slash and gives "USB"; the size test keeps "/" whole.
  QString root = QString::fromStdString(hostRoot);
  while (root.size() > 1 && root.endsWith(QLatin1Char('/'))) root.chop(1);
  const qsizetype slash = root.lastIndexOf(QLatin1Char('/'));
  return slash >= 0 && root.size() > 1 ? root.mid(slash + 1) : root;
}

void DriveList::reload() {
  // Without the blocker, clearing and refilling would reach onUserChoice, which would overwrite
  // current_ and emit changed().
  const QSignalBlocker blocker(this);
  clear();
  for (const auto& drive : DriveMap::instance().drives()) {
    const QChar lower = QChar(drive.letter).toLower();
    addItem(QStringLiteral("%1: [%2]").arg(lower, labelOf(drive.hostRoot)),
            QVariant(static_cast<int>(drive.letter)));
  }
  int index = indexOfLetter(current_);
  // The old drive stays chosen if it is still listed. Otherwise the map's current drive replaces
  // it without changed(), and if that is missing too, current_ is 0 and nothing is selected.
  if (index < 0) {
    index = indexOfLetter(DriveMap::instance().currentDrive());
    current_ = index >= 0 ? static_cast<char>(itemData(index).toInt()) : 0;
  }
  setCurrentIndex(index);
}

QString DriveList::drive() const { return currentText(); }

bool DriveList::setDrive(const QString& pathOrDrive) {
  QString path = pathOrDrive;
  if (path.startsWith(QLatin1Char('/'))) {  // a host path: the drive that covers it
    path = QString::fromStdString(DriveMap::instance().normalize(path.toStdString()));
  }
  if (path.isEmpty()) return false;
  const char letter = upperLetter(path.at(0));
  const int index = indexOfLetter(letter);
  // Both tests come before any assignment, so a refusal leaves letter and selection alone.
  if (index < 0 || !DriveMap::instance().isReady(letter)) return false;
  if (letter == current_) return true;
  current_ = letter;
  selectIndexQuietly(index);
  emit changed();
  return true;
}

void DriveList::onUserChoice(int index) {
  if (index < 0) return;
  const char letter = static_cast<char>(itemData(index).toInt());
  if (letter == current_) return;
  current_ = letter;
  emit changed();
}

void DriveList::selectIndexQuietly(int index) {
  const QSignalBlocker blocker(this);
  setCurrentIndex(index);
}

int DriveList::indexOfLetter(char letter) const {
  if (letter == 0) return -1;
  return findData(QVariant(static_cast<int>(letter)));
}

void DriveList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit keyPressed(13);
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

}  // namespace ravolk::ui
