// Qt's own Japanese texts (standard dialogs, message-box buttons), as the
// system the program's texts are written for shows them.
#pragma once

class QCoreApplication;

namespace ravolk::ui {

// Installs "qtbase_ja" from Qt's translations folder into the application;
// false when it is not installed (the standard texts then stay English).
bool QtTranslations_Install(QCoreApplication& application);

}  // namespace ravolk::ui
