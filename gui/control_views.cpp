// Widgets of the controls: what they show and what they report.
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <algorithm>
#include <cmath>
#include <map>

#include "gui/control_views.h"

namespace dp::gui {

namespace {

// The style of a masked box: the platform shows the box's own mask
// character instead of Qt's bullet.
class MaskStyle final : public QProxyStyle {
 public:
  explicit MaskStyle(char c) : c_(c) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return static_cast<unsigned char>(c_);
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }

 private:
  char c_;
};

QStyle* MaskStyleFor(char c) {
  // Shared and kept for the life of the process (never destroyed, also not
  // at exit): a style must outlive every widget that uses it.
  static auto& styles = *new std::map<char, QStyle*>;
  auto it = styles.find(c);
  if (it == styles.end()) it = styles.emplace(c, new MaskStyle(c)).first;
  return it->second;
}

}  // namespace

void PaintEdge(QWidget& w, const Edge& edge) {
  if (!edge.color.isValid()) return;
  QPainter p(&w);
  const int n = std::max(1, edge.width);
  for (int i = 0; i < n; ++i) {
    p.setPen(edge.color);
    p.drawRect(w.rect().adjusted(i, i, -1 - i, -1 - i));
  }
}

bool UserFocusReason(Qt::FocusReason r) {
  return r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason ||
         r == Qt::ShortcutFocusReason;
}

void ClickTracker::Press(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    pressed_ = true;
    secondOfDouble_ = false;
  }
}

void ClickTracker::DoubleClick(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    pressed_ = true;
    secondOfDouble_ = true;
  }
}

bool ClickTracker::Release(QMouseEvent* e, const QWidget& w) {
  if (e->button() != Qt::LeftButton || !pressed_) return false;
  pressed_ = false;
  const bool second = secondOfDouble_;
  secondOfDouble_ = false;
  return !second && w.rect().contains(e->position().toPoint());
}

// Labels.

LabelView::LabelView(ViewSink& sink, QWidget* parent) : QLabel(parent), sink_(sink) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
  setMargin(0);
  setIndent(0);
}

void LabelView::SetCaption(const QString& caption, bool wrap) {
  caption_ = caption;
  wrap_ = wrap;
  Rewrap();
}

void LabelView::Rewrap() {
  if (!wrap_) {
    if (text() != caption_) setText(caption_);
    return;
  }
  // Words are put on a line while they fit; a word wider than the label
  // stands alone on its line.
  const QFontMetrics fm = fontMetrics();
  QStringList lines;
  QString line;
  for (const QString& word : caption_.split(QLatin1Char(' '))) {
    const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (!line.isEmpty() && fm.horizontalAdvance(longer) > width()) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  lines.push_back(line);
  const QString wrapped = lines.join(QLatin1Char('\n'));
  if (text() != wrapped) setText(wrapped);
}

void LabelView::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  if (wrap_) Rewrap();
}

void LabelView::changeEvent(QEvent* e) {
  QLabel::changeEvent(e);
  if (e->type() == QEvent::FontChange && wrap_) Rewrap();
}

void LabelView::SetEdge(const Edge& e) {
  if (e == edge_) return;
  edge_ = e;
  update();
}

void LabelView::paintEvent(QPaintEvent* e) {
  QLabel::paintEvent(e);
  PaintEdge(*this, edge_);
}

void LabelView::mousePressEvent(QMouseEvent* e) { click_.Press(e); }
void LabelView::mouseDoubleClickEvent(QMouseEvent* e) { click_.DoubleClick(e); }
void LabelView::mouseReleaseEvent(QMouseEvent* e) {
  if (click_.Release(e, *this)) sink_.Clicked(this);
}

// Text boxes.

TextBoxView::TextBoxView(ViewSink& sink, QWidget* parent) : QLineEdit(parent), sink_(sink) {
  setContextMenuPolicy(Qt::NoContextMenu);  // its Cut/Paste/Undo would edit behind our back
  setDragEnabled(false);
  setAcceptDrops(false);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QLineEdit::cursorPositionChanged, this, [this] { SelectionMoved(); });
  connect(this, &QLineEdit::selectionChanged, this, [this] { SelectionMoved(); });
  // A safety net: should anything edit the text natively, the layer's text
  // is put back.
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (!sink_.Mirroring()) sink_.Remirror(this);
  });
}

void TextBoxView::SetMaskChar(char c) {
  if (c == 0) {
    setEchoMode(QLineEdit::Normal);
    return;
  }
  QStyle* s = MaskStyleFor(c);
  if (style() != s) setStyle(s);
  setEchoMode(QLineEdit::Password);
}

void TextBoxView::SetEdge(const Edge& e) {
  if (e == edge_) return;
  edge_ = e;
  update();
}

void TextBoxView::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  PaintEdge(*this, edge_);
}

void TextBoxView::SelectionMoved() {
  if (sink_.Mirroring() || focusing_) return;
  sink_.SelectionByUser(this);
}

void TextBoxView::keyPressEvent(QKeyEvent* e) {
  sink_.KeyPressed(this, e);
  e->accept();
}

void TextBoxView::inputMethodEvent(QInputMethodEvent* e) {
  // Only committed text counts, typed as keys; the box never inserts it itself.
  if (!e->commitString().isEmpty()) sink_.TextCommitted(this, e->commitString());
  e->accept();
}

void TextBoxView::focusInEvent(QFocusEvent* e) {
  // The box's own reaction to the focus (select all on Tab) is not ours:
  // the layer sets the selection when the control gets the focus.
  focusing_ = true;
  QLineEdit::focusInEvent(e);
  focusing_ = false;
  sink_.Remirror(this);
  if (UserFocusReason(e->reason())) sink_.FocusedByUser(this);
}

void TextBoxView::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) return;  // no pasting of the X selection
  click_.Press(e);
  QLineEdit::mousePressEvent(e);
}

void TextBoxView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) return;
  click_.DoubleClick(e);
  QLineEdit::mouseDoubleClickEvent(e);
}

void TextBoxView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) return;
  QLineEdit::mouseReleaseEvent(e);
  if (click_.Release(e, *this)) sink_.Clicked(this);
}

// Command buttons.

ButtonView::ButtonView(ViewSink& sink, QWidget* parent) : QPushButton(parent), sink_(sink) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoDefault(false);
}

void ButtonView::SetEdge(const Edge& e) {
  if (e == edge_) return;
  edge_ = e;
  update();
}

void ButtonView::paintEvent(QPaintEvent* e) {
  QPushButton::paintEvent(e);
  PaintEdge(*this, edge_);
}

void ButtonView::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Space:
      QPushButton::keyPressEvent(e);  // pressed now, clicked on release
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter on the focused button presses it, as on the platform.
      if (!e->isAutoRepeat()) click();
      return;
    default: sink_.KeyPressed(this, e); e->accept();
  }
}

void ButtonView::focusInEvent(QFocusEvent* e) {
  QPushButton::focusInEvent(e);
  if (UserFocusReason(e->reason())) sink_.FocusedByUser(this);
}

// Picture boxes.

PictureView::PictureView(ViewSink& sink, QWidget* parent, Scale scale)
    : QWidget(parent), sink_(sink), scale_(scale) {
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}

void PictureView::SetDrawing(const std::vector<ui::DrawOp>& ops) {
  ops_ = ops;
  update();
}

void PictureView::SetScale(Scale scale) {
  scale_ = scale;
  update();
}

void PictureView::SetEdge(const Edge& e) {
  if (e == edge_) return;
  edge_ = e;
  update();
}

void PictureView::SetUnits(QSize units) {
  if (units == units_) return;
  units_ = units;
  update();
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double k = scale_.PxPerTwip();
  // Pixels per drawing unit, across and down.
  const bool ownUnits = units_.width() > 0 && units_.height() > 0;
  const double kx = ownUnits ? static_cast<double>(width()) / units_.width() : k;
  const double ky = ownUnits ? static_cast<double>(height()) / units_.height() : k;
  for (const ui::DrawOp& op : ops_) {
    const QColor c = ToQColor(op.color);
    if (op.kind == ui::DrawOp::Box) {
      // Both corners belong to the box.
      const QPoint a(static_cast<int>(std::lround(std::min(op.x1, op.x2) * kx)),
                     static_cast<int>(std::lround(std::min(op.y1, op.y2) * ky)));
      const QPoint b(static_cast<int>(std::lround(std::max(op.x1, op.x2) * kx)),
                     static_cast<int>(std::lround(std::max(op.y1, op.y2) * ky)));
      p.fillRect(QRect(a, b), c);
    } else {
      p.setPen(QPen(c, std::max(1.0, std::round(k * 15.0))));  // one pixel at the base scale
      p.drawLine(QPointF(op.x1 * kx, op.y1 * ky), QPointF(op.x2 * kx, op.y2 * ky));
    }
  }
  p.end();
  PaintEdge(*this, edge_);
}

void PictureView::mousePressEvent(QMouseEvent* e) { click_.Press(e); }
void PictureView::mouseDoubleClickEvent(QMouseEvent* e) { click_.DoubleClick(e); }
void PictureView::mouseReleaseEvent(QMouseEvent* e) {
  if (click_.Release(e, *this)) sink_.Clicked(this);
}

// Frames.

FrameView::FrameView(ViewSink& sink, QWidget* parent) : QFrame(parent), sink_(sink) {
  setFrameStyle(QFrame::Box | QFrame::Sunken);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}

void FrameView::SetCaption(const QString& c) {
  caption_ = c;
  PlaceBox();
  update();
}

void FrameView::PlaceBox() {
  // The box line runs through the middle of the caption, as a group frame's.
  const int top = caption_.isEmpty() ? 0 : fontMetrics().height() / 2;
  setFrameRect(QRect(0, top, width(), std::max(0, height() - top)));
}

void FrameView::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  PlaceBox();
}

void FrameView::changeEvent(QEvent* e) {
  QFrame::changeEvent(e);
  if (e->type() == QEvent::FontChange) PlaceBox();
}

void FrameView::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  if (caption_.isEmpty()) return;
  QPainter p(this);
  const QFontMetrics fm = fontMetrics();
  const QRect text(6, 0, fm.horizontalAdvance(caption_) + 4, fm.height());
  p.fillRect(text, palette().color(QPalette::Window));
  p.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  p.drawText(text, Qt::AlignCenter, caption_);
}

void FrameView::mousePressEvent(QMouseEvent* e) { click_.Press(e); }
void FrameView::mouseDoubleClickEvent(QMouseEvent* e) { click_.DoubleClick(e); }
void FrameView::mouseReleaseEvent(QMouseEvent* e) {
  if (click_.Release(e, *this)) sink_.Clicked(this);
}

}  // namespace dp::gui
