// The widgets that show our layer's controls: a label (which also acts as a
// button), a text box that never edits its own text, a command button, a
// picture box that paints the control's drawing, and a frame. They only
// report what the user did to their window (ViewSink); what it means is the
// layer's business.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "gui/units.h"
#include "ui/control.h"

namespace dp::gui {

class ViewSink {
 public:
  virtual ~ViewSink() = default;
  // True while the window applies a change of the layer to its widgets.
  virtual bool Mirroring() const = 0;
  virtual void Clicked(QWidget* view) = 0;
  // The user moved the keyboard focus here (mouse, Tab, shortcut).
  virtual void FocusedByUser(QWidget* view) = 0;
  virtual void KeyPressed(QWidget* view, QKeyEvent* e) = 0;
  // Composed text from an input method.
  virtual void TextCommitted(QWidget* view, const QString& text) = 0;
  // The user moved the caret or the selection of a text box.
  virtual void SelectionByUser(QLineEdit* view) = 0;
  // Puts the layer's text and selection back into the box.
  virtual void Remirror(QLineEdit* view) = 0;
};

// Click as the platform reports it: left button pressed and released over
// the control; the second click of a double click is not a click.
class ClickTracker {
 public:
  void Press(QMouseEvent* e);
  void DoubleClick(QMouseEvent* e);
  // True when the release completes a click.
  bool Release(QMouseEvent* e, const QWidget& w);

 private:
  bool pressed_ = false;
  bool secondOfDouble_ = false;
};

// A line around a control that would not stand out from the window's
// background otherwise (control_colors.h); an invalid colour: no line.
struct Edge {
  QColor color;
  int width = 1;
  bool operator==(const Edge& o) const { return color == o.color && width == o.width; }
};
void PaintEdge(QWidget& w, const Edge& edge);

class LabelView final : public QLabel {
 public:
  LabelView(ViewSink& sink, QWidget* parent);
  // The caption; with wrap, a caption wider than the label goes on at its
  // spaces (only there) on the next line.
  void SetCaption(const QString& caption, bool wrap);
  void SetEdge(const Edge& e);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void Rewrap();
  ViewSink& sink_;
  ClickTracker click_;
  QString caption_;
  bool wrap_ = false;
  Edge edge_;
};

class TextBoxView final : public QLineEdit {
 public:
  TextBoxView(ViewSink& sink, QWidget* parent);
  // The box's own handling of a key that moves only the caret or the
  // selection (arrows, Home, End, select all, copy).
  void NativeKey(QKeyEvent* e) { QLineEdit::keyPressEvent(e); }
  void SetMaskChar(char c);
  void SetEdge(const Edge& e);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void SelectionMoved();
  ViewSink& sink_;
  ClickTracker click_;
  bool focusing_ = false;
  QStyle* maskStyle_ = nullptr;
  Edge edge_;
};

class ButtonView final : public QPushButton {
 public:
  ButtonView(ViewSink& sink, QWidget* parent);
  void SetEdge(const Edge& e);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  ViewSink& sink_;
  Edge edge_;
};

class PictureView final : public QWidget {
 public:
  PictureView(ViewSink& sink, QWidget* parent, Scale scale);
  void SetDrawing(const std::vector<ui::DrawOp>& ops);
  // The drawing follows the window's zoom.
  void SetScale(Scale scale);
  // A drawing made in units of its own, `units` across and down the whole
  // box, is fitted to the box; an empty size: the drawing is in twips.
  void SetUnits(QSize units);
  void SetEdge(const Edge& e);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  ViewSink& sink_;
  ClickTracker click_;
  Scale scale_;
  QSize units_;
  Edge edge_;
  std::vector<ui::DrawOp> ops_;
};

class FrameView final : public QFrame {
 public:
  FrameView(ViewSink& sink, QWidget* parent);
  void SetCaption(const QString& c);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void PlaceBox();
  ViewSink& sink_;
  ClickTracker click_;
  QString caption_;
};

// Whether a focus change came from the user (and not from the program or
// the window system restoring the focus).
bool UserFocusReason(Qt::FocusReason r);

}  // namespace dp::gui
