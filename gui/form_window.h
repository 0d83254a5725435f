// The window of one loaded form: a top-level widget with one view per
// control (timers have none), built from the form's current state and kept
// in step with it through the change notifications the renderer passes on.
// What the user does reaches the form through the event loop (input.h);
// changes the window makes to its own widgets while mirroring the form are
// never reported back.
#pragma once

#include <QPalette>
#include <QWidget>
#include <cstdint>
#include <unordered_map>

#include "gui/control_views.h"
#include "gui/units.h"
#include "ui/form.h"

namespace dp::gui {

class FormWindow final : public QWidget, public ViewSink {
 public:
  // interactive: a window of the running program, whose input reaches the
  // form; otherwise only a picture of the form (screenshots).
  FormWindow(ui::Form& form, bool interactive, Scale scale);
  ~FormWindow() override;

  ui::Form& form() const { return form_; }
  void ApplyForm(ui::Prop p);
  void ApplyControl(const ui::Control& c, ui::Prop p);
  void ShowForm();
  void HideForm();
  // The widget of a control (nullptr for timers and unknown controls).
  QWidget* ViewOf(const ui::Control& c) const;

  // ViewSink.
  bool Mirroring() const override { return mirroring_; }
  void Clicked(QWidget* view) override;
  void FocusedByUser(QWidget* view) override;
  void KeyPressed(QWidget* view, QKeyEvent* e) override;
  void TextCommitted(QWidget* view, const QString& text) override;
  void SelectionByUser(QLineEdit* view) override;
  void Remirror(QLineEdit* view) override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  class Guard;
  void Build();
  QWidget* CreateView(const ui::Control& c);
  void ApplyAll(const ui::Control& c, QWidget* v);
  void ApplyColors(const ui::Control& c, QWidget* v);
  void ApplyFont(const ui::Control& c, QWidget* v);
  void ApplyAlignment(const ui::Control& c, QWidget* v);
  void ApplyText(const ui::Control& c, TextBoxView* v);
  void ApplySelection(const ui::Control& c, TextBoxView* v);
  void ApplyFocus(const ui::Control& c, QWidget* v);
  void ApplyWindowGeometry();
  void ApplyWindowColor();
  void SetTabOrder();
  const ui::Control* ControlOf(const QWidget* v) const;
  void TextBoxKey(const ui::Control& c, TextBoxView* v, QKeyEvent* e);

  ui::Form& form_;
  bool interactive_;
  Scale scale_;
  bool mirroring_ = false;
  bool topMost_ = false;
  std::unordered_map<const ui::Control*, QWidget*> views_;
  std::unordered_map<const QWidget*, const ui::Control*> controls_;
  std::unordered_map<uint64_t, QPalette> palettes_;  // by kind, back and fore colour
};

}  // namespace dp::gui
