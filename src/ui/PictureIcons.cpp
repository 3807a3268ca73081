/*
 * Draws the copy, paste and calendar icons at run time, each as a 16 by 16 picture. Drawn gives
 * every drawing routine the same painter, once at 1x and once at 2x, and collects both pixmaps in
 * one icon. Sheet draws a ruled page that the copy and paste icons share.
 */
#include "ui/PictureIcons.h"

#include <QPainter>
#include <QPixmap>
#include <functional>

namespace zlv::ui {
namespace {

// Draws at 16 x 16 logical pixels, and twice as large for dense screens.
QIcon Drawn(const std::function<void(QPainter&)>& draw) {
  QIcon icon;
  // The icon gets a 16-pixel and a 32-pixel pixmap, and QIcon picks the nearer size when it is
  // painted.
  for (const int scale : {1, 2}) {
    QPixmap pixmap(16 * scale, 16 * scale);
    // The pixmap starts transparent, so only the drawn shapes show.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The painter's scale lets every drawing use 16-pixel coordinates at both sizes.
    painter.scale(scale, scale);
    draw(painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// A sheet of paper with lines of text.
void Sheet(QPainter& painter, const QRect& rect) {
  painter.setPen(QColor(60, 60, 60));
  painter.setBrush(Qt::white);
  painter.drawRect(rect);
  painter.setPen(QColor(110, 140, 190));
  // The ruled lines start 3 pixels below the top and are 2 apart. For the sheet at (1,1) with
  // height 10, the bottom is 10, so the lines fall at y = 4, 6 and 8.
  for (int y = rect.top() + 3; y < rect.bottom() - 1; y += 2) {
    painter.drawLine(rect.left() + 2, y, rect.right() - 2, y);
  }
}

}  // namespace

QIcon CopyIcon() {
  return Drawn([](QPainter& painter) {
    // The second sheet is drawn later and covers part of the first, which gives the overlap.
    Sheet(painter, QRect(1, 1, 9, 10));
    Sheet(painter, QRect(5, 4, 9, 11));
  });
}

QIcon PasteIcon() {
  return Drawn([](QPainter& painter) {
    painter.setPen(QColor(90, 60, 20));
    painter.setBrush(QColor(196, 150, 80));
    painter.drawRect(1, 2, 11, 13);
    painter.setBrush(QColor(150, 150, 150));
    painter.drawRect(4, 0, 5, 3);
    Sheet(painter, QRect(6, 6, 9, 9));
  });
}

QIcon CalendarIcon() {
  return Drawn([](QPainter& painter) {
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 2, 13, 12);
    painter.setBrush(QColor(200, 40, 40));
    painter.drawRect(1, 2, 13, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    // The grid of dots is 3 rows of 4, below the red strip.
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 4; ++column)
        painter.drawRect(3 + column * 3, 7 + row * 2, 1, 1);
    }
  });
}

}  // namespace zlv::ui
