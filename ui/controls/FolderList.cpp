#include "ui/controls/FolderList.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>

#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"

namespace ravolk::ui {

using platform::DriveMap;

namespace {

const QChar kBackslash = QLatin1Char('\\');
// Long enough to take a burst of changes (a program making a tree) in one
// re-read, short enough that a new folder shows at once.
constexpr int kRelistDelayMs = 150;
// When the system will not watch one more folder (its watches are used up).
constexpr int kPollIntervalMs = 1000;
const QString kIndentUnit = QStringLiteral("  ");  // one level of the tree

bool hasDriveLetter(const QString& s) {
  return s.size() >= 2 && s.at(1) == QLatin1Char(':') && s.at(0).isLetter() &&
         s.at(0).unicode() < 128;
}

QString join(const QString& folder, const QString& name) {
  return folder.endsWith(kBackslash) ? folder + name : folder + kBackslash + name;
}

// Turns any accepted spelling into "X:\a\b" (not yet checked against the disk).
QString absoluteForm(const QString& folder) {
  auto& drives = DriveMap::instance();
  QString s = folder;
  if (s.startsWith(QLatin1Char('/'))) {
    s = QString::fromStdString(drives.normalize(s.toStdString()));
    if (!hasDriveLetter(s)) return {};
  }
  if (s.isEmpty()) return {};
  if (!hasDriveLetter(s)) {
    const QString current = QString::fromStdString(drives.currentDirectory());
    if (current.isEmpty()) return {};
    if (s.startsWith(kBackslash)) return current.left(2) + s;
    return join(current, s);
  }
  const char letter = static_cast<char>(s.at(0).toUpper().toLatin1());
  if (s.size() == 2 || s.at(2) != kBackslash) {
    const QString current = QString::fromStdString(drives.currentDirectoryOf(letter));
    if (current.isEmpty()) return {};
    return s.size() == 2 ? current : join(current, s.mid(2));
  }
  return s;
}

}  // namespace

// The order of the sub-folders: as a user expects, names that differ only in
// letter case in a fixed order.
static bool listedBefore(const QString& a, const QString& b) {
  const int order = compareFolderNames(a, b);
  return order != 0 ? order < 0 : a < b;
}

// Runs of digits compare by value ("a2" before "a10"), other text without
// letter case by the program's folding rule.
int compareFolderNames(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a.at(i).isDigit() && b.at(j).isDigit()) {
      qsizetype ei = i, ej = j;
      while (ei < a.size() && a.at(ei).isDigit()) ++ei;
      while (ej < b.size() && b.at(ej).isDigit()) ++ej;
      // Compare by value without converting: strip leading zeros, then
      // the longer run is the bigger number.
      qsizetype si = i, sj = j;
      while (si + 1 < ei && a.at(si) == QLatin1Char('0')) ++si;
      while (sj + 1 < ej && b.at(sj) == QLatin1Char('0')) ++sj;
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      const int digits = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
      if (digits != 0) return digits < 0 ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    const char32_t ca = platform::foldCase(char32_t{a.at(i).unicode()});
    const char32_t cb = platform::foldCase(char32_t{b.at(j).unicode()});
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

QString canonicalFolderPath(const QString& folder) {
  const QString absolute = absoluteForm(folder);
  if (absolute.isEmpty()) return {};
  const char letter = static_cast<char>(absolute.at(0).toUpper().toLatin1());
  if (!DriveMap::instance().hasDrive(letter)) return {};

  QStringList components;
  for (const QString& part : absolute.mid(3).split(kBackslash, Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (!components.isEmpty()) components.removeLast();
      continue;
    }
    components.append(part);
  }

  QString result = QString(QLatin1Char(letter)) + QStringLiteral(":\\");
  for (const QString& part : components) {
    const auto stored = platform::findEntryName(join(result, part).toStdString());
    if (!stored) return {};
    result = join(result, QString::fromStdString(*stored));
  }
  return result;
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemDoubleClicked, this, [this] { openEntry(listIndex()); });
  relist_.setSingleShot(true);
  relist_.setInterval(kRelistDelayMs);
  // A burst of changes is not allowed to postpone the re-read indefinitely.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    if (!relist_.isActive()) relist_.start();
  });
  connect(&relist_, &QTimer::timeout, this, &FolderList::refresh);
  poll_.setInterval(kPollIntervalMs);
  connect(&poll_, &QTimer::timeout, this, &FolderList::refresh);
}

bool FolderList::setPath(const QString& folder) {
  const QString canonical = canonicalFolderPath(folder);
  if (canonical.isEmpty()) return false;
  const char letter = static_cast<char>(canonical.at(0).toLatin1());
  if (!DriveMap::instance().isReady(letter)) return false;
  bool readable = false;
  std::vector<QString> names = readSubFolderNames(canonical, &readable);
  if (!readable) return false;
  if (canonical == path_) return true;

  path_ = canonical;
  ancestors_.clear();
  QString prefix = path_.left(3);
  const QStringList parts = path_.mid(3).split(kBackslash, Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    ancestors_.push_back(prefix);
    prefix = join(prefix, part);
  }
  subFolders_.clear();
  for (const QString& name : names) subFolders_.push_back(join(path_, name));
  rebuild();
  watchShownFolder();
  emit changed();
  return true;
}

// A folder that cannot be read (it vanished) shows no sub-folders.
void FolderList::refresh() {
  if (path_.isEmpty()) return;
  bool readable = false;
  const std::vector<QString> names = readSubFolderNames(path_, &readable);
  const bool differs = updateSubFolders(names);
  watchShownFolder();
  if (differs) emit subFoldersChanged();
}

// Removes the rows of vanished sub-folders and inserts the new ones in their
// places, so that the rows the user sees, the highlight among them, stay put.
bool FolderList::updateSubFolders(const std::vector<QString>& names) {
  std::vector<QString> fresh;
  fresh.reserve(names.size());
  for (const QString& name : names) fresh.push_back(join(path_, name));
  if (fresh == subFolders_) return false;

  const auto nameOf = [](const QString& path) { return path.section(kBackslash, -1); };
  int row = static_cast<int>(ancestors_.size()) + 1;  // the first sub-folder's row
  size_t i = 0, j = 0;
  while (i < subFolders_.size() || j < fresh.size()) {
    const bool oldGone = j == fresh.size() ||
                         (i < subFolders_.size() && listedBefore(nameOf(subFolders_[i]), nameOf(fresh[j])));
    const bool freshNew = !oldGone && (i == subFolders_.size() || subFolders_[i] != fresh[j]);
    if (oldGone) {
      delete takeItem(row);
      ++i;
    } else if (freshNew) {
      insertItem(row++, subFolderItem(fresh[j++]));
    } else {
      ++i;
      ++j;
      ++row;
    }
  }
  subFolders_ = std::move(fresh);
  // A highlighted row that vanished passes the highlight to its neighbour.
  if (currentRow() < 0) setCurrentRow(static_cast<int>(ancestors_.size()));
  else if (!currentItem()->isSelected()) currentItem()->setSelected(true);
  return true;
}

// The folder shown, or while it is missing the nearest ancestor that
// exists, so that its return is noticed too.
void FolderList::watchShownFolder() {
  QString target;
  if (const auto host = DriveMap::instance().toHost(path_.toStdString())) {
    target = QString::fromStdString(*host);
    while (!QFileInfo(target).isDir() && target != QLatin1String("/")) target = QFileInfo(target).path();
  }
  const QStringList watched = watcher_.directories();
  if (!watched.isEmpty() && watched == QStringList{target}) return;
  if (!watched.isEmpty()) watcher_.removePaths(watched);
  const bool watching = !target.isEmpty() && watcher_.addPath(target);
  if (watching) poll_.stop();
  else if (!poll_.isActive()) poll_.start();
}

QString FolderList::list(int index) const {
  if (path_.isEmpty()) return {};
  if (index >= 0) {
    return index < listCount() ? subFolders_[static_cast<size_t>(index)] : QString();
  }
  if (index == -1) return path_;
  const int fromTop = index - topIndex();
  if (fromTop < 0) return {};
  return ancestors_[static_cast<size_t>(fromTop)];
}

int FolderList::listIndex() const {
  const int row = currentRow();
  if (row < 0) return -1;
  return row + topIndex();
}

void FolderList::setListIndex(int index) {
  if (index < topIndex() || index >= listCount()) return;
  setCurrentRow(index - topIndex());
}

bool FolderList::openEntry(int index) {
  const QString target = list(index);
  if (target.isEmpty()) return false;
  return setPath(target);
}

void FolderList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit keyPressed(13);
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Backspace) {
    emit keyPressed(8);
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void FolderList::rebuild() {
  clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  int depth = 0;
  for (const QString& ancestor : ancestors_) {
    const QString name = depth == 0 ? ancestor : ancestor.section(kBackslash, -1);
    addItem(new QListWidgetItem(open, kIndentUnit.repeated(depth) + name));
    ++depth;
  }
  const QString ownName = depth == 0 ? path_ : path_.section(kBackslash, -1);
  addItem(new QListWidgetItem(open, kIndentUnit.repeated(depth) + ownName));
  for (const QString& sub : subFolders_) addItem(subFolderItem(sub));
  setCurrentRow(static_cast<int>(ancestors_.size()));
}

QListWidgetItem* FolderList::subFolderItem(const QString& subFolder) const {
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  const QString indent = kIndentUnit.repeated(static_cast<int>(ancestors_.size()) + 1);
  return new QListWidgetItem(closed, indent + subFolder.section(kBackslash, -1));
}

std::vector<QString> FolderList::readSubFolderNames(const QString& windowsPath, bool* ok) {
  *ok = false;
  const auto host = DriveMap::instance().toHost(windowsPath.toStdString());
  if (!host) return {};
  QDir dir(QString::fromStdString(*host));
  if (!dir.exists() || !dir.isReadable()) return {};
  *ok = true;
  QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
  // A backslash is a separator in the program's paths: such a name cannot be named.
  names.removeIf([](const QString& name) { return name.contains(kBackslash); });
  std::sort(names.begin(), names.end(), listedBefore);
  return {names.begin(), names.end()};
}

}  // namespace ravolk::ui
