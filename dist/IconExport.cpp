// Writes the program's icon for installing, from the drawing the window uses:
//   ravolk-icons FOLDER NAME SIZE...
// gives FOLDER/scalable/apps/NAME.svg and FOLDER/<SIZE>x<SIZE>/apps/NAME.png.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>

#include "ui/controls/ProgramIcon.h"

namespace {

// The result of mkpath is not looked at, because a folder that could not be made shows up when the
// file fails to open. A short write counts as failure, and the flush brings out errors still held
// in the buffer.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes) == bytes.size() && file.flush();
}

bool writePng(const QString& path, int size) {
  QDir().mkpath(QFileInfo(path).path());
  // A new QImage holds undefined pixels, so it is cleared before the icon is painted over it.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  ravolk::ui::paintProgramIcon(painter, size);
  // The painter has to let go of the image before it is saved.
  painter.end();
  return image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: ravolk-icons FOLDER NAME SIZE...\n", stderr);
    return 64;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  if (!writeFile(folder + "/scalable/apps/" + name + ".svg", ravolk::ui::programIconSvg())) {
    std::fprintf(stderr, "ravolk-icons: cannot write the SVG icon in %s\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    // Text that is no number becomes 0, which the check below turns away before anything is
    // written. A size of 48 fills both places, giving /48x48/apps/.
    const int size = QString::fromLatin1(argv[i]).toInt();
    const QString path = folder + QStringLiteral("/%1x%1/apps/").arg(size) + name + ".png";
    if (size <= 0 || !writePng(path, size)) {
      std::fprintf(stderr, "ravolk-icons: cannot write the %s-pixel icon\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
