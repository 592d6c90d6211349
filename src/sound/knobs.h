#pragma once
#include "app/app.h"

namespace vesko {

inline constexpr const char* kMasterFailText = "系统音量打开失败!,您可能听不到声音!";
inline constexpr const char* kSynthFailText = "软件合成器打开失败!,您可能听不到声音!";

// A volume knob and the mixer line it stands for. The factor is the volume
// of one pixel of travel on one channel.
struct KnobLine {
  const char* knob;
  int lineType;
  double factor;
  const char* failText;
};
inline constexpr KnobLine kKnobLines[] = {
    {"主音量钮", kMasterLine, 1489.43, kMasterFailText},
    {"软件合成器钮", kSynthLine, 1349.81, kSynthFailText},
};

// A knob's top edge at full volume and at silence.
inline constexpr int kKnobTopLoudest = 72;
inline constexpr int kKnobTopSilent = 116;

// The volume a knob at `top` sets on each channel.
int knobVolume(int top, double factor);
// Where a knob stands for a line read as left and right: the place from
// which dragging would have set about their mean.
int knobTop(int left, int right, double factor);

// Start-up: every knob placed from its line, or a warning for a line that
// cannot be opened (the knob then stays where the window put it).
void placeKnobs(App& app);

void knobPressed(App& app, const Event& e);
void knobMoved(App& app, const Event& e);
void knobReleased(App& app, const Event& e);

}  // namespace vesko
