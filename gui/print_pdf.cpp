// Printing of forms: the form as its window shows it, drawn onto one A4
// page of a PDF file (upright for a tall window, landscape for a wide one),
// scaled to fit and centred at the top.
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <string>

#include "gui/form_window.h"
#include "gui/gui.h"
#include "gui/qt_app.h"
#include "gui/renderer.h"
#include "ui/form.h"
#include "ui/print.h"

namespace dp::gui {

namespace {

bool PrintPdf(ui::Form& form, const std::string& path, std::string& error) {
  if (!form.IsLoaded()) {
    error = "form " + form.Name() + " is not loaded";
    return false;
  }
  EnsureApplication(/*offscreen=*/true);
  QPdfWriter pdf(QString::fromStdString(path));
  const auto orientation =
      form.Width() > form.Height() ? QPageLayout::Landscape : QPageLayout::Portrait;
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10),
                                QPageLayout::Millimeter));
  pdf.setResolution(300);
  pdf.setTitle(QString::fromStdString(form.Caption()));
  pdf.setCreator("dyeprep");
  QPainter painter;
  if (!painter.begin(&pdf)) {
    error = "cannot write " + path;
    return false;
  }
  auto draw = [&](QWidget& w) {
    const QRect page = painter.viewport();
    const double sx = static_cast<double>(page.width()) / std::max(1, w.width());
    const double sy = static_cast<double>(page.height()) / std::max(1, w.height());
    const double s = std::min(sx, sy);
    painter.translate((page.width() - w.width() * s) / 2, 0);
    painter.scale(s, s);
    w.render(&painter);
  };
  Renderer* r = Renderer::Active();
  if (FormWindow* w = r ? r->WindowOf(form) : nullptr) {
    draw(*w);
  } else {
    FormWindow picture(form, /*interactive=*/false, Scale::OfScreen());
    draw(picture);
  }
  if (!painter.end()) {
    error = "cannot finish " + path;
    return false;
  }
  return true;
}

}  // namespace

void InstallPrinting() { ui::SetPrintFn(&PrintPdf); }

}  // namespace dp::gui
