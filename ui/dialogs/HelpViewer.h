// The help viewer: a small non-modal window showing one page of the help
// file at a time, with links from the contents to the topics.
#pragma once

#include <QWidget>

#include "ui/dialogs/HelpFile.h"

class QTextBrowser;
class QPushButton;

namespace ravolk::ui {

class HelpViewer : public QWidget {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* parent = nullptr);

  void setHelpFile(HelpFile file) { file_ = std::move(file); }
  void showContents();
  // A number the file has no topic for shows the contents page.
  void showTopic(int context);

  // -1 while the contents page is shown.
  int currentTopic() const { return current_; }
  QTextBrowser* browser() const { return browser_; }

 private:
  void openLink(const QUrl& url);

  HelpFile file_;
  QTextBrowser* browser_;
  QPushButton* contentsButton_;
  int current_ = -1;
};

}  // namespace ravolk::ui
