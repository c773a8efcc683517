/*
 * Builds the about box and fills in its texts. The constructor creates and places the controls
 * with design texts, then calls Form_Load, which applies the user's font, restores the window
 * position and replaces several of those texts. The library line depends on what the shared
 * program state holds at that moment; it is not refreshed later. OK simply accepts the dialog.
 */
#include "ui/dialogs/frmAbout.h"

#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>

#include "engine/basRavolk.h"
#include "ui/controls/Panel.h"
#include "ui/controls/ProgramIcon.h"

namespace ravolk::ui {
namespace {

QLabel* makeLabel(QWidget* parent, const QString& text, const QColor& colour) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  // A changed copy has to be set back on the label; WindowText is the role a label draws its text
  // with.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

}  // namespace

frmAbout::frmAbout(QWidget* parent, const basRavolk& shared, platform::SettingsStore& store)
    : DialogWindow(parent, 14000, store, kAboutWindowKeys), shared_(shared) {
  setWindowTitle(QStringLiteral("About"));
  makeFixedSize(3375, 2175);

  pnlAbout = new Panel(this);
  placeTwips(pnlAbout, 0, 0, 3375, 2175);
  lblAboutProgName = makeLabel(pnlAbout, QStringLiteral("Ravolk for Win16"), QColor(0, 0, 255));
  placeTwips(lblAboutProgName, 120, 120, 3135, 255);
  lblAboutVersion = makeLabel(pnlAbout, QStringLiteral("Ver.1.09"), QColor(255, 0, 255));
  placeTwips(lblAboutVersion, 120, 360, 3135, 255);
  lblName = makeLabel(pnlAbout, QStringLiteral("ディレクトリ連続圧縮ﾌﾟﾛｸﾞﾗﾑ"), QColor(128, 64, 64));
  placeTwips(lblName, 120, 600, 3135, 255);
  ImageAbout = new QLabel(pnlAbout);
  ImageAbout->setPixmap(programIconPixmap());
  ImageAbout->setScaledContents(true);
  placeTwips(ImageAbout, 240, 840, 420, 420);
  lblAboutName = makeLabel(pnlAbout, QStringLiteral("作：Ravolk 開発チーム"), QColor(255, 255, 0));
  placeTwips(lblAboutName, 1080, 840, 2175, 255);
  lblVer = makeLabel(pnlAbout, QString(), QColor(64, 64, 0));
  placeTwips(lblVer, 120, 1320, 3135, 255);
  btnOk = makeButton(pnlAbout, QStringLiteral("ＯＫ"));
  placeTwips(btnOk, 120, 1680, 3135, 375);
  setEnterButton(btnOk);
  btnOk->setFocus();

  connect(btnOk, &QPushButton::clicked, this, [this] { btnOK_Click(); });
  // Must stay last: it uses the panel, the labels and the button created above.
  Form_Load();
}

// The division is by 100 with two fixed decimals, so 146 gives "1.46" and 100 gives "1.00"; under
// a locale with a decimal comma they become "1,46" and "1,00".
QString frmAbout::VerMake(int16_t version) {
  const float quotient = static_cast<float>(version) / 100.0f;
  // The pattern writes ASCII digits and sign; only the decimal point is the
  // locale's (a locale's own digits would garble the library line).
  QString text = QString::number(static_cast<double>(quotient), 'f', 2);
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  if (point >= 0) text.replace(point, 1, QLocale().decimalPoint());
  return text;
}

void frmAbout::Form_Load() {
  const UserFont font = userFont(shared_.Settings);
  for (QWidget* w : std::initializer_list<QWidget*>{this, pnlAbout, btnOk, lblName, lblAboutName,
                                                    lblAboutVersion, lblVer, lblAboutProgName})
    applyUserFont(w, font);
  restoreGeometryKeys();
  // Replaces the constructor's text, so the version shown is changed through kProgramVersion.
  lblAboutVersion->setText(QStringLiteral("Ver.") + QString::fromLatin1(kProgramVersion));
  lblAboutProgName->setText(QStringLiteral("Ravolk for Win32"));
  lblName->setText(QStringLiteral("フォルダ連続圧縮ﾌﾟﾛｸﾞﾗﾑ"));
  // Without the library the line stays blank rather than showing a meaningless version.
  if (shared_.Archiver.DllFound != 0)
    lblVer->setText(QStringLiteral("UNLHA32.DLL Ver.") + VerMake(shared_.Archiver.DllVersion));
  else
    lblVer->setText(QString());
}

void frmAbout::btnOK_Click() { accept(); }

}  // namespace ravolk::ui
