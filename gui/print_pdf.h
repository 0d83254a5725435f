// The sheets of a table printed for paper: the layout shared by the PDF
// writer and the pictures the tests look at.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

#include "ui/print.h"

namespace dp::gui {

// How the rows of a table fall on sheets of this page rectangle (device
// pixels of the painter's device).
struct SheetLayout {
  int rowsPerSheet = 1;
  int sheets = 1;
};
SheetLayout LayOutSheets(const ui::PaperTable& table, QPaintDevice& device, const QRect& page);

// Draws sheet `sheet` (1-based) of the table onto the painter's page.
void DrawSheet(QPainter& painter, const QRect& page, const ui::PaperTable& table,
               const SheetLayout& layout, int sheet);

// Sheet `sheet` as a picture of an A4 page at `dotsPerInch`, white paper.
QImage SheetPicture(const ui::PaperTable& table, int sheet, int dotsPerInch = 100);

}  // namespace dp::gui
