#include "platform/qt/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>
#include <algorithm>

#include "platform/qt/qt_toolkit.h"
#include "platform/qt/widgets.h"

namespace vesko {

namespace {

constexpr const char* kRoleProperty = "veskoRole";

QAccessible::Role qtRole(Role role) {
  switch (role) {
    case Role::PushButton: return QAccessible::PushButton;
    case Role::CheckButton: return QAccessible::CheckBox;
    case Role::Slider: return QAccessible::Slider;
    case Role::Label: return QAccessible::StaticText;
    case Role::Link: return QAccessible::Link;
    case Role::ComboBox: return QAccessible::ComboBox;
    case Role::Group: return QAccessible::Grouping;
    case Role::Picture:
    case Role::Auto: break;
  }
  return QAccessible::Graphic;
}

// A picture button is pressed like any button; a check-style one tells
// whether it is on. A link is pressed to open it. Other marked widgets are
// plain widgets with their role.
class ControlAccessible : public QAccessibleWidget {
 public:
  ControlAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (auto* b = button(); b && role() == QAccessible::CheckBox) {
      s.checkable = true;
      s.checked = b->toolkit().checked(b->control());
    }
    return s;
  }

  QStringList actionNames() const override {
    if (role() == QAccessible::Link) return {pressAction()};
    if (!button()) return QAccessibleWidget::actionNames();
    return role() == QAccessible::CheckBox ? QStringList{toggleAction()} : QStringList{pressAction()};
  }

  // The keys are read from left to right, low to high, whatever order
  // they are stacked in (the black keys lie above the white ones).
  int childCount() const override { return role() == QAccessible::Grouping ? int(ordered().size()) : QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    if (role() != QAccessible::Grouping) return QAccessibleWidget::child(index);
    const QList<QWidget*> list = ordered();
    return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list[index]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (role() != QAccessible::Grouping) return QAccessibleWidget::indexOfChild(child);
    return child ? int(ordered().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
  }

  void doAction(const QString& action) override {
    if (auto* link = qobject_cast<QLabel*>(widget()); link && role() == QAccessible::Link) {
      if (action == pressAction())
        QMetaObject::invokeMethod(link, [link] { emit link->linkActivated(QString()); }, Qt::QueuedConnection);
      return;
    }
    PicButton* b = button();
    // Clicked a moment later, as Qt's own buttons are: the click may open a
    // modal window, and the screen reader's call must return first.
    if (b && b->isEnabled() && (action == pressAction() || action == toggleAction()))
      b->animateClick();
    else
      QAccessibleWidget::doAction(action);
  }

 private:
  PicButton* button() const { return dynamic_cast<PicButton*>(widget()); }
  QList<QWidget*> ordered() const {
    QList<QWidget*> list = widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::stable_sort(list.begin(), list.end(),
                     [](QWidget* a, QWidget* b) { return a->geometry().center().x() < b->geometry().center().x(); });
    return list;
  }
};

QAccessibleInterface* controlFactory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  // The program's windows are windows, and those that keep the others
  // waiting are dialogs.
  if (auto* window = dynamic_cast<WindowWidget*>(object); window && window->isWindow())
    return new QAccessibleWidget(window, window->windowModality() == Qt::NonModal ? QAccessible::Window
                                                                                  : QAccessible::Dialog);
  const QVariant role = object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new ControlAccessible(static_cast<QWidget*>(object), qtRole(static_cast<Role>(role.toInt())));
}

}  // namespace

void markRole(QWidget* widget, Role role) { widget->setProperty(kRoleProperty, static_cast<int>(role)); }

void installAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(controlFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace vesko
