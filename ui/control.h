// Controls of our window layer: labels, text boxes, command buttons, picture
// boxes and timers, each an element of a control array addressed by index
// (Label4(47), Text1(0..9)). A control holds its properties; every change is
// reported to the form's observers so a front-end can mirror it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/palette.h"

namespace dp::ui {

class Form;
class LoopTimer;

enum class ControlKind { Label, TextBox, CommandButton, PictureBox, Timer, Frame };
const char* KindName(ControlKind k);

enum class Prop {
  Caption,
  Text,
  BackColor,
  ForeColor,
  Enabled,
  Visible,
  Geometry,
  Font,
  Selection,
  Drawing,
  Interval,
  Focus,
  Alignment,
  PasswordChar,
  MaxLength,
  Locked,
};

enum class Align { Left = 0, Right = 1, Center = 2 };

// One drawing operation of a picture box: a filled box, or a line, in the
// picture box's drawing units (twips unless its description gives a scale).
struct DrawOp {
  enum Kind { Box, Line } kind = Box;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Color color;
};

class Control {
 public:
  Control(Form& form, std::string name, int index, ControlKind kind);
  ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Form& form() const { return form_; }
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  bool InArray() const { return inArray_; }
  ControlKind Kind() const { return kind_; }
  std::string Id() const;  // "Label4(47)" or "Timer1"

  // Geometry in twips.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Move(int left, int top, int width, int height);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c);
  Color BackColor() const { return back_; }
  void SetBackColor(Color c);
  void SetBackColor(int paletteIndex) { SetBackColor(Color::Palette(paletteIndex)); }
  Color ForeColor() const { return fore_; }
  void SetForeColor(Color c);
  // Whether the text colour was ever chosen (by the description or by the
  // form's code); a front-end may pick a readable one for the others.
  bool ForeColorSet() const { return foreSet_; }
  void SetForeColor(int paletteIndex) { SetForeColor(Color::Palette(paletteIndex)); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  int FontSize() const { return fontSize_; }
  bool FontBold() const { return bold_; }
  void SetFont(int size, bool bold);
  Align Alignment() const { return align_; }
  void SetAlignment(Align a);
  // A label's caption that is wider than the label goes on at its spaces
  // on the next line (from the description).
  bool WordWrap() const { return wordWrap_; }

  // Text boxes.
  const std::string& Text() const { return text_; }
  void SetText(std::string t);                  // caret to the end, selection empty
  int MaxLength() const { return maxLength_; }  // 0: no limit
  void SetMaxLength(int n);
  char PasswordChar() const { return passwordChar_; }  // masked input: 0 off
  void SetPasswordChar(char c);
  bool Locked() const { return locked_; }
  void SetLocked(bool on);
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSelStart(int s);
  void SetSelLength(int n);
  std::string SelText() const;
  // Replaces the selection with text (as typing does), honouring MaxLength.
  void ReplaceSelection(const std::string& text);
  // Focus: moves the form's focus here (LostFocus of the old control,
  // GotFocus of this one).
  void SetFocus();
  bool Focused() const;

  // Picture boxes.
  void Cls();
  void DrawBox(int x1, int y1, int x2, int y2, Color c);
  void DrawLine(int x1, int y1, int x2, int y2, Color c);
  const std::vector<DrawOp>& Drawing() const { return drawing_; }
  // The drawing's units across and down the whole box (from the
  // description): a drawing made for a frame of its own is shown fitted to
  // the box. The box's own size in twips when the description sets none.
  int ScaleWidth() const { return scaleWidth_ > 0 ? scaleWidth_ : width_; }
  int ScaleHeight() const { return scaleHeight_ > 0 ? scaleHeight_ : height_; }

  // Timers.
  int Interval() const;
  void SetInterval(int ms);
  bool TimerEnabled() const;
  void SetTimerEnabled(bool on);
  LoopTimer* Timer() const { return timer_.get(); }

  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int t) { tabIndex_ = t; }

 private:
  friend class Form;
  void Changed(Prop p);

  Form& form_;
  std::string name_;
  int index_ = 0;
  bool inArray_ = false;
  ControlKind kind_;
  int left_ = 0, top_ = 0, width_ = 1200, height_ = 300;
  std::string caption_;
  std::string text_;
  Color back_ = Color::Palette(7);
  Color fore_ = Color::Palette(0);
  bool foreSet_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  int fontSize_ = 9;
  bool bold_ = false;
  Align align_ = Align::Left;
  int maxLength_ = 0;
  char passwordChar_ = 0;
  bool locked_ = false;
  int selStart_ = 0, selLength_ = 0;
  std::vector<DrawOp> drawing_;
  std::unique_ptr<LoopTimer> timer_;
  int tabIndex_ = 0;
  bool wordWrap_ = false;
  int scaleWidth_ = 0, scaleHeight_ = 0;
};

}  // namespace dp::ui
