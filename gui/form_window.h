// The window of one loaded form: a top-level widget with one view per
// control (timers have none), built from the form's current state and kept
// in step with it through the change notifications the renderer passes on.
// What the user does reaches the form through the event loop (input.h);
// changes the window makes to its own widgets while mirroring the form are
// never reported back.
#pragma once

#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "gui/control_views.h"
#include "gui/pixel_gaps.h"
#include "gui/units.h"
#include "ui/form.h"

namespace dp::gui {

// How a window is sized. Fixed: at the base scale as it is (tests, pictures
// of a given size). Fitted: at the largest zoom at which it fits its screen,
// at most the station's zoom (window_fit.h), following the operator's
// resizing and maximising; positions set by the form's code are taken at the
// station's zoom, and the operator's places are remembered.
struct Sizing {
  bool fit = false;
  double stationZoom = 1.0;
  QPointer<QScreen> screen;  // where the window opens (nullptr: the primary)
  QRect area;                // a screen's free area to fit instead (pictures)
  bool remember = false;     // the operator's places (store/window_places.h)
};

class FormWindow final : public QWidget, public ViewSink {
 public:
  // interactive: a window of the running program, whose input reaches the
  // form; otherwise only a picture of the form (screenshots).
  FormWindow(ui::Form& form, bool interactive, Scale scale, Sizing sizing = {});
  ~FormWindow() override;

  ui::Form& form() const { return form_; }
  void ApplyForm(ui::Prop p);
  void ApplyControl(const ui::Control& c, ui::Prop p);
  void ShowForm();
  void HideForm();
  // The widget of a control (nullptr for timers and unknown controls).
  QWidget* ViewOf(const ui::Control& c) const;
  // The zoom the window is drawn at (1: the base scale).
  double Zoom() const { return zoom_; }
  // The screen whose free area the window fits.
  QScreen* Screen() const;
  // The window fitted to its screen again (the screen changed).
  void Refit();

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
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  class Guard;
  void Build();
  QWidget* CreateView(const ui::Control& c);
  void ApplyAll(const ui::Control& c, QWidget* v, const std::vector<TwipBox>& places);
  void ApplyColors(const ui::Control& c, QWidget* v);
  void ApplyEdge(const ui::Control& c, QWidget* v, const QColor& color);
  void ApplyFont(const ui::Control& c, QWidget* v);
  void ApplyAlignment(const ui::Control& c, QWidget* v);
  void ApplyText(const ui::Control& c, TextBoxView* v);
  void ApplySelection(const ui::Control& c, TextBoxView* v);
  void ApplyFocus(const ui::Control& c, QWidget* v);
  void ApplyWindowGeometry();
  void ApplyTopMost();
  void FitWindow(bool opening, bool keepSize = false);
  // Once the window is up (tried again a while if it is not yet).
  void Settle(int triesLeft);
  void NoteFrame();
  void FollowSize(QSize client);
  void Relayout();
  // Where a control's view goes; places: every control's, for the gaps.
  QRect ViewRect(const ui::Control& c, const std::vector<TwipBox>& places) const;
  std::vector<TwipBox> Places() const;
  QSize FormPixels() const;
  QRect ScreenArea() const;
  QMargins FrameGuess() const;
  QPoint PxOfTwips(int left, int top) const;
  bool CodeCentred() const;
  void ReportUserMove();
  void RememberPlace();
  void PlacedByUser();
  void ApplyWindowColor();
  void SetTabOrder();
  const ui::Control* ControlOf(const QWidget* v) const;
  void TextBoxKey(const ui::Control& c, TextBoxView* v, QKeyEvent* e);

  ui::Form& form_;
  bool interactive_;
  Scale base_;
  Scale scale_;  // base_ zoomed
  Sizing sizing_;
  double zoom_ = 1.0;
  QPoint origin_;  // of the form's client area in the window (fitted, resized)
  bool mirroring_ = false;
  bool topMost_ = false;
  bool placing_ = false;       // the window is sizing or moving itself
  bool placedByCode_ = false;  // the form's code set its position
  bool userPlaced_ = false;    // the operator moved or resized it since shown
  bool everShown_ = false;
  bool settling_ = false;                // shown, its frame not known yet
  bool centred_ = false;                 // last placed in the middle of its screen
  std::optional<QMargins> normalFrame_;  // the frame around it when last seen not maximised
  int seenWidth_ = 0, seenHeight_ = 0;   // the form's size as last applied
  QRect lastSet_;    // where the window last put itself (frame position, client size)
  QTimer saveSoon_;  // the operator's place is saved when the moving has stopped
  int reportedLeft_ = -1, reportedTop_ = -1;  // a move of the operator's, on its way to the form
  std::unordered_map<const ui::Control*, QWidget*> views_;
  std::unordered_map<const QWidget*, const ui::Control*> controls_;
  std::unordered_map<uint64_t, QPalette> palettes_;  // by kind, back and fore colour
  QColor shownWindowBack_;                           // the window's background as last applied
};

}  // namespace dp::gui
