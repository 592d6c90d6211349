/*
 * Collects every handler binding into one shared table and sends each toolkit event to the first
 * binding whose event kind, window name and control name all match. startProgram sets up the state
 * and the event routing, then loads the main window and connects MIDI input. runProgram runs the
 * message loop and releases the state after the loop returns.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/bindings.h"
#include "app/main_window.h"

namespace vesko {

void connectHandlers(App& app) {
  auto table = std::make_shared<std::vector<Binding>>();
  for (auto list : {appBindings, soundBindings, playingBindings, scoreBindings, filesBindings, displayBindings})
    for (const Binding& b : list()) table->push_back(b);

  App* a = &app;
  app.tk.setEventHandler([a, table](const Event& e) {
    const std::string& window = a->tk.windowName(e.window);
    // Events without a control match only bindings whose control name is empty, such as Created
    // and FileDropped.
    const std::string& control = e.control == kNoControl ? std::string() : a->tk.nameOf(e.control);
    for (const Binding& b : *table) {
      if (b.kind == e.kind && window == b.window && control == b.control) {
        // Only the first match runs, so a later duplicate binding for the same event never does.
        b.handler(*a, e);
        return;
      }
    }
  });
}

void startProgram(App& app) {
  initProgramState(app.st);
  connectHandlers(app);
  app.main = app.tk.loadWindow(mainWindowDef(), false);
  connectMidiInput(app);
}

int runProgram(App& app) {
  startProgram(app);
  const int code = app.tk.runMessageLoop();
  releaseProgramState(app.st);
  return code;
}

}  // namespace vesko
