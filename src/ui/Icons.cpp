/*
 * Draws the program's icons at run time with QPainter rather than loading image files. AppIcon
 * builds its multi-size icon once and keeps it in a function-local static, while RecordIcon draws
 * fresh pixmaps on every call. Each size is drawn on its own, so QIcon can pick the closest pixmap
 * for any size asked for.
 */
#include "ui/Icons.h"

#include <QFont>
#include <QPainter>
#include <QPen>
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
  // Corner radius grows with the tile: 3.2 at 16 pixels and 12.8 at 64.
  const qreal radius = size / 5.0;
  painter.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);
  QFont font;
  font.setBold(true);
  // The glyph is three quarters of the tile: 12 pixels at 16 and 48 at 64.
  font.setPixelSize(size * 3 / 4);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("Z"));
  return pixmap;
}

// A sheet of paper with a mark: a green plus, an orange pencil or a red cross.
QPixmap DrawRecordPicture(RecordPicture picture, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Everything below is drawn on a 16x16 grid scaled to the size; at 32 pixels, one unit is two
  // pixels.
  painter.scale(size / 16.0, size / 16.0);
  painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
  painter.setBrush(Qt::white);
  // The half-unit coordinates centre the 1-wide lines on pixels at 16 pixels, so those lines stay
  // sharp.
  painter.drawRect(QRectF(2.5, 0.5, 9, 13));
  painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
  for (qreal y : {3.5, 5.5, 7.5}) painter.drawLine(QPointF(4.5, y), QPointF(9.5, y));
  switch (picture) {
    case RecordPicture::Add:
      painter.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 2.5, Qt::SolidLine, Qt::FlatCap));
      // The mark overlaps the sheet's lower right corner and reaches the grid's bottom edge.
      painter.drawLine(QPointF(11.5, 8), QPointF(11.5, 16));
      painter.drawLine(QPointF(7.5, 12), QPointF(15.5, 12));
      break;
    case RecordPicture::Edit:
      painter.setPen(QPen(QColor(0xe6, 0x8a, 0x00), 3, Qt::SolidLine, Qt::FlatCap));
      painter.drawLine(QPointF(7.5, 14.5), QPointF(15, 7));
      painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
      painter.drawLine(QPointF(6, 16), QPointF(7.5, 14.5));
      break;
    case RecordPicture::Delete:
      painter.setPen(QPen(QColor(0xc6, 0x28, 0x28), 2.5, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(8.5, 8.5), QPointF(14.5, 14.5));
      painter.drawLine(QPointF(14.5, 8.5), QPointF(8.5, 14.5));
      break;
  }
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

namespace zlv::ui {

QIcon RecordIcon(RecordPicture picture) {
  QIcon icon;
  // Four sizes, one fewer than the application icon, all redrawn on every call.
  for (int size : {16, 24, 32, 48}) icon.addPixmap(DrawRecordPicture(picture, size));
  return icon;
}

}  // namespace zlv::ui
