#pragma once
#include <QAbstractButton>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/window_toolkit.h"

namespace vesko {

class QtToolkit;

inline QString text(const std::string& s) { return QString::fromStdString(s); }
inline QColor colour(const Rgb& c) { return QColor(c.r, c.g, c.b); }
// A label's font: the system's fixed or ordinary font, at the row's size.
QFont fontFor(const ControlDef& d);

// A picture button: its normal picture, or the pressed one while held down
// or checked; cut to its transparent colour, so the cut-away parts neither
// show nor take clicks.
class PicButton : public QAbstractButton {
 public:
  PicButton(QtToolkit& tk, Ctl c, QWidget* parent);
  void updateShape();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override { updateShape(); }
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  // Clicks count wherever the button is drawn, not only inside its rect's
  // hit area: the mask already keeps the cut-away parts out.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  QtToolkit& tk_;
  Ctl c_;
};

// A picture box, and the background of a window.
class ArtBox : public QWidget {
 public:
  ArtBox(std::string art, QWidget* parent) : QWidget(parent), art_(std::move(art)) {}
  void setArt(const std::string& art);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::string art_;
};

// A canvas: its background and the rectangles filled since the last clear.
class Canvas : public QWidget {
 public:
  Canvas(QtToolkit& tk, Ctl c, QWidget* parent) : QWidget(parent), tk_(tk), c_(c) {}

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QtToolkit& tk_;
  Ctl c_;
};

// A top-level window: background picture, keys for the handlers, and a
// frameless body that moves when dragged.
class WindowWidget : public ArtBox {
 public:
  WindowWidget(QtToolkit& tk, Win w, const WindowDef& def);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }
  void closeEvent(QCloseEvent* e) override;

 private:
  QtToolkit& tk_;
  Win w_;
  QPoint dragFrom_;
  bool dragging_ = false;
};

// A label whose caption sits in equal cells: a character stays centred in
// its cell whatever the font's advance, and a "." is a round dot in the
// middle of the label, the way octave dots are printed over and under the
// digits of numbered notation; a "#" is the small raised sharp of the
// digit after it.
class CellLabel : public QLabel {
 public:
  CellLabel(int cells, QWidget* parent) : QLabel(parent), cells_(cells) {}

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int cells_;
};

}  // namespace vesko
