/*
 * Lists the display handlers for the routing table by window, control name and event kind. The
 * Created entries for the splash and about windows use an empty control name, because those events
 * carry no control.
 */
#include "app/bindings.h"
#include "display/sound_wave.h"
#include "display/splash_about.h"

namespace vesko {

std::vector<Binding> displayBindings() {
  return {
      {kMainWindow, "时钟4", EventKind::TimerTick, waveTick},
      {kMainWindow, "音值", EventKind::Clicked, noteValuesClicked},
      {kMainWindow, "音波", EventKind::Clicked, soundWaveClicked},
      {kMainWindow, "关于", EventKind::Clicked, aboutClicked},
      {kMainWindow, "最小化", EventKind::Clicked, minimiseClicked},
      {kMainWindow, "退出", EventKind::Clicked, exitClicked},
      {kSplashWindow, "", EventKind::Created, splashCreated},
      {kSplashWindow, "时钟1", EventKind::TimerTick, splashTick},
      {kAboutWindow, "", EventKind::Created, aboutCreated},
  };
}

}  // namespace vesko
