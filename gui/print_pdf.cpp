// Printing of tables: an A4 PDF, upright, each sheet with the title, the
// lines under it, the column headings, its rows in a ruled table and its
// number at the foot. The front-end's font, which holds the Traditional
// Chinese characters of the captions and the stored texts.
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/print_pdf.h"
#include "gui/qt_app.h"

namespace dp::gui {

namespace {

constexpr int kTitlePoints = 16;
constexpr int kTextPoints = 10;
constexpr double kRowSpacing = 1.7;   // row height in text heights
constexpr double kCellPadding = 0.4;  // in text heights, each side

QString Q(const std::string& s) { return QString::fromStdString(s); }

QFont Font(int points, bool bold, QPaintDevice& device) {
  QFont f(UiFontFamily());
  f.setPointSizeF(points);
  f.setBold(bold);
  // Point sizes in the device's own resolution (a 300 dpi PDF, a picture).
  return QFont(f, &device);
}

// Font sizes depend on the device's resolution, so a set belongs to the device it was built for.
// Measuring and drawing each build their own set and agree only when given the same device.
struct Fonts {
  QFont title, text, heading;
  explicit Fonts(QPaintDevice& d)
      : title(Font(kTitlePoints, true, d)),
        text(Font(kTextPoints, false, d)),
        heading(Font(kTextPoints, true, d)) {}
};

// Measured on the bold heading font and used for headings and rows alike, so one height serves the
// whole table. A font height of 40 gives rows of 68.
int RowHeight(const Fonts& f, QPaintDevice& d) {
  return static_cast<int>(QFontMetrics(f.heading, &d).height() * kRowSpacing);
}

// Height of the title and the lines under it, with a gap before the table.
int TopBlock(const ui::PaperTable& t, const Fonts& f, QPaintDevice& d) {
  // Must match how DrawSheet moves down the page: the title, one line for each subtitle, then one
  // empty line. With a title of 60, two subtitles and lines of 40 that is 180.
  const int line = QFontMetrics(f.text, &d).height();
  return QFontMetrics(f.title, &d).height() + static_cast<int>(t.subtitle.size()) * line + line;
}

// Two lines are set aside though the sheet number fills one, which leaves about a line between
// table and number.
int FootBlock(const Fonts& f, QPaintDevice& d) { return QFontMetrics(f.text, &d).height() * 2; }

// Column widths in proportion to their widest text, filling the page.
std::vector<int> ColumnWidths(const ui::PaperTable& t, const Fonts& f, QPaintDevice& d,
                              int pageWidth) {
  const size_t n = t.columns.size();
  std::vector<double> want(n, 0);
  const QFontMetrics text(f.text, &d), heading(f.heading, &d);
  const double pad = 2 * kCellPadding * text.height();
  // Takes in the rows of the whole table, not of one sheet, so the columns stand at the same
  // places on every sheet.
  for (size_t c = 0; c < n; ++c) {
    want[c] = heading.horizontalAdvance(Q(t.columns[c])) + pad;
    for (const auto& row : t.rows)
      if (c < row.size()) want[c] = std::max(want[c], text.horizontalAdvance(Q(row[c])) + pad);
  }
  double total = 0;
  for (double w : want) total += w;
  std::vector<int> widths(n, 0);
  // Wants of 100 and 300 on a page 1000 wide become 250 and 750; wants wider than the page shrink
  // in the same way. Fractions are cut off, so the sum does not pass the page width. Without
  // columns the loop does not run, and the division by n is not reached.
  for (size_t c = 0; c < n; ++c)
    widths[c] =
        total > 0 ? static_cast<int>(want[c] / total * pageWidth) : pageWidth / static_cast<int>(n);
  return widths;
}

bool Numeric(const std::string& s) {
  // Texts such as "12.5 %" or "-3" count as numbers; a lone "-" does not, as DrawSheet centres it.
  return !s.empty() && s.find_first_not_of("0123456789.-+% ") == std::string::npos && s != "-";
}

bool PrintPdf(const ui::PaperTable& table, const std::string& path, int& sheets,
              std::string& error) {
  // Qt needs an application object before fonts can be used, so this comes first.
  EnsureApplication(/*offscreen=*/true);
  QPdfWriter pdf(Q(path));
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
  // Set before the painter begins and anything is measured, since the viewport and the font
  // metrics are in units of this resolution.
  pdf.setResolution(300);
  pdf.setTitle(Q(table.title));
  pdf.setCreator("dyeprep");
  // Declared after the writer, so on an early return it is destroyed before the device it paints
  // on.
  QPainter painter;
  if (!painter.begin(&pdf)) {
    error = "cannot write " + path;
    return false;
  }
  const QRect page = painter.viewport();
  const SheetLayout layout = LayOutSheets(table, pdf, page);
  for (int s = 1; s <= layout.sheets; ++s) {
    // The writer begins with a page already open, so a new one is asked for only from the second
    // sheet on.
    if (s > 1 && !pdf.newPage()) {
      error = "cannot add sheet " + std::to_string(s) + " to " + path;
      painter.end();
      return false;
    }
    DrawSheet(painter, page, table, layout, s);
  }
  if (!painter.end()) {
    error = "cannot finish " + path;
    return false;
  }
  // Set only once the document is finished; after a failure the caller's count is unchanged.
  sheets = layout.sheets;
  return true;
}

}  // namespace

SheetLayout LayOutSheets(const ui::PaperTable& table, QPaintDevice& device, const QRect& page) {
  const Fonts f(device);
  // At least 1, as it divides below.
  const int row = std::max(1, RowHeight(f, device));
  const int room =
      page.height() - TopBlock(table, f, device) - FootBlock(f, device) - row;  // less the headings
  SheetLayout l;
  // Even when the room is less than a row, each sheet takes one, so the sheet count stays finite.
  l.rowsPerSheet = std::max(1, room / row);
  const int rows = static_cast<int>(table.rows.size());
  // Rounds up: 45 rows at 20 a sheet give (45 + 19) / 20 = 3 sheets. An empty table still gets one
  // sheet with its headings.
  l.sheets = std::max(1, (rows + l.rowsPerSheet - 1) / l.rowsPerSheet);
  return l;
}

// The layout must come from LayOutSheets with the same table, device and page, or the rows will
// not match the room. Sheets count from 1.
void DrawSheet(QPainter& p, const QRect& page, const ui::PaperTable& table,
               const SheetLayout& layout, int sheet) {
  QPaintDevice& d = *p.device();
  const Fonts f(d);
  const QFontMetrics text(f.text, &d);
  const int line = text.height();
  const int pad = static_cast<int>(kCellPadding * line);
  int y = page.top();
  p.setPen(Qt::black);
  // Title and the lines under it.
  p.setFont(f.title);
  const int titleHeight = QFontMetrics(f.title, &d).height();
  p.drawText(QRect(page.left(), y, page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
             Q(table.title));
  y += titleHeight;
  p.setFont(f.text);
  for (const std::string& s : table.subtitle) {
    p.drawText(QRect(page.left(), y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, Q(s));
    y += line;
  }
  y += line;
  // The table: headings on a light grey, then the sheet's rows, ruled.
  const std::vector<int> widths = ColumnWidths(table, f, d, page.width() - 1);
  // The sum of the cut-off widths can be a little less than the page; the rules follow it, so they
  // end at the last column's edge.
  int tableWidth = 0;
  for (int w : widths) tableWidth += w;
  const int rowHeight = RowHeight(f, d);
  // With 45 rows at 20 a sheet, sheet 3 starts at row 40 and stops at 45, not 60.
  const int first = (sheet - 1) * layout.rowsPerSheet;
  const int last = std::min(static_cast<int>(table.rows.size()), first + layout.rowsPerSheet);
  const int tableTop = y;
  auto drawRow = [&](const std::vector<std::string>& cells, bool heading) {
    int x = page.left();
    if (heading) p.fillRect(QRect(x, y, tableWidth, rowHeight), QColor(0xe0, 0xe0, 0xe0));
    p.setFont(heading ? f.heading : f.text);
    for (size_t c = 0; c < widths.size(); ++c) {
      // A row shorter than the headings gets empty cells; cells beyond the last column are not
      // drawn.
      const std::string cell = c < cells.size() ? cells[c] : std::string();
      const int align = heading || cell == "-" ? Qt::AlignHCenter
                        : Numeric(cell)        ? Qt::AlignRight
                                               : Qt::AlignLeft;
      p.drawText(QRect(x + pad, y, widths[c] - 2 * pad, rowHeight), align | Qt::AlignVCenter,
                 Q(cell));
      x += widths[c];
    }
    y += rowHeight;
    p.drawLine(page.left(), y, page.left() + tableWidth, y);
  };
  p.drawLine(page.left(), y, page.left() + tableWidth, y);
  drawRow(table.columns, true);
  for (int r = first; r < last; ++r) drawRow(table.rows[static_cast<size_t>(r)], false);
  int x = page.left();
  // The upright lines wait until the rows are drawn, because only then is y the table's lower
  // edge.
  p.drawLine(x, tableTop, x, y);
  for (int w : widths) {
    x += w;
    p.drawLine(x, tableTop, x, y);
  }
  // The sheet's number at the foot.
  p.setFont(f.text);
  p.drawText(QRect(page.left(), page.bottom() - line, page.width(), line),
             Qt::AlignHCenter | Qt::AlignVCenter,
             Q(ui::SheetNumberText(table.sheetWord, sheet, layout.sheets)));
}

QImage SheetPicture(const ui::PaperTable& table, int sheet, int dotsPerInch) {
  EnsureApplication(/*offscreen=*/true);
  // A4 less 15 mm margins all round, as the PDF.
  const double mm = dotsPerInch / 25.4;
  // At 96 dots per inch a millimetre is about 3.78 pixels, so the sheet is 793 by 1122.
  QImage image(static_cast<int>(210 * mm), static_cast<int>(297 * mm), QImage::Format_RGB32);
  // The resolution has to be on the image before layout and drawing, as the fonts take their pixel
  // size from it.
  image.setDotsPerMeterX(static_cast<int>(dotsPerInch / 0.0254));
  image.setDotsPerMeterY(static_cast<int>(dotsPerInch / 0.0254));
  image.fill(Qt::white);
  QPainter p(&image);
  // The image covers the whole sheet, so the margin is taken off here by hand; in the PDF the page
  // layout does it.
  const int margin = static_cast<int>(15 * mm);
  const QRect page(margin, margin, image.width() - 2 * margin, image.height() - 2 * margin);
  DrawSheet(p, page, table, LayOutSheets(table, image, page), sheet);
  p.end();
  return image;
}

void InstallPrinting() { ui::SetPrintFn(&PrintPdf); }

}  // namespace dp::gui
