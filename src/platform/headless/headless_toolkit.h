#pragma once
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_toolkit.h"

namespace vesko {

// The window toolkit in memory, with a manual clock. Tests drive it the way
// a user would (clicks, mouse, keys, answers to dialogs) and advance time;
// timers fire in due order with no waiting.
class HeadlessToolkit : public WindowToolkit {
 public:
  struct MessageBoxShown {
    std::string text;
    int flags = 0;
    std::string caption;
    int answer = kMbOk;
  };
  struct FileDialogShown {
    FileDialogMode mode;
    std::vector<FileFilter> filters;
    bool confirmed = false;
  };

  Win loadWindow(const WindowDef& def, bool modal) override;
  void destroyWindow(Win w) override;
  void focusWindow(Win w) override { focused_ = w; }
  void shapeWindow(Win w, const std::string& picture, int width, int height, Rgb transparent) override;
  void endProgram() override { ended_ = true; }
  int runMessageLoop() override { return 0; }
  void processPendingEvents() override { ++pendingEventRuns_; }
  void post(std::function<void()> fn) override;
  int messageBox(const std::string& text, int flags) override;
  bool showFileDialog(Ctl dialog, FileDialogMode mode, const std::vector<FileFilter>& filters) override;
  // Polls once per millisecond of the manual clock, which moves on by that
  // millisecond each time (timers due meanwhile fire, as the real wait goes
  // on handling events): the wait takes no real time.
  bool waitWithProgress(const std::string& title, const std::string& text, int showAfterMs,
                        const std::function<std::optional<double>()>& progress) override;
  bool openLink(const std::string& target) override {
    openedLinks_.push_back(target);
    return true;
  }
  void raise(Ctl c) override;

  // --- the clock ---
  // Moves the clock on by ms, firing every timer that comes due on the way,
  // each at its due time.
  void advance(double ms);
  std::int64_t clockNs() const { return now_; }

  // --- a user at the controls ---
  // Each returns false when the user could not have done it: the control is
  // gone, hidden, disabled or behind a modal window.
  bool click(Ctl c);
  bool mousePress(Ctl c, int x, int y);
  // The pointer moves to (x, y) relative to c; with the mouse captured the
  // event goes to the capturing control, in its own coordinates.
  bool mouseMove(Ctl c, int x, int y);
  bool mouseRelease(Ctl c, int x, int y);
  bool keyPress(Win w, int virtualKey);
  bool keyRelease(Win w, int virtualKey);
  bool moveSlider(Ctl slider, int position);
  bool chooseItem(Ctl combo, int index);

  // Runs what other threads posted, in order; returns how many ran.
  int runPosted();

  // --- answers the test gives in advance ---
  void answerMessageBox(int answer) { messageAnswers_.push_back(answer); }
  // A confirmed file dialog choosing this name; nullopt cancels it.
  // `filter`: the entry the user picked, as the program names it.
  void answerFileDialog(std::optional<std::string> name, std::string filter = {}) {
    fileAnswers_.push_back(std::move(name));
    filterAnswers_.push_back(std::move(filter));
  }
  // The next progress dialog shows at once and its 取消 is clicked.
  void cancelNextProgress() { ++progressCancels_; }

  // --- what a user would see ---
  const std::vector<MessageBoxShown>& messageBoxes() const { return messageBoxes_; }
  const std::vector<FileDialogShown>& fileDialogs() const { return fileDialogs_; }
  // The texts of the progress dialogs shown.
  const std::vector<std::string>& progressDialogs() const { return progressDialogs_; }
  // What the user's browser was asked to open, in order.
  const std::vector<std::string>& openedLinks() const { return openedLinks_; }
  std::vector<CanvasRect> canvasRects(Ctl canvas) const;
  std::string windowShape(Win w) const;
  Win focusedWindow() const { return focused_; }
  bool ended() const { return ended_; }
  int pendingEventRuns() const { return pendingEventRuns_; }
  // Stacking order among siblings: later in the list is on top.
  std::vector<Ctl> stackingOf(Ctl parent, Win w) const;
  // The window's position relative to the screen, and a control's relative to its window.
  int absoluteLeft(Ctl c) const;
  int absoluteTop(Ctl c) const;

  using WindowToolkit::CanvasRect;

 protected:
  std::int64_t nowNs() const override { return now_; }

 private:
  bool canUse(Ctl c) const;
  // The control a pointer event over c goes to: the capturing one, if any,
  // with (x, y) moved into its coordinates.
  Ctl pointerTarget(Ctl c, int& x, int& y) const;
  bool blockedByModal(Win w) const;

  std::int64_t now_ = 0;
  Win focused_ = kNoWindow;
  bool ended_ = false;
  int pendingEventRuns_ = 0;
  std::deque<int> messageAnswers_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::deque<std::string> filterAnswers_;
  std::vector<MessageBoxShown> messageBoxes_;
  std::vector<FileDialogShown> fileDialogs_;
  int progressCancels_ = 0;
  std::vector<std::string> progressDialogs_;
  std::vector<std::string> openedLinks_;
  std::vector<Ctl> raised_;  // in the order they were raised
  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace vesko
