// The QMessageBox behind the program's message boxes.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "gui/qt_msgbox.h"
#include "gui/renderer.h"
#include "gui/units.h"
#include "ui/form.h"

namespace dp::gui {

namespace {

QMessageBox::Icon IconOf(ui::MsgIcon i) {
  switch (i) {
    case ui::MsgIcon::Question: return QMessageBox::Question;
    case ui::MsgIcon::Exclamation: return QMessageBox::Warning;
    case ui::MsgIcon::Information: return QMessageBox::Information;
    case ui::MsgIcon::Critical: return QMessageBox::Critical;
    case ui::MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The window the box belongs to: the active form's, else none.
QWidget* OwnerWindow() {
  Renderer* r = Renderer::Active();
  ui::Form* f = ui::Desktop::Get().ActiveForm();
  if (!r || !f) return nullptr;
  FormWindow* w = r->WindowOf(*f);
  return w && w->isVisible() ? w : nullptr;
}

}  // namespace

ui::MsgResult QtMsgBoxProvider::Ask(const ui::MsgBoxRequest& r) {
  const bool yesNo = r.buttons == ui::MsgButtons::YesNo;
  // Without a title the box carries the program's name, as the platform's do.
  const QString title = r.title.empty() ? QApplication::applicationName() : ToQString(r.title);
  // On the heap and watched: a timer running under the box may unload the
  // form that owns it, which takes the box along.
  QPointer<QMessageBox> box =
      new QMessageBox(IconOf(r.icon), title, ToQString(r.text),
                      yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, OwnerWindow());
  box->setWindowModality(Qt::ApplicationModal);
  // As large as the windows it stands over.
  if (Renderer* rr = Renderer::Active(); rr && rr->StationZoom() != 1.0) {
    QFont f = box->font();
    f.setPointSizeF(f.pointSizeF() * rr->StationZoom());
    box->setFont(f);
  }
  if (yesNo) {
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);  // closing the box is the cautious answer
  } else {
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
  }
  box->exec();
  if (!box) return yesNo ? ui::MsgResult::No : ui::MsgResult::Ok;
  const QMessageBox::StandardButton answer = box->standardButton(box->clickedButton());
  delete box;
  if (!yesNo) return ui::MsgResult::Ok;
  return answer == QMessageBox::Yes ? ui::MsgResult::Yes : ui::MsgResult::No;
}

}  // namespace dp::gui
