#include "ui/main/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/InstallLayout.h"

namespace ravolk::ui {

bool QtTranslations_Install(QCoreApplication& application) {
  // Beside an installed program first (a moved prefix), then where Qt has them.
  QStringList folders;
  for (const std::string& folder :
       platform::installedPartFolders(platform::InstalledPart::QtTranslations))
    folders << QString::fromStdString(folder);
  folders << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(&application);
  for (const QString& folder : folders)
    if (translator->load(QStringLiteral("qtbase_ja"), folder))
      return QCoreApplication::installTranslator(translator);
  delete translator;
  return false;
}

}  // namespace ravolk::ui
