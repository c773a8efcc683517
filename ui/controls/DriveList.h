// A drive list: offers the drive map's drives and names its drive by letter.
//
// Choosing a drive, by the user or from code, emits changed() only when the
// drive really changes. The user may pick a drive that is not ready (the
// change handler then puts the list back); assigning one from code fails and
// leaves the list as it was.
#pragma once

#include <QComboBox>

namespace ravolk::ui {

class DriveList : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveList(QWidget* parent = nullptr);

  // Re-reads the drive map (after its drives changed).
  void reload();

  char driveLetter() const { return current_; }  // upper case; 0 when none
  QString drive() const;                          // "d: [USB]"
  static QString labelOf(const std::string& hostRoot);

  // Takes the drive letter at the start of `pathOrDrive` ("D:\ARC", "d:",
  // "d: [...]"), or the drive that covers a host path. False for an unknown
  // or not-ready drive: nothing changes.
  bool setDrive(const QString& pathOrDrive);

 signals:
  void changed();
  // Enter (13); other keys keep the list's own behaviour.
  void keyPressed(int keyAscii);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void onUserChoice(int index);
  void selectIndexQuietly(int index);
  int indexOfLetter(char letter) const;

  char current_ = 0;
};

}  // namespace ravolk::ui
