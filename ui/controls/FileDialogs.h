// The common file dialogs: open and save, with filters written the way the
// program's dialogs describe them ("RavolkFile(*.RVK)|*.RVK"), a default
// extension, no overwrite question (the writers ask it), and no need for the
// file to exist. Names cross in the program's path form (drive letters).
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace ravolk::ui {

// "desc|pattern|desc|pattern" -> Qt name filters that show each description
// as it stands; "*.*" matches every name, as it does on the system the
// patterns come from.
QStringList nameFiltersFromPairs(const QString& pairs);

struct FileDialogOptions {
  QString filter;         // "desc|pattern|..."
  QString defaultSuffix;  // "RVK": appended to a name without an extension
  QString presetName;     // program path, or empty
};

// Shows the dialog modally; the chosen name in program form ("C:\x\y.RVK",
// or the host path when no drive covers it), empty when cancelled.
QString FileDialog_Open(QWidget* parent, const FileDialogOptions& options);
QString FileDialog_Save(QWidget* parent, const FileDialogOptions& options);

}  // namespace ravolk::ui
