#include "ui/Icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace zlv::ui {
namespace {

// A green rounded tile with a white "Z".
QPixmap DrawAppIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2e, 0x7d, 0x32));
  const qreal radius = size / 5.0;
  painter.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);
  QFont font;
  font.setBold(true);
  font.setPixelSize(size * 3 / 4);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("Z"));
  return pixmap;
}

}  // namespace

QIcon AppIcon() {
  static const QIcon icon = [] {
    QIcon result;
    for (int size : {16, 24, 32, 48, 64}) result.addPixmap(DrawAppIcon(size));
    return result;
  }();
  return icon;
}

}  // namespace zlv::ui
