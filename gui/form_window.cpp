// A form's window: building the views, mirroring the form's changes, and
// passing the user's input on to the event loop.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/log.h"
#include "gui/control_colors.h"
#include "gui/form_window.h"
#include "gui/input.h"
#include "gui/keys.h"
#include "gui/pixel_gaps.h"
#include "gui/qt_app.h"
#include "gui/window_fit.h"
#include "store/window_places.h"

namespace dp::gui {

using ui::Control;
using ui::ControlKind;
using ui::Prop;

// Marks the window as applying the form's state: whatever its widgets
// signal meanwhile is the echo of our own change, not the user.
class FormWindow::Guard {
 public:
  explicit Guard(FormWindow& w) : w_(w), was_(w.mirroring_) { w_.mirroring_ = true; }
  ~Guard() { w_.mirroring_ = was_; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  FormWindow& w_;
  bool was_;
};

namespace {

// How disabled text looks on the platform: grey, whatever the fore colour.
const QColor kDisabledText(128, 128, 128);

Qt::Alignment LabelAlignment(ui::Align a) {
  switch (a) {
    case ui::Align::Right: return Qt::AlignRight | Qt::AlignTop;
    case ui::Align::Center: return Qt::AlignHCenter | Qt::AlignTop;
    case ui::Align::Left: break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

Qt::Alignment BoxAlignment(ui::Align a) {
  switch (a) {
    case ui::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case ui::Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case ui::Align::Left: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// The length in bytes of the UTF-8 character that starts at byte i.
int CharBytesAt(const std::string& s, int i) {
  int n = 1;
  while (i + n < static_cast<int>(s.size()) &&
         (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
    ++n;
  return n;
}

// One line of the clipboard, as a single-line box takes it.
std::string ClipboardLine() {
  QString t = QApplication::clipboard()->text();
  const qsizetype eol = t.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  if (eol >= 0) t.truncate(eol);
  t.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
  return t.toStdString();
}

// KeyDown with the key's code, then one KeyPress per character, each step
// finding the control again (a handler may have unloaded the form).
void PostKeys(const ControlRef& ref, int code, std::string bytes) {
  if (code == 0 && bytes.empty()) return;
  PostToControl(ref, [ref, code, bytes = std::move(bytes)](ui::Form& f, Control& c) {
    if (code != 0) f.KeyDown(c, code);
    for (unsigned char b : bytes) {
      Control* now = Resolve(ref);
      if (!now) return;
      now->form().KeyPress(*now, b);
    }
  });
}

bool IsCaretKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
}

bool IsNavigationKey(int key) {
  return IsCaretKey(key) || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
         key == Qt::Key_PageDown;
}

}  // namespace

FormWindow::FormWindow(ui::Form& form, bool interactive, Scale scale, Sizing sizing)
    : QWidget(nullptr),
      form_(form),
      interactive_(interactive),
      base_(scale),
      scale_(scale),
      sizing_(sizing) {
  Guard g(*this);
  if (!interactive_) setAttribute(Qt::WA_DontShowOnScreen);
  // A title bar, a system menu, minimise and close; a fitted window can
  // also be maximised (it grows with its contents).
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint;
  if (sizing_.fit) flags |= Qt::WindowMaximizeButtonHint;
  setWindowFlags(flags);
  if (sizing_.fit && sizing_.screen) setScreen(sizing_.screen);
  setAutoFillBackground(true);
  setWindowTitle(ToQString(form_.Caption()));
  saveSoon_.setSingleShot(true);
  saveSoon_.setInterval(1000);
  connect(&saveSoon_, &QTimer::timeout, this, [this] { RememberPlace(); });
  seenWidth_ = form_.Width();
  seenHeight_ = form_.Height();
  ApplyWindowColor();
  if (sizing_.fit)
    FitWindow(/*opening=*/false);
  else
    ApplyWindowGeometry();
  Build();
}

FormWindow::~FormWindow() {
  if (saveSoon_.isActive()) RememberPlace();
  // The views report to this window; they go first, while it is whole.
  mirroring_ = true;
  for (auto& [c, v] : views_) delete v;
  views_.clear();
  controls_.clear();
}

void FormWindow::Build() {
  const std::vector<TwipBox> places = Places();
  std::vector<std::pair<const Control*, QWidget*>> focusable;
  std::vector<QWidget*> labels, frames;
  for (const auto& owned : form_.Controls()) {
    const Control& c = *owned;
    QWidget* v = CreateView(c);
    if (!v) continue;
    views_[&c] = v;
    controls_[v] = &c;
    ApplyAll(c, v, places);
    switch (c.Kind()) {
      case ControlKind::TextBox:
      case ControlKind::CommandButton: focusable.emplace_back(&c, v); break;
      case ControlKind::Label: labels.push_back(v); break;
      case ControlKind::Frame: frames.push_back(v); break;
      default: break;
    }
  }
  // Stacking as on the platform: frames at the bottom, labels (drawn on the
  // form itself there) above them, the other controls on top.
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) (*it)->lower();
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) (*it)->lower();
  // Tab order by TabIndex (equal ones in the order of the description).
  std::stable_sort(focusable.begin(), focusable.end(), [](const auto& a, const auto& b) {
    return a.first->TabIndex() < b.first->TabIndex();
  });
  for (size_t i = 1; i < focusable.size(); ++i)
    QWidget::setTabOrder(focusable[i - 1].second, focusable[i].second);
  if (Control* f = form_.FocusedControl())
    if (QWidget* v = ViewOf(*f)) ApplyFocus(*f, v);
}

QWidget* FormWindow::CreateView(const Control& c) {
  switch (c.Kind()) {
    case ControlKind::Label: return new LabelView(*this, this);
    case ControlKind::TextBox: return new TextBoxView(*this, this);
    case ControlKind::CommandButton: {
      auto* b = new ButtonView(*this, this);
      connect(b, &QPushButton::clicked, this, [this, b] {
        if (!mirroring_) Clicked(b);
      });
      return b;
    }
    case ControlKind::PictureBox: return new PictureView(*this, this, scale_);
    case ControlKind::Frame: return new FrameView(*this, this);
    case ControlKind::Timer: return nullptr;
  }
  return nullptr;
}

QWidget* FormWindow::ViewOf(const Control& c) const {
  auto it = views_.find(&c);
  return it == views_.end() ? nullptr : it->second;
}

const Control* FormWindow::ControlOf(const QWidget* v) const {
  auto it = controls_.find(v);
  return it == controls_.end() ? nullptr : it->second;
}

std::vector<TwipBox> FormWindow::Places() const {
  std::vector<TwipBox> places;
  places.reserve(form_.Controls().size());
  for (const auto& c : form_.Controls())
    if (c->Kind() != ControlKind::Timer)
      places.push_back({c->Left(), c->Top(), c->Width(), c->Height()});
  return places;
}

QRect FormWindow::ViewRect(const Control& c, const std::vector<TwipBox>& places) const {
  const QRect px = scale_.Rect(c.Left(), c.Top(), c.Width(), c.Height()).translated(origin_);
  return KeepGaps(px, {c.Left(), c.Top(), c.Width(), c.Height()}, places, scale_, origin_);
}

void FormWindow::ApplyAll(const Control& c, QWidget* v, const std::vector<TwipBox>& places) {
  v->setGeometry(ViewRect(c, places));
  ApplyColors(c, v);
  ApplyFont(c, v);
  ApplyAlignment(c, v);
  switch (c.Kind()) {
    case ControlKind::Label:
      static_cast<LabelView*>(v)->SetCaption(ToQString(c.Caption()), c.WordWrap());
      break;
    case ControlKind::CommandButton:
      static_cast<ButtonView*>(v)->setText(ToQString(c.Caption()));
      break;
    case ControlKind::Frame: static_cast<FrameView*>(v)->SetCaption(ToQString(c.Caption())); break;
    case ControlKind::PictureBox: {
      auto* p = static_cast<PictureView*>(v);
      const bool twips = c.ScaleWidth() == c.Width() && c.ScaleHeight() == c.Height();
      p->SetUnits(twips ? QSize() : QSize(c.ScaleWidth(), c.ScaleHeight()));
      p->SetDrawing(c.Drawing());
      break;
    }
    case ControlKind::TextBox: {
      auto* t = static_cast<TextBoxView*>(v);
      t->SetMaskChar(c.PasswordChar());
      t->setMaxLength(c.MaxLength() > 0 ? c.MaxLength() : 32767);
      ApplyText(c, t);
      break;
    }
    case ControlKind::Timer: break;
  }
  v->setEnabled(c.Enabled());
  v->setVisible(c.Visible());
}

void FormWindow::ApplyControl(const Control& c, Prop p) {
  QWidget* v = ViewOf(c);
  if (!v) return;
  Guard g(*this);
  switch (p) {
    case Prop::Caption:
      if (c.Kind() == ControlKind::Label)
        static_cast<LabelView*>(v)->SetCaption(ToQString(c.Caption()), c.WordWrap());
      else if (c.Kind() == ControlKind::CommandButton)
        static_cast<ButtonView*>(v)->setText(ToQString(c.Caption()));
      else if (c.Kind() == ControlKind::Frame)
        static_cast<FrameView*>(v)->SetCaption(ToQString(c.Caption()));
      break;
    case Prop::Text:
      if (c.Kind() == ControlKind::TextBox) ApplyText(c, static_cast<TextBoxView*>(v));
      break;
    case Prop::BackColor:
    case Prop::ForeColor: ApplyColors(c, v); break;
    case Prop::Enabled: v->setEnabled(c.Enabled()); break;
    case Prop::Visible: v->setVisible(c.Visible()); break;
    case Prop::Geometry: {
      // Its neighbours' gaps may have changed with it.
      const std::vector<TwipBox> places = Places();
      for (auto& [other, view] : views_) view->setGeometry(ViewRect(*other, places));
      break;
    }
    case Prop::Font: ApplyFont(c, v); break;
    case Prop::Alignment: ApplyAlignment(c, v); break;
    case Prop::Selection:
      if (c.Kind() == ControlKind::TextBox) ApplySelection(c, static_cast<TextBoxView*>(v));
      break;
    case Prop::Drawing:
      if (c.Kind() == ControlKind::PictureBox) {
        static_cast<PictureView*>(v)->SetDrawing(c.Drawing());
        ApplyColors(c, v);  // its line around follows the drawing's colours
      }
      break;
    case Prop::Focus:
      ApplyFocus(c, v);
      // Getting the focus also places the caret (the layer sets it then).
      if (c.Kind() == ControlKind::TextBox) ApplySelection(c, static_cast<TextBoxView*>(v));
      break;
    case Prop::PasswordChar:
      if (c.Kind() == ControlKind::TextBox)
        static_cast<TextBoxView*>(v)->SetMaskChar(c.PasswordChar());
      break;
    case Prop::MaxLength:
      if (c.Kind() == ControlKind::TextBox)
        static_cast<TextBoxView*>(v)->setMaxLength(c.MaxLength() > 0 ? c.MaxLength() : 32767);
      break;
    case Prop::Locked:
    case Prop::Interval: break;
  }
}

void FormWindow::ApplyColors(const Control& c, QWidget* v) {
  // A status display recolours dozens of labels a tick with a handful of
  // colours: each palette is made once and shared.
  const ShownColors shown = ColorsOf(c, shownWindowBack_, ToQColor(form_.DesignBackColor()));
  const QColor back = shown.back;
  const QColor fore = shown.fore;
  ApplyEdge(c, v, shown.edge);
  const uint64_t key = (static_cast<uint64_t>(c.Kind()) << 48) |
                       (static_cast<uint64_t>(back.rgb() & 0xffffff) << 24) |
                       (fore.rgb() & 0xffffff);
  auto it = palettes_.find(key);
  if (it == palettes_.end()) {
    QPalette pal = palette();
    switch (c.Kind()) {
      case ControlKind::TextBox:
        pal.setColor(QPalette::Base, back);
        pal.setColor(QPalette::Text, fore);
        pal.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
        break;
      case ControlKind::CommandButton:
        pal.setColor(QPalette::Button, back);
        pal.setColor(QPalette::ButtonText, fore);
        pal.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledText);
        break;
      default:
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::WindowText, fore);
        pal.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
        break;
    }
    it = palettes_.emplace(key, pal).first;
  }
  v->setPalette(it->second);
}

void FormWindow::ApplyEdge(const Control& c, QWidget* v, const QColor& color) {
  const Edge edge{color, std::max(1, static_cast<int>(std::lround(zoom_)))};
  switch (c.Kind()) {
    case ControlKind::Label: static_cast<LabelView*>(v)->SetEdge(edge); break;
    case ControlKind::TextBox: static_cast<TextBoxView*>(v)->SetEdge(edge); break;
    case ControlKind::CommandButton: static_cast<ButtonView*>(v)->SetEdge(edge); break;
    case ControlKind::PictureBox: static_cast<PictureView*>(v)->SetEdge(edge); break;
    case ControlKind::Frame:
    case ControlKind::Timer: break;  // a frame has its line already
  }
}

void FormWindow::ApplyFont(const Control& c, QWidget* v) {
  QFont f(UiFontFamily());
  const double points = std::max(1, c.FontSize()) * zoom_;
  if (zoom_ == 1.0)
    f.setPointSize(std::max(1, c.FontSize()));
  else
    f.setPointSizeF(std::max(1.0, points));
  f.setBold(c.FontBold());
  v->setFont(f);
  // Borders grow with the window.
  if (c.Kind() == ControlKind::Frame)
    static_cast<FrameView*>(v)->setLineWidth(std::max(1, static_cast<int>(std::lround(zoom_))));
}

void FormWindow::ApplyAlignment(const Control& c, QWidget* v) {
  if (c.Kind() == ControlKind::Label)
    static_cast<LabelView*>(v)->setAlignment(LabelAlignment(c.Alignment()));
  else if (c.Kind() == ControlKind::TextBox)
    static_cast<TextBoxView*>(v)->setAlignment(BoxAlignment(c.Alignment()));
}

void FormWindow::ApplyText(const Control& c, TextBoxView* v) {
  const QString t = ToQString(c.Text());
  if (v->text() != t) v->setText(t);
  ApplySelection(c, v);
}

void FormWindow::ApplySelection(const Control& c, TextBoxView* v) {
  const std::string& text = c.Text();
  const int start = QtPosOf(text, c.SelStart());
  const int length = QtPosOf(text, c.SelStart() + c.SelLength()) - start;
  if (length > 0) {
    if (v->selectionStart() != start || v->selectionLength() != length)
      v->setSelection(start, length);
  } else if (v->hasSelectedText() || v->cursorPosition() != start) {
    v->setCursorPosition(start);
  }
}

void FormWindow::ApplyFocus(const Control& c, QWidget* v) {
  if (!interactive_ || !c.Focused() || v->focusPolicy() == Qt::NoFocus) return;
  if (!v->hasFocus()) v->setFocus(Qt::OtherFocusReason);
}

void FormWindow::ApplyForm(Prop p) {
  Guard g(*this);
  switch (p) {
    case Prop::Caption: setWindowTitle(ToQString(form_.Caption())); break;
    case Prop::BackColor: ApplyWindowColor(); break;
    case Prop::Geometry: ApplyWindowGeometry(); break;
    default: break;
  }
}

void FormWindow::ApplyWindowColor() {
  const QColor back = ToQColor(form_.BackColor());
  if (back == shownWindowBack_) return;  // the run sets it every tick
  shownWindowBack_ = back;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, back);
  setPalette(pal);
  palettes_.clear();  // they were made from the window's
  // What stands on the window is shown against its new background.
  for (auto& [c, v] : views_) ApplyColors(*c, v);
}

void FormWindow::ApplyWindowGeometry() {
  if (sizing_.fit) {
    // The operator's own move, come back from the form: the window is there.
    // The layer reports a move, a resize or the topmost flag alike.
    const bool fromUser = form_.Left() == reportedLeft_ && form_.Top() == reportedTop_;
    const bool resized = form_.Width() != seenWidth_ || form_.Height() != seenHeight_;
    const bool topMostChanged = form_.TopMost() != topMost_;
    seenWidth_ = form_.Width();
    seenHeight_ = form_.Height();
    if (fromUser) {
      reportedLeft_ = reportedTop_ = -1;
    } else if (resized) {
      FitWindow(/*opening=*/false);
    } else if (!topMostChanged) {
      placedByCode_ = true;  // moved (perhaps to where it was: centred, say)
      FitWindow(/*opening=*/false, /*keepSize=*/userPlaced_);
    }
    ApplyTopMost();
    return;
  }
  // Form sizes are in twips; the client area gets the whole of it.
  move(scale_.Px(form_.Left()), scale_.Px(form_.Top()));
  const QSize size(std::max(1, scale_.Px(form_.Width())), std::max(1, scale_.Px(form_.Height())));
  if (OnOffscreenPlatform())
    resize(size);
  else
    setFixedSize(size);
  ApplyTopMost();
}

void FormWindow::ApplyTopMost() {
  if (form_.TopMost() == topMost_) return;
  // Changing the flag hides a shown window; it comes back where it was.
  topMost_ = form_.TopMost();
  const bool shown = isVisible();
  const QPoint at = pos();
  const bool was = placing_;
  placing_ = true;
  setWindowFlag(Qt::WindowStaysOnTopHint, topMost_);
  if (shown) {
    move(at);
    show();
  }
  placing_ = was;
}

// Fitting to the screen.

QScreen* FormWindow::Screen() const {
  if (isVisible() || !sizing_.screen) return screen();
  return sizing_.screen;
}

QRect FormWindow::ScreenArea() const {
  if (!sizing_.area.isEmpty()) return sizing_.area;
  QScreen* s = Screen();
  return s ? s->availableGeometry() : QRect(0, 0, 1920, 1080);
}

QMargins FormWindow::FrameGuess() const {
  if (OnOffscreenPlatform()) return {};
  if (isVisible()) {
    const QRect outer = frameGeometry(), inner = geometry();
    if (outer != inner)
      return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                      outer.right() - inner.right(), outer.bottom() - inner.bottom());
  }
  return QMargins(2, 32, 2, 2);  // a usual title bar, until the window manager says
}

QSize FormWindow::FormPixels() const {
  return QSize(std::max(1, base_.Px(form_.Width())), std::max(1, base_.Px(form_.Height())));
}

QPoint FormWindow::PxOfTwips(int left, int top) const {
  const double k = base_.PxPerTwip() * sizing_.stationZoom;
  const QRect area = ScreenArea();
  return area.topLeft() +
         QPoint(static_cast<int>(std::lround(left * k)), static_cast<int>(std::lround(top * k)));
}

bool FormWindow::CodeCentred() const {
  const ui::Desktop& d = ui::Desktop::Get();
  return form_.Left() == (d.ScreenWidth() - form_.Width()) / 2 &&
         form_.Top() == (d.ScreenHeight() - form_.Height()) / 2;
}

void FormWindow::FitWindow(bool opening, bool keepSize) {
  const bool was = placing_;
  placing_ = true;
  const QRect area = ScreenArea();
  const QMargins frame = FrameGuess();
  const QSize room = RoomFor(area, frame);
  const QSize formPx = FormPixels();
  const double k = std::min(FitZoom(formPx, room), sizing_.stationZoom);
  QSize size(std::max(1, static_cast<int>(std::lround(formPx.width() * k))),
             std::max(1, static_cast<int>(std::lround(formPx.height() * k))));
  if (keepSize) size = this->size();  // the operator's size stands
  std::optional<QPoint> at;
  bool maximize = false;
  if (opening && sizing_.remember && interactive_) {
    QScreen* s = Screen();
    const std::string screenName =
        s ? std::to_string(s->geometry().width()) + "x" + std::to_string(s->geometry().height())
          : std::string();
    if (auto place = store::ReadWindowPlace(form_.Name()); place && place->screen == screenName) {
      size = QSize(std::min(place->width, room.width()), std::min(place->height, room.height()));
      // The operator's place wins over the code's centring (a default); a
      // place of the code's own follows the operator's moves already.
      if (!placedByCode_ || CodeCentred())
        at = s->geometry().topLeft() + QPoint(place->left, place->top);
      maximize = place->maximized;
    }
  }
  centred_ = false;
  if (!at) {
    if (placedByCode_ && !CodeCentred()) {
      at = PxOfTwips(form_.Left(), form_.Top());
    } else {
      at = CentredOn(size.grownBy(frame), area).topLeft();
      centred_ = true;
    }
  }
  const QRect outer = KeptOn(QRect(*at, size.grownBy(frame)), area);
  resize(size);
  move(outer.topLeft());
  lastSet_ = QRect(outer.topLeft(), size);
  FollowSize(size);
  if (maximize) setWindowState(windowState() | Qt::WindowMaximized);
  placing_ = was;
}

void FormWindow::Settle(int triesLeft) {
  // A busy window manager may map the window late: its frame is known only
  // once the window is on the screen.
  if (triesLeft > 0 && isVisible() && windowHandle() && !windowHandle()->isExposed()) {
    QTimer::singleShot(100, this, [this, triesLeft] { Settle(triesLeft - 1); });
    return;
  }
  settling_ = false;
  NoteFrame();
  if (userPlaced_ || isMaximized() || !isVisible()) return;
  // The frame is known now: the window goes where it was put (a window
  // manager may have counted the frame on the other side of the corner),
  // smaller where it does not fit with its real frame, still centred if it
  // was centred.
  const QRect area = ScreenArea();
  const QMargins frame = FrameGuess();
  const QSize size = this->size().boundedTo(RoomFor(area, frame));
  const QRect outer = centred_ ? CentredOn(size.grownBy(frame), area)
                               : KeptOn(QRect(lastSet_.topLeft(), size.grownBy(frame)), area);
  if (size == this->size() && outer.topLeft() == frameGeometry().topLeft()) return;
  const bool was = placing_;
  placing_ = true;
  resize(size);
  move(outer.topLeft());
  lastSet_ = QRect(outer.topLeft(), size);
  FollowSize(size);
  placing_ = was;
}

void FormWindow::Refit() {
  if (sizing_.fit) FitWindow(/*opening=*/false);
}

void FormWindow::FollowSize(QSize client) {
  if (!sizing_.fit) return;
  const QSize formPx = FormPixels();
  const double k = FitZoom(formPx, client);
  const QSize content(static_cast<int>(std::lround(formPx.width() * k)),
                      static_cast<int>(std::lround(formPx.height() * k)));
  const QPoint origin((client.width() - content.width()) / 2,
                      (client.height() - content.height()) / 2);
  if (k == zoom_ && origin == origin_) return;
  zoom_ = k;
  scale_ = base_.Zoomed(k);
  origin_ = origin;
  Relayout();
}

void FormWindow::Relayout() {
  Guard g(*this);
  const std::vector<TwipBox> places = Places();
  for (auto& [c, v] : views_) {
    v->setGeometry(ViewRect(*c, places));
    ApplyFont(*c, v);
    ApplyColors(*c, v);  // the line around a control grows with the window
    if (c->Kind() == ControlKind::PictureBox) static_cast<PictureView*>(v)->SetScale(scale_);
  }
}

void FormWindow::NoteFrame() {
  if (!isVisible() || isMaximized() || isFullScreen() || OnOffscreenPlatform()) return;
  const QRect outer = frameGeometry(), inner = geometry();
  if (outer != inner) normalFrame_ = FrameGuess();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!sizing_.fit) return;
  NoteFrame();
  FollowSize(e->size());
  if (!placing_ && !settling_ && e->spontaneous() && everShown_ && e->size() != lastSet_.size())
    PlacedByUser();
}

void FormWindow::PlacedByUser() {
  userPlaced_ = true;
  if (sizing_.remember && interactive_) saveSoon_.start();
}

void FormWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (sizing_.fit) NoteFrame();
  if (!sizing_.fit || !interactive_ || placing_ || settling_ || !e->spontaneous() || !everShown_)
    return;
  if (pos() == lastSet_.topLeft()) return;
  PlacedByUser();
  ReportUserMove();
}

void FormWindow::ReportUserMove() {
  // As on the platform, the form's Left and Top follow the operator's move
  // (a window that remembers its own position reads them).
  const double k = base_.PxPerTwip() * sizing_.stationZoom;
  const QPoint rel = pos() - ScreenArea().topLeft();
  const int left = static_cast<int>(std::lround(rel.x() / k));
  const int top = static_cast<int>(std::lround(rel.y() / k));
  if (left == form_.Left() && top == form_.Top()) return;
  reportedLeft_ = left;
  reportedTop_ = top;
  PostToForm(form_.Name(), [left, top](ui::Form& f) {
    if (f.Left() != left || f.Top() != top) f.Move(left, top);
  });
}

void FormWindow::RememberPlace() {
  saveSoon_.stop();
  if (!sizing_.fit || !sizing_.remember || !interactive_ || !userPlaced_) return;
  QScreen* s = Screen();
  if (!s) return;
  const QRect g = s->geometry();
  const bool maximized = isMaximized();
  // Maximised, the place is the one it goes back to: the normal client
  // area, and around it the frame the window had when it was normal (a
  // window manager may frame a maximised window differently).
  const QRect client = maximized ? normalGeometry() : geometry();
  const QRect outer = maximized ? client.marginsAdded(normalFrame_ ? *normalFrame_ : FrameGuess())
                                : frameGeometry();
  store::WindowPlace place;
  place.screen = std::to_string(g.width()) + "x" + std::to_string(g.height());
  place.left = outer.left() - g.left();
  place.top = outer.top() - g.top();
  place.width = client.width();
  place.height = client.height();
  place.maximized = maximized;
  std::string error;
  if (!store::SaveWindowPlace(form_.Name(), place, error))
    dp::Log().warn("the place of window {} is not remembered: {}", form_.Name(), error);
}

void FormWindow::ShowForm() {
  Guard g(*this);
  const Qt::WindowModality m = form_.IsModal() ? Qt::ApplicationModal : Qt::NonModal;
  if (windowModality() != m) {
    const bool shown = isVisible();
    if (shown) hide();  // modality can only change on a hidden window
    setWindowModality(m);
  }
  if (sizing_.fit && !everShown_) FitWindow(/*opening=*/true);
  show();
  if (sizing_.fit && !everShown_) {
    everShown_ = true;
    // A window carried to another screen fits that one.
    if (QWindow* h = windowHandle())
      connect(h, &QWindow::screenChanged, this, [this] {
        if (!placing_) FitWindow(/*opening=*/false);
      });
    // Under a window manager the frame is known once the window is up; what
    // the window system does to the window until then is its placing, not
    // the operator's.
    if (!OnOffscreenPlatform()) {
      settling_ = true;
      QTimer::singleShot(300, this, [this] { Settle(20); });
    }
  }
  everShown_ = true;
  // (The offscreen platform has no stacking to change.)
  if (!OnOffscreenPlatform()) raise();
  if (interactive_) activateWindow();
}

void FormWindow::HideForm() {
  Guard g(*this);
  if (saveSoon_.isActive()) RememberPlace();
  hide();
}

// Input.

void FormWindow::Clicked(QWidget* view) {
  if (!interactive_ || mirroring_) return;
  if (const Control* c = ControlOf(view))
    PostToControl(RefOf(*c), [](ui::Form& f, Control& ctl) { f.Click(ctl); });
}

void FormWindow::FocusedByUser(QWidget* view) {
  if (!interactive_ || mirroring_) return;
  if (const Control* c = ControlOf(view))
    PostToControl(RefOf(*c), [](ui::Form& f, Control& ctl) { f.Focus(ctl); });
}

void FormWindow::KeyPressed(QWidget* view, QKeyEvent* e) {
  if (!interactive_ || mirroring_) return;
  const Control* c = ControlOf(view);
  if (!c) return;
  if (c->Kind() == ControlKind::TextBox) {
    TextBoxKey(*c, static_cast<TextBoxView*>(view), e);
    return;
  }
  PostKeys(RefOf(*c), KeyDownCode(*e), KeyPressBytes(*e));
}

void FormWindow::TextBoxKey(const Control& c, TextBoxView* v, QKeyEvent* e) {
  const ControlRef ref = RefOf(c);
  const int code = KeyDownCode(*e);
  const int key = e->key();
  // The box does only what changes no text itself; every edit is the
  // layer's, and comes back as a change of the text.
  if (e->matches(QKeySequence::SelectAll) || e->matches(QKeySequence::Copy)) {
    PostKeys(ref, code, {});
    v->NativeKey(e);
    return;
  }
  if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste)) {
    const bool cut = e->matches(QKeySequence::Cut);
    if (cut && v->echoMode() == QLineEdit::Normal) v->copy();
    std::string paste = cut ? std::string() : ClipboardLine();
    PostToControl(ref, [ref, code, cut, paste](ui::Form& f, Control& ctl) {
      f.KeyDown(ctl, code);
      Control* now = Resolve(ref);
      if (!now || now->Locked() || !now->Enabled()) return;
      if (cut && now->SelLength() == 0) return;
      if (!cut && paste.empty()) return;
      now->ReplaceSelection(paste);
    });
    return;
  }
  if (IsNavigationKey(key)) {
    PostKeys(ref, code, {});
    if (IsCaretKey(key)) v->NativeKey(e);  // the caret moves; the layer follows
    return;
  }
  if (key == Qt::Key_Delete && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    // Delete: KeyDown, then the box removes the selection or the character
    // after the caret (no KeyPress, as on the platform).
    PostToControl(ref, [ref, code](ui::Form& f, Control& ctl) {
      f.KeyDown(ctl, code);
      Control* now = Resolve(ref);
      if (!now || now->Locked() || !now->Enabled()) return;
      if (now->SelLength() == 0) {
        if (now->SelStart() >= static_cast<int>(now->Text().size())) return;
        const int start = now->SelStart();
        now->SetSelLength(CharBytesAt(now->Text(), start));
      }
      now->ReplaceSelection("");
    });
    return;
  }
  PostKeys(ref, code, KeyPressBytes(*e));
}

void FormWindow::TextCommitted(QWidget* view, const QString& text) {
  if (!interactive_ || mirroring_) return;
  if (const Control* c = ControlOf(view)) PostKeys(RefOf(*c), 0, text.toStdString());
}

void FormWindow::SelectionByUser(QLineEdit* view) {
  if (!interactive_ || mirroring_) return;
  const Control* c = ControlOf(view);
  if (!c) return;
  const QString shown = view->text();
  int start, length;
  if (view->hasSelectedText()) {
    start = Utf8PosOf(shown, view->selectionStart());
    length = Utf8PosOf(shown, view->selectionEnd()) - start;
  } else {
    start = Utf8PosOf(shown, view->cursorPosition());
    length = 0;
  }
  if (start == c->SelStart() && length == c->SelLength()) return;
  const std::string text = shown.toStdString();
  PostToControl(RefOf(*c), [start, length, text](ui::Form&, Control& ctl) {
    if (ctl.Text() != text) return;  // changed meanwhile: the layer's selection stands
    ctl.SetSelStart(start);
    if (length > 0) ctl.SetSelLength(length);
  });
}

void FormWindow::Remirror(QLineEdit* view) {
  const Control* c = ControlOf(view);
  if (!c || c->Kind() != ControlKind::TextBox) return;
  Guard g(*this);
  ApplyText(*c, static_cast<TextBoxView*>(view));
}

void FormWindow::closeEvent(QCloseEvent* e) {
  // The form decides: its unload may refuse (the closing question).
  e->ignore();
  if (!interactive_) return;
  PostToForm(form_.Name(), [](ui::Form& f) { f.UserClose(); });
}

void FormWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !interactive_ || !isActiveWindow()) return;
  // The user brought this window to the front. The window system may also
  // activate windows on its own as they are shown; by the time the event
  // runs only the window that is still active counts.
  QPointer<FormWindow> self(this);
  PostToForm(form_.Name(), [self](ui::Form& f) {
    if (self && &self->form() == &f && self->isActiveWindow() && f.IsVisible()) f.Activate();
  });
}

}  // namespace dp::gui
