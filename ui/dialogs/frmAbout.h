// The about box: program name, version, description, author and the
// archiver library's version.
#pragma once

#include <cstdint>

#include "ui/dialogs/DialogWindow.h"

class QLabel;
class QPushButton;

namespace ravolk {
struct basRavolk;
}

namespace ravolk::ui {

class Panel;

class frmAbout : public DialogWindow {
  Q_OBJECT
 public:
  frmAbout(QWidget* parent, const basRavolk& shared, platform::SettingsStore& store);

  // The library's version number as text: 146 -> "1.46".
  static QString VerMake(int16_t version);

  Panel* pnlAbout;
  QLabel* lblAboutProgName;
  QLabel* lblAboutVersion;
  QLabel* lblName;
  QLabel* ImageAbout;
  QLabel* lblAboutName;
  QLabel* lblVer;
  QPushButton* btnOk;

 private:
  void Form_Load();
  void btnOK_Click();

  const basRavolk& shared_;
};

// The program's version, shown as "Ver." followed by it.
inline constexpr const char* kProgramVersion = "1.09";

}  // namespace ravolk::ui
