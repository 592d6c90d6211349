/*
 * Gathers the sound controls' handlers into one list, each entry a window, a control name (empty
 * for the window itself), an event kind and a handler. Both settings buttons open the same window.
 * Each knob in kKnobLines gets press, move and release handlers, and each preset button the one
 * click handler.
 */
#include "app/bindings.h"
#include "sound/knobs.h"
#include "sound/presets.h"
#include "sound/settings_window.h"

namespace vesko {

std::vector<Binding> soundBindings() {
  std::vector<Binding> list = {
      {kMainWindow, "图形按钮4", EventKind::Clicked, settingsButtonClicked},
      {kMainWindow, "图形按钮3", EventKind::Clicked, settingsButtonClicked},
      {kSettingsWindow, "", EventKind::Created, settingsCreated},
      {kSettingsWindow, "滑块条1", EventKind::SliderChanged, takeTransposeFromSlider},
      {kSettingsWindow, "按钮1", EventKind::Clicked, settingsConfirmed},
      {kSettingsWindow, "按钮2", EventKind::Clicked, settingsCancelled},
  };
  // A row added to kKnobLines has its knob bound here with no other change.
  for (const KnobLine& line : kKnobLines) {
    list.push_back({kMainWindow, line.knob, EventKind::LeftPressed, knobPressed});
    list.push_back({kMainWindow, line.knob, EventKind::MouseMoved, knobMoved});
    list.push_back({kMainWindow, line.knob, EventKind::LeftReleased, knobReleased});
  }
  static const char* const kPresets[12] = {"效果1", "效果2", "效果3", "效果4", "效果5", "效果6",
                                           "效果7", "效果8", "效果9", "效果10", "效果11", "效果12"};
  for (const char* name : kPresets) list.push_back({kMainWindow, name, EventKind::Clicked, presetClicked});
  return list;
}

}  // namespace vesko
