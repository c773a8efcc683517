// The desktop program: the main window, with Qt's own dialogs in Japanese.
#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ProgramInfo.h"
#include "engine/basRavolk.h"
#include "platform/SettingsStore.h"
#include "ui/main/QtTranslations.h"
#include "ui/main/frmMain.h"

int main(int argc, char* argv[]) {
  // --help and --version need no display: answered before the window system starts.
  switch (ravolk::ProgramInfo_Request(std::vector<std::string>(argv + 1, argv + argc))) {
    case ravolk::InfoRequest::Help:
      std::cout << ravolk::ProgramInfo_RavolkUsage();
      return 0;
    case ravolk::InfoRequest::Version:
      std::cout << ravolk::ProgramInfo_Version("ravolk");
      return 0;
    case ravolk::InfoRequest::None:
      break;
  }

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ravolk"));

  // The standard dialogs and message-box buttons speak the program's language.
  ravolk::ui::QtTranslations_Install(application);

  // The command line reaches start-up as one text; arguments holding a blank
  // are quoted so that it splits back into the same arguments.
  std::vector<std::string> arguments;
  const QStringList args = QApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) arguments.push_back(args[i].toStdString());
  const std::string commandLine = ravolk::CommandLine_Join(arguments);

  ravolk::platform::IniSettingsStore store;
  ravolk::ui::frmMain window(store, ravolk::basRavolk::instance());
  if (!window.Form_Load(commandLine)) return 0;
  return application.exec();
}
