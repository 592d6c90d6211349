#pragma once

class QWidget;

namespace vesko {

enum class Role;

// Screen readers ask Qt what a widget is; for the widgets Qt cannot tell
// by their class (picture buttons, knobs, pictures), the toolkit marks the
// widget with its control's role and this answers for it.
void markRole(QWidget* widget, Role role);
void installAccessibleFactory();

}  // namespace vesko
