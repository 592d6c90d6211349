#include "platform/qt/widgets.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "platform/qt/art.h"
#include "platform/qt/qt_toolkit.h"

namespace vesko {

QFont fontFor(const ControlDef& d) {
  QFont f = d.monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
  if (d.fontPixels > 0) f.setPixelSize(d.fontPixels);
  f.setBold(d.bold);
  return f;
}

PicButton::PicButton(QtToolkit& tk, Ctl c, QWidget* parent) : QAbstractButton(parent), tk_(tk), c_(c) {
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QAbstractButton::clicked, this, [this] { tk_.userClicked(c_); });
}

void PicButton::updateShape() {
  const ControlDef& d = tk_.defOf(c_);
  if (d.transparent && !d.picture.empty())
    setMask(artShape(d.picture, size(), *d.transparent));
  else
    clearMask();
}

void PicButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const std::string art = tk_.shownPicture(c_);
  p.drawPixmap(rect(), artPixmap(art, size(), devicePixelRatioF()));
}

void PicButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  QAbstractButton::mousePressEvent(e);
  const QPoint pos = e->position().toPoint();
  tk_.userPressed(c_, pos.x(), pos.y());
  update();
}

void PicButton::mouseMoveEvent(QMouseEvent* e) {
  QAbstractButton::mouseMoveEvent(e);
  const QPoint pos = e->position().toPoint();
  tk_.userMoved(c_, pos.x(), pos.y());
}

void PicButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  QPointer<PicButton> self(this);
  const QPoint pos = e->position().toPoint();
  tk_.userReleased(c_, pos.x(), pos.y());
  if (self) QAbstractButton::mouseReleaseEvent(e);
  if (self) update();
}

void ArtBox::setArt(const std::string& art) {
  art_ = art;
  update();
}

void ArtBox::paintEvent(QPaintEvent*) {
  if (art_.empty()) return;
  QPainter p(this);
  p.drawPixmap(rect(), artPixmap(art_, size(), devicePixelRatioF()));
}

void Canvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const ControlDef& d = tk_.defOf(c_);
  p.fillRect(rect(), colour(d.background));
  for (const auto& r : tk_.canvasRectsOf(c_))
    p.fillRect(QRect(QPoint(r.x1, r.y1), QPoint(r.x2 - 1, r.y2 - 1)), colour(d.brush));
}

WindowWidget::WindowWidget(QtToolkit& tk, Win w, const WindowDef& def)
    : ArtBox(def.background, nullptr), tk_(tk), w_(w) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
}

void WindowWidget::keyPressEvent(QKeyEvent* e) {
  // A modal window closes with Escape, as dialogs do; there may be no
  // window manager to give it a close button.
  if (e->key() == Qt::Key_Escape && windowModality() != Qt::NonModal) {
    tk_.userClosed(w_);
    return;
  }
  tk_.userKey(w_, true, e->nativeScanCode(), e->key(), e->timestamp(), e->modifiers() & Qt::KeypadModifier);
}

void WindowWidget::keyReleaseEvent(QKeyEvent* e) {
  tk_.userKey(w_, false, e->nativeScanCode(), e->key(), e->timestamp(), e->modifiers() & Qt::KeypadModifier);
}

void WindowWidget::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) tk_.userFocusLost(w_);
  ArtBox::changeEvent(e);
}

void WindowWidget::focusOutEvent(QFocusEvent* e) {
  tk_.userFocusLost(w_);
  ArtBox::focusOutEvent(e);
}

void WindowWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && (windowFlags() & Qt::FramelessWindowHint)) {
    dragFrom_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
    dragging_ = true;
  }
}

void WindowWidget::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_ && (e->buttons() & Qt::LeftButton)) move(e->globalPosition().toPoint() - dragFrom_);
}

void WindowWidget::closeEvent(QCloseEvent* e) {
  e->ignore();
  tk_.userClosed(w_);
}

void CellLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QColor ink = palette().color(QPalette::WindowText);
  p.setPen(ink);
  p.setFont(font());
  const QFontMetricsF fm(font());
  const QString s = text();
  // The cells run across the panel the label sits on, so that labels
  // stacked at slightly different lefts still line up cell by cell.
  const QWidget* across = parentWidget() ? parentWidget() : this;
  const qreal origin = across == this ? 0 : -x();
  const qreal cell = qreal(across->width()) / cells_;
  // Digits stand centred on the label's middle line: their ink is about
  // the height of a capital.
  const qreal baseline = (height() + fm.capHeight()) / 2;
  // Dots are snapped to whole device pixels, so that even at scale 1 a
  // dot is a crisp round spot and two stacked dots stay apart.
  const qreal dpr = devicePixelRatioF();
  const int dotPixels = std::max(2, qRound(cell * 0.4 * dpr));
  const auto snap = [dpr, dotPixels](qreal logical) {
    const qreal device = logical * dpr;
    return (dotPixels % 2 ? std::floor(device) + 0.5 : std::round(device)) / dpr;
  };
  // A little over the snapped size rounds off the corners of small dots.
  const qreal radius = (dotPixels + 0.2) / (2 * dpr);
  for (int i = 0; i < s.size() && i < cells_; ++i) {
    const QChar ch = s.at(i);
    if (ch.isSpace()) continue;
    const qreal centre = origin + (i + 0.5) * cell;
    if (ch == QLatin1Char('.')) {
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawEllipse(QPointF(snap(centre), snap(height() / 2.0)), radius, radius);
      p.setPen(ink);
      continue;
    }
    if (ch == QLatin1Char('#')) {
      // A sharp is printed small and raised, up against its digit's top,
      // so that it reads as the sign of the digit after it.
      QFont small = font();
      small.setPixelSize(std::max(6, font().pixelSize() * 2 / 3));
      p.setFont(small);
      const QRectF glyph = QFontMetricsF(small).tightBoundingRect(QString(ch));
      p.drawText(QPointF(centre - glyph.center().x(), baseline - fm.capHeight() - glyph.top()), QString(ch));
      p.setFont(font());
      continue;
    }
    const QRectF glyph = fm.tightBoundingRect(QString(ch));
    p.drawText(QPointF(centre - glyph.center().x(), baseline), QString(ch));
  }
}

}  // namespace vesko
