/*
 * Shows pages made by HelpFile in a text browser and follows their links itself. Both the contents
 * button and clicked links end in showContents or showTopic, which set current_ together with the
 * page. A file given to setHelpFile appears only at the next of these calls.
 */
#include "ui/dialogs/HelpViewer.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace ravolk::ui {

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Ravolk ヘルプ"));
  contentsButton_ = new QPushButton(QStringLiteral("目次"), this);
  browser_ = new QTextBrowser(this);
  // The browser must not load "topic:" links as documents; it only reports the click, and openLink
  // handles it.
  browser_->setOpenLinks(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contentsButton_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_);
  resize(480, 420);
  connect(contentsButton_, &QPushButton::clicked, this, [this] { showContents(); });
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { openLink(url); });
}

void HelpViewer::showContents() {
  current_ = -1;
  browser_->setHtml(QString::fromStdString(file_.contentsHtml()));
}

void HelpViewer::showTopic(int context) {
  const auto html = file_.topicHtml(context);
  if (!html) {
    showContents();
    return;
  }
  current_ = context;
  browser_->setHtml(QString::fromStdString(*html));
}

void HelpViewer::openLink(const QUrl& url) {
  const QString target = url.toString();
  if (target.startsWith(QStringLiteral("topic:"))) {
    bool ok = false;
    const int number = target.mid(6).toInt(&ok);
    // Targets that are not a number, or are neither form, leave the page as it is.
    if (ok) showTopic(number);
  } else if (target == QStringLiteral("contents")) {
    showContents();
  }
}

}  // namespace ravolk::ui
