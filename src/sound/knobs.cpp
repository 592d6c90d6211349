#include "sound/knobs.h"

#include <cmath>
#include <string>

namespace vesko {

namespace {

// Only the knobs of the table are bound to the knob handlers.
const KnobLine* lineOf(App& app, Ctl knob) {
  const std::string& name = app.tk.nameOf(knob);
  for (const KnobLine& line : kKnobLines)
    if (name == line.knob) return &line;
  return nullptr;
}

}  // namespace

int knobVolume(int top, double factor) { return static_cast<int>(std::lround((kKnobTopSilent - top) * factor)); }

int knobTop(int left, int right, double factor) {
  return kKnobTopSilent - static_cast<int>(std::floor((left + right) / (2 * factor)));
}

void placeKnobs(App& app) {
  MixerService& mixer = app.mixer;
  for (const KnobLine& line : kKnobLines) {
    if (mixer.openLine(line.lineType)) {
      int l = 0, r = 0;
      mixer.getLineVolume(l, r);
      app.tk.setTop(app.ctl(line.knob), knobTop(l, r, line.factor));
    } else {
      app.tk.messageBox(line.failText, kMbWarning);
    }
    mixer.closeLine();
  }
}

void knobPressed(App& app, const Event& e) {
  app.st.knobDragY = e.y;
  app.st.knobDragging = 1;
  app.tk.capture(e.control);
}

void knobMoved(App& app, const Event& e) {
  WindowToolkit& tk = app.tk;
  PianoState& st = app.st;
  const Ctl knob = e.control;
  const KnobLine* line = lineOf(app, knob);
  // Only a held knob follows the pointer, and only while the pointer is
  // level with the knob's own height.
  if (!line || st.knobDragging == 0) return;
  if (e.y < 0 || e.y >= 26) return;
  // One pixel per movement; the knob closes the gap to the pointer.
  const int top = tk.top(knob);
  if (e.y < st.knobDragY && top > kKnobTopLoudest)
    tk.setTop(knob, top - 1);
  else if (e.y > st.knobDragY && top < kKnobTopSilent)
    tk.setTop(knob, top + 1);
  // Every movement writes the volume of where the knob stands, to both channels.
  if (app.mixer.openLine(line->lineType)) {
    const int v = knobVolume(tk.top(knob), line->factor);
    app.mixer.setLineVolume(v, v);
    app.mixer.closeLine();
  } else {
    tk.messageBox(line->failText, kMbWarning);
  }
}

void knobReleased(App& app, const Event&) {
  app.st.knobDragging = 0;
  app.tk.releaseCapture();
}

}  // namespace vesko
