/*
 * Builds the splash and about window definitions and handles those windows' events. Each window
 * records itself in App when it is created, and the splash is destroyed at its timer's first tick.
 * The main window's 最小化 and 退出 buttons act on app.main, and 退出 ends the program only once
 * mayDropRecording agrees.
 */
#include "display/splash_about.h"

#include "app/bindings.h"
#include "files/open_save.h"
#include "platform/help_page.h"

namespace vesko {

WindowDef splashWindowDef() {
  WindowDef w;
  w.name = kSplashWindow;
  w.width = 496;
  w.height = 372;
  w.frameless = true;
  w.centred = true;
  w.onTop = true;
  // The picture fills the whole 496 by 372 window, and the labels and emblem below are placed
  // inside it through their parent.
  ControlDef picture = controlDef("图片框1", Kind::PicBox, 0, 0, 496, 372);
  picture.picture = "splash";
  w.controls.push_back(picture);
  ControlDef small = controlDef("透明标签", Kind::TransLabel, 32, 336, 256, 16);
  small.parent = "图片框1";
  small.caption = "61键电子琴 · 录音 · 播放 · MIDI文件";
  small.background = Rgb{220, 232, 245};
  small.fontPixels = 11;
  w.controls.push_back(small);
  ControlDef emblem = controlDef("图片框2", Kind::PicBox, 72, 36, 32, 32);
  emblem.parent = "图片框1";
  emblem.picture = "emblem";
  w.controls.push_back(emblem);
  ControlDef name = controlDef("透明标签2", Kind::TransLabel, 32, 67, 112, 32);
  name.parent = "图片框1";
  name.caption = "Vesko";
  name.background = Rgb{255, 255, 255};
  name.fontPixels = 24;
  w.controls.push_back(name);
  // The hidden timer's first tick runs splashTick, which destroys the window, so the splash lasts
  // a single period.
  ControlDef timer = controlDef("时钟1", Kind::Timer, 0, 0, 0, 0);
  timer.visible = false;
  timer.period = 1000;
  w.controls.push_back(timer);
  return w;
}

WindowDef aboutWindowDef() {
  WindowDef w;
  w.name = kAboutWindow;
  w.title = "关于电子琴";
  w.width = 314;
  w.height = 177;
  w.centred = true;
  // The picture carries the program's name beside the icon, top-aligned
  // with it; the texts below line up with the name's left edge.
  w.background = "about_background";
  constexpr Rgb kInk{27, 36, 48};
  constexpr int kTextLeft = 62;
  ControlDef icon = controlDef("图片框1", Kind::PicBox, 22, 14, 32, 32);
  icon.picture = "emblem";
  w.controls.push_back(icon);
  ControlDef text = controlDef("标签2", Kind::Label, 19, 33, 280, 48);
  text.caption = "用鼠标或电脑键盘弹奏61键钢琴，\n录音、播放，保存为乐谱或MIDI文件。";
  text.fontPixels = 12;
  text.background = kInk;
  // The indent moves the text start to kTextLeft: with left 19 the indent is 43, so the text
  // starts at 62.
  text.indent = kTextLeft - text.left;
  w.controls.push_back(text);
  ControlDef intro = controlDef("标签1", Kind::Label, 14, 91, 344, 14);
  intro.caption = "按键、录音播放和文件格式，请看：";
  intro.fontPixels = 12;
  intro.background = kInk;
  intro.indent = kTextLeft - intro.left;
  w.controls.push_back(intro);
  // The help page installed with the program, opened in the user's browser.
  ControlDef link = controlDef("超级链接框1", Kind::HyperLinker, 79, 105, 147, 24);
  link.caption = "使用帮助";
  link.link = helpPagePath();
  w.controls.push_back(link);
  return w;
}

void splashCreated(App& app, const Event& e) { app.splash = e.window; }

void splashTick(App& app, const Event& e) {
  app.tk.destroyWindow(e.window);
  // The window is gone, so App no longer refers to it.
  app.splash = kNoWindow;
}

void aboutClicked(App& app, const Event&) { app.tk.loadWindow(aboutWindowDef(), true); }

void aboutCreated(App& app, const Event& e) { app.about = e.window; }

void minimiseClicked(App& app, const Event&) { app.tk.setMinimised(app.main, true); }

void exitClicked(App& app, const Event&) {
  // If the user cancels the save question, or the save fails, the program keeps running.
  if (mayDropRecording(app)) app.tk.endProgram();
}

}  // namespace vesko
