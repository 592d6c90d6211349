#pragma once
#include "app/app.h"

namespace vesko {

// The instrument of each preset button 效果1 to 效果12.
extern const int kPresetInstruments[12];

// Gives each preset button its screen-reader name: "音色1：" and the name
// of the instrument it selects on the device.
void namePresets(App& app);
void selectPreset(App& app, Ctl button, int n);
// The click handler of every preset button.
void presetClicked(App& app, const Event& e);

}  // namespace vesko
