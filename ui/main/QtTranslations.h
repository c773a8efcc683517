// Qt's own Japanese texts (standard dialogs, message-box buttons), as the
// system the program's texts are written for shows them.
#pragma once

class QCoreApplication;

namespace ravolk::ui {

// Installs "qtbase_ja" into the application, from <datadir>/qt6/translations
// beside the installed program or at its prefix, else from Qt's own folder;
// false when it is not installed (the standard texts then stay English).
bool QtTranslations_Install(QCoreApplication& application);

}  // namespace ravolk::ui
