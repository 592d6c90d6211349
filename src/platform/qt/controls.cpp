// Every control of the model gets its widget, and the model's changes are
// mirrored onto it.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "platform/qt/qt_toolkit.h"
#include "platform/qt/widgets.h"

namespace vesko {

// Records each raised widget under its parent widget, in the order they were raised, so that
// controlCreated can put later siblings beneath them. A control with no widget is raised only in
// the model.
void QtToolkit::raise(Ctl c) {
  WindowToolkit::raise(c);
  QWidget* w = widgetOf(c);
  if (!w) return;
  w->raise();
  auto& list = raised_[w->parentWidget()];
  list.push_back(w);
}

// Null for a control whose kind gets no widget in controlCreated, or that has none registered;
// every caller here checks for this.
QWidget* QtToolkit::widgetOf(Ctl c) const {
  auto it = widgets_.find(c);
  return it != widgets_.end() ? it->second.data() : nullptr;
}

QWidget* QtToolkit::windowWidget(Win w) const {
  auto it = windowWidgets_.find(w);
  return it != windowWidgets_.end() ? it->second.data() : nullptr;
}

// Precondition: c has a state. Unlike isHeld and canvasRectsOf, this does not allow an unknown
// control.
const ControlDef& QtToolkit::defOf(Ctl c) const { return findState(c)->def; }

bool QtToolkit::isHeld(Ctl c) const {
  const ControlState* st = findState(c);
  return st && st->held;
}

// Returns a copy of the filled canvas rectangles, or an empty list for an unknown control.
std::vector<WindowToolkit::CanvasRect> QtToolkit::canvasRectsOf(Ctl c) const {
  const ControlState* st = findState(c);
  return st ? st->filled : std::vector<CanvasRect>{};
}

// Builds the Qt widget for a control the model has just created. It picks the parent, makes a
// widget by kind, wires user signals back to the user* handlers, registers and stacks the widget,
// then applies text and placement through the same paths that later changes use.
void QtToolkit::controlCreated(Ctl c) {
  const ControlState& st = *findState(c);
  const ControlDef& d = st.def;
  // A child control goes into its parent control's widget. If that parent has no widget (a kind
  // that returns early below), the window widget takes the child instead.
  QWidget* parent = st.parent != kNoControl ? widgetOf(st.parent) : ensureWindowWidget(st.window);
  if (!parent) parent = ensureWindowWidget(st.window);
  QWidget* w = nullptr;
  switch (d.kind) {
    case Kind::PicBtn:
      w = new PicButton(*this, c, parent);
      break;
    case Kind::Label:
    case Kind::TransLabel:
    case Kind::HyperLinker: {
      // When cells > 0, the text is laid out by CellLabel rather than by a plain QLabel.
      auto* label = d.cells > 0 ? new CellLabel(d.cells, parent) : new QLabel(parent);
      label->setFont(fontFor(d));
      label->setAlignment(Qt::AlignLeft | (d.middle ? Qt::AlignVCenter : Qt::AlignTop));
      // QLabel's own indent would also push top-aligned text down.
      label->setContentsMargins(d.indent, 0, 0, 0);
      // Hyperlinks and monospace text stay on one line; other labels wrap within their width.
      label->setWordWrap(d.kind != Kind::HyperLinker && !d.monospace);
      if (d.kind == Kind::HyperLinker) {
        label->setTextFormat(Qt::RichText);
        // Qt must not open the link itself: userClicked opens st.def.link and delivers Clicked, so
        // the link opens once and the program hears of it.
        label->setOpenExternalLinks(false);
        connect(label, &QLabel::linkActivated, this, [this, c] { userClicked(c); });
      } else {
        label->setTextFormat(Qt::PlainText);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, colour(d.background));
        label->setPalette(pal);
      }
      // Labels are drawn over whatever lies below them.
      label->setAttribute(Qt::WA_TransparentForMouseEvents, d.kind != Kind::HyperLinker);
      w = label;
      break;
    }
    case Kind::GroupBox:
      w = new QGroupBox(parent);
      break;
    case Kind::ComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(false);
      // activated is emitted only for a choice the user makes, not for setCurrentIndex, so syncing
      // from the model does not report back.
      connect(combo, &QComboBox::activated, this, [this, c](int index) { userChoseItem(c, index); });
      w = combo;
      break;
    }
    case Kind::SliderBar: {
      auto* slider = new QSlider(Qt::Horizontal, parent);
      // Each step is one unit, so arrow keys and page clicks move the slider by 1 between minimum
      // and maximum.
      slider->setRange(d.minimum, d.maximum);
      slider->setSingleStep(1);
      slider->setPageStep(1);
      slider->setTickPosition(QSlider::NoTicks);
      slider->setValue(d.position);
      // valueChanged also fires on the setValue calls in placeWidget; userSlider ignores it while
      // syncing_ is set.
      connect(slider, &QSlider::valueChanged, this, [this, c](int v) { userSlider(c, v); });
      w = slider;
      break;
    }
    case Kind::Button: {
      auto* button = new QPushButton(parent);
      connect(button, &QPushButton::clicked, this, [this, c] { userClicked(c); });
      w = button;
      break;
    }
    case Kind::PicBox:
      w = new ArtBox(d.picture, parent);
      // Clicks pass through pictures and canvases to the widget beneath them.
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
      break;
    case Kind::DrawPanel:
      w = new Canvas(*this, c, parent);
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
      break;
    case Kind::ShapeBox:
      w = new QWidget(parent);
      break;
    // These kinds have no widget. Returning here keeps them out of widgets_, so widgetOf yields
    // null for them.
    case Kind::Timer:
    case Kind::CommonDlg:
    case Kind::MIDIPlay:
    case Kind::SysVolume:
    case Kind::MediaPlay:
    case Kind::Window:
      return;
  }
  widgets_[c] = w;
  // Controls made later go below those raised earlier, as the model stacks them.
  auto raised = raised_.find(parent);
  // Only non-null entries count; the new widget goes just under the first one recorded for this
  // parent.
  if (raised != raised_.end()) {
    for (const auto& r : raised->second)
      if (r) {
        w->stackUnder(r);
        break;
      }
  }
  // Text first, then geometry, enabled state and visibility, through the same functions that later
  // model changes call.
  changedText(c);
  placeWidget(c);
}

void QtToolkit::placeWidget(Ctl c) {
  QWidget* w = widgetOf(c);
  if (!w) return;
  const ControlState& st = *findState(c);
  // syncing_ marks the programmatic setters below, so the signals they emit (the slider's
  // valueChanged) are not taken as user input.
  syncing_ = true;
  w->setGeometry(st.def.left, st.def.top, st.def.width, st.def.height);
  w->setEnabled(!st.disabled);
  w->setVisible(st.def.visible);
  if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setCurrentIndex(st.currentItem);
  // QSlider clamps a position outside its range: position 12 with maximum 10 shows 10, while the
  // model keeps 12.
  if (auto* slider = qobject_cast<QSlider*>(w)) slider->setValue(st.def.position);
  syncing_ = false;
  w->update();
}

void QtToolkit::changed(Ctl c, Prop p) {
  // Period is a timer setting with nothing to show; any other property refreshes the whole
  // placement.
  if (p == Prop::Period) return;
  placeWidget(c);
}

// Writes the model's text-like content onto the widget according to its widget type. Widgets not
// matched here, such as the canvas, shape box and slider, get only a repaint.
void QtToolkit::changedText(Ctl c) {
  QWidget* w = widgetOf(c);
  if (!w) return;
  const ControlState& st = *findState(c);
  const ControlDef& d = st.def;
  syncing_ = true;
  if (auto* pic = dynamic_cast<PicButton*>(w)) {
    pic->updateShape();
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    // Link and caption are HTML-escaped, so a caption such as a<b shows literally instead of
    // turning into markup.
    if (d.kind == Kind::HyperLinker)
      label->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(text(d.link).toHtmlEscaped(),
                                                                   text(d.caption).toHtmlEscaped()));
    else
      label->setText(text(d.caption));
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(text(d.caption));
  } else if (auto* button = qobject_cast<QPushButton*>(w)) {
    button->setText(text(d.caption));
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Only items past the combo's current count are added: 3 shown and 5 in the model adds items 3
    // and 4. Existing entries are not renamed or removed.
    for (int i = combo->count(); i < static_cast<int>(st.items.size()); ++i) combo->addItem(text(st.items[i].first));
    combo->setCurrentIndex(st.currentItem);
  } else if (auto* box = dynamic_cast<ArtBox*>(w)) {
    box->setArt(d.picture);
  }
  syncing_ = false;
  w->update();
}

// Only schedules a repaint; nothing is drawn here.
void QtToolkit::canvasChanged(Ctl c) {
  if (QWidget* w = widgetOf(c)) w->update();
}

}  // namespace vesko
