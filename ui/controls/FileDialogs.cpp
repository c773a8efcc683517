/*
 * Runs Qt's own file dialog for opening and saving, translating between the drive map's
 * Windows-style paths and host paths. Both entry points share runDialog and differ only in accept
 * mode. It starts in the map's current directory, lets a preset name override that, and turns the
 * chosen file back into a Windows path. An empty string means that nothing was chosen.
 */
#include "ui/controls/FileDialogs.h"

#include <QDir>
#include <QFileInfo>

#include "platform/DriveMap.h"

namespace ravolk::ui {

using platform::DriveMap;

QStringList nameFiltersFromPairs(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  // "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log)" and "All (*)". A last part without a
  // partner is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString p = pattern.trimmed();
      // Qt would take "*.*" literally and hide names without a dot.
      patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    // The details in the last parentheses are hidden (HideNameFilterDetails),
    // so the user reads the description exactly as written.
    filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
  }
  return filters;
}

namespace {

QString runDialog(QWidget* parent, const FileDialogOptions& options, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  // The dialog does not ask before an existing file is chosen, so a caller that wants a
  // confirmation must ask for it. AnyFile also lets a name through that does not exist yet, even
  // when opening.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(nameFiltersFromPairs(options.filter));
  dialog.setDefaultSuffix(options.defaultSuffix);

  auto& drives = DriveMap::instance();
  const QString current = QString::fromStdString(
      drives.toHost(drives.currentDirectory()).value_or(QDir::currentPath().toStdString()));
  dialog.setDirectory(current);
  if (!options.presetName.isEmpty()) {
    const auto host = drives.toHost(drives.normalize(options.presetName.toStdString()));
    if (host) {
      const QFileInfo info(QString::fromStdString(*host));
      // If the preset's folder is missing, the dialog stays in the current directory but still
      // offers the file name.
      if (info.dir().exists()) dialog.setDirectory(info.dir());
      dialog.selectFile(info.fileName());
    } else {
      dialog.selectFile(options.presetName);
    }
  }

  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) return {};
  const QString host = QDir::cleanPath(files.first());
  const auto windows = drives.toWindows(host.toStdString());
  // A file that no drive covers is returned as its host path, so callers must accept both forms.
  return windows ? QString::fromStdString(*windows) : host;
}

}  // namespace

QString FileDialog_Open(QWidget* parent, const FileDialogOptions& options) {
  return runDialog(parent, options, QFileDialog::AcceptOpen);
}

QString FileDialog_Save(QWidget* parent, const FileDialogOptions& options) {
  return runDialog(parent, options, QFileDialog::AcceptSave);
}

}  // namespace ravolk::ui
