// Control properties and their change notifications.
#include <algorithm>

#include "ui/control.h"
#include "ui/event_loop.h"
#include "ui/form.h"

namespace dp::ui {

// Holds the state of a form's controls and reports changes to it. Setters store the new value
// first and then call Changed, which passes the control and the property to the form, so whoever
// is told already reads the new state. Edits of the text also raise the form's OnChange, after the
// caret has been placed. Timer controls delegate to a LoopTimer, and focus is kept by the form.
const char* KindName(ControlKind k) {
  switch (k) {
    case ControlKind::Label: return "label";
    case ControlKind::TextBox: return "textbox";
    case ControlKind::CommandButton: return "button";
    case ControlKind::PictureBox: return "picture";
    case ControlKind::Timer: return "timer";
    case ControlKind::Frame: return "frame";
  }
  return "?";
}

Control::Control(Form& form, std::string name, int index, ControlKind kind)
    : form_(form), name_(std::move(name)), index_(index), kind_(kind) {
  if (kind_ == ControlKind::Timer) {
    // The new LoopTimer is enabled but has interval 0, which does not count as active, so no tick
    // comes before SetInterval gives it a positive one.
    timer_ = std::make_unique<LoopTimer>(EventLoop::Get(), form_.Name() + "." + Id(),
                                         [this] { form_.OnTimer(*this); });
  }
  if (kind_ == ControlKind::TextBox) back_ = Color::Palette(15);
}

Control::~Control() = default;

std::string Control::Id() const {
  return inArray_ ? name_ + "(" + std::to_string(index_) + ")" : name_;
}

void Control::Changed(Prop p) { form_.ControlChanged(*this, p); }

void Control::Move(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(Prop::Geometry);
}

void Control::SetCaption(std::string c) {
  if (c == caption_) return;
  caption_ = std::move(c);
  Changed(Prop::Caption);
}

void Control::SetBackColor(Color c) {
  if (c == back_) return;
  back_ = c;
  Changed(Prop::BackColor);
}

void Control::SetForeColor(Color c) {
  // The first call goes through even when c equals the default colour, because it also turns
  // ForeColorSet() true.
  if (c == fore_ && foreSet_) return;
  fore_ = c;
  foreSet_ = true;
  Changed(Prop::ForeColor);
}

void Control::SetEnabled(bool on) {
  if (timer_) {  // a timer's Enabled starts and stops it
    SetTimerEnabled(on);
    return;
  }
  if (on == enabled_) return;
  enabled_ = on;
  Changed(Prop::Enabled);
}

void Control::SetVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  Changed(Prop::Visible);
}

void Control::SetFont(int size, bool bold) {
  fontSize_ = size;
  bold_ = bold;
  Changed(Prop::Font);
}

void Control::SetAlignment(Align a) {
  align_ = a;
  Changed(Prop::Alignment);
}

void Control::SetText(std::string t) {
  // The cut comes before the comparison: with a limit of 4, setting ABCDEF over ABCD is no change
  // and raises no OnChange.
  if (maxLength_ > 0 && static_cast<int>(t.size()) > maxLength_) t.resize(maxLength_);
  bool same = t == text_;
  text_ = std::move(t);
  selStart_ = static_cast<int>(text_.size());
  selLength_ = 0;
  if (!same) {
    Changed(Prop::Text);
    form_.OnChange(*this);
  }
}

void Control::SetMaxLength(int n) {
  maxLength_ = std::max(0, n);
  Changed(Prop::MaxLength);
}

void Control::SetPasswordChar(char c) {
  passwordChar_ = c;
  Changed(Prop::PasswordChar);
}

void Control::SetLocked(bool on) {
  locked_ = on;
  Changed(Prop::Locked);
}

void Control::SetSelStart(int s) {
  selStart_ = std::clamp(s, 0, static_cast<int>(text_.size()));
  selLength_ = 0;
  Changed(Prop::Selection);
}

void Control::SetSelLength(int n) {
  // The length is bounded by the text after selStart_: with 5 characters and a start of 3, a
  // request for 10 gives 2. Set the start first, since SetSelStart clears the length.
  selLength_ = std::clamp(n, 0, static_cast<int>(text_.size()) - selStart_);
  Changed(Prop::Selection);
}

std::string Control::SelText() const { return text_.substr(selStart_, selLength_); }

void Control::ReplaceSelection(const std::string& text) {
  std::string insert = text;
  if (maxLength_ > 0) {
    // As a box with a length limit does: only what fits is taken.
    int room = maxLength_ - (static_cast<int>(text_.size()) - selLength_);
    // Selected characters count as room because they are replaced: limit 5, 5 characters and 2
    // selected leave 2. The result is negative when SetMaxLength has put the limit below the
    // length of a text already there.
    if (room < 0) room = 0;
    if (static_cast<int>(insert.size()) > room) insert.resize(static_cast<size_t>(room));
    // An empty text passes this test, so it can delete the selection even in a full box.
    if (insert.empty() && !text.empty()) return;  // full: the key is refused
  }
  std::string t = text_;
  t.replace(selStart_, selLength_, insert);
  text_ = t;
  selStart_ += static_cast<int>(insert.size());
  selLength_ = 0;
  Changed(Prop::Text);
  form_.OnChange(*this);
}

void Control::SetFocus() { form_.Focus(*this); }

bool Control::Focused() const { return form_.FocusedControl() == this; }

void Control::Cls() {
  drawing_.clear();
  Changed(Prop::Drawing);
}

void Control::DrawBox(int x1, int y1, int x2, int y2, Color c) {
  drawing_.push_back(DrawOp{DrawOp::Box, x1, y1, x2, y2, c});
  Changed(Prop::Drawing);
}

void Control::DrawLine(int x1, int y1, int x2, int y2, Color c) {
  drawing_.push_back(DrawOp{DrawOp::Line, x1, y1, x2, y2, c});
  Changed(Prop::Drawing);
}

int Control::Interval() const { return timer_ ? timer_->Interval() : 0; }

void Control::SetInterval(int ms) {
  if (!timer_) return;
  timer_->SetInterval(ms);
  Changed(Prop::Interval);
}

bool Control::TimerEnabled() const { return timer_ && timer_->Enabled(); }

void Control::SetTimerEnabled(bool on) {
  if (!timer_) return;
  // Keeps Enabled() in step with TimerEnabled(); SetEnabled on a timer also ends up here.
  enabled_ = on;
  timer_->SetEnabled(on);
  Changed(Prop::Interval);
}

}  // namespace dp::ui
