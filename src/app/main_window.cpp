/*
 * Describes the main window's layout as data and runs its start-up once the toolkit creates it.
 * mainWindowDef returns a WindowDef holding the key bed, two hidden key templates, picture
 * buttons, the notation and wave panels, hidden combo boxes and non-visual components. Each of
 * these is found later by its name. mainWindowCreated records the window in App, opens the splash,
 * shapes the window, fills PianoState's key tables and defaults, fills the device and instrument
 * lists, and builds the knobs and keys. The control names here must match the names the handlers
 * look up through App::ctl.
 */
#include "app/main_window.h"

#include <string>

#include "app/bindings.h"
#include "app/keyboard.h"
#include "display/splash_about.h"
#include "sound/knobs.h"

namespace vesko {

namespace {

// The pressed art defaults to the base art name plus "_down"; callers override it for the keys and
// speakers.
ControlDef picButton(const char* name, int left, int top, int width, int height, const std::string& art,
                     ButtonStyle style = ButtonStyle::Push) {
  ControlDef c = controlDef(name, Kind::PicBtn, left, top, width, height);
  c.picture = art;
  c.pressedPicture = art + "_down";
  c.style = style;
  return c;
}

// Non-visual parts get only a name and kind and stay hidden.
ControlDef component(const char* name, Kind kind) {
  ControlDef c;
  c.name = name;
  c.kind = kind;
  c.visible = false;
  return c;
}

// Every notation line is a child of 音值画板 and shares its 160-pixel width; the lines differ only in
// left, top and height.
ControlDef notationLabel(const char* name, int left, int top, int height) {
  ControlDef c = controlDef(name, Kind::Label, left, top, 160, height);
  c.parent = "音值画板";
  c.background = Rgb{8, 36, 64};  // dark digits on the blue display
  c.monospace = true;
  // A line holds 11 notes of two characters each, the first a space; one
  // more cell leaves as much room after the last digit as before the first.
  // The mark labels' dots fall in the cells of the digits they belong to.
  c.cells = 23;
  c.fontPixels = 12;
  c.bold = true;
  return c;
}

}  // namespace

WindowDef mainWindowDef() {
  WindowDef w;
  w.name = kMainWindow;
  w.title = "Vesko电子琴1.0";
  w.left = 50;
  w.top = 50;
  w.width = 786;
  w.height = 325;
  w.background = "main_background";
  w.frameless = true;
  w.endsProgram = true;
  auto& c = w.controls;

  ControlDef keyBed;
  keyBed.name = "外形框1";
  keyBed.kind = Kind::ShapeBox;
  keyBed.left = 64;
  keyBed.top = 195;
  keyBed.width = 648;
  keyBed.height = 111;
  c.push_back(keyBed);

  // The templates stay hidden; buildKeyboard clones them into the visible keys and reads their
  // width, left and pictures.
  ControlDef white = picButton("琴键1", 0, 0, 18, 111, "key_white");
  white.parent = "外形框1";
  white.pressedPicture = "key_white_lit";
  white.transparent = Rgb{0, 0, 0};
  white.visible = false;
  c.push_back(white);
  ControlDef black = picButton("琴键2", 12, 0, 12, 70, "key_black");
  black.parent = "外形框1";
  black.pressedPicture = "key_black_lit";
  black.visible = false;
  c.push_back(black);

  c.push_back(picButton("录音", 304, 157, 32, 21, "record", ButtonStyle::Check));
  c.push_back(picButton("停止播放", 356, 157, 33, 21, "stop"));
  c.push_back(picButton("播放", 406, 157, 33, 21, "play", ButtonStyle::Check));
  c.push_back(picButton("打开", 610, 160, 48, 19, "open"));
  c.push_back(picButton("保存", 660, 160, 48, 19, "save"));
  c.push_back(picButton("关于", 710, 160, 48, 19, "about"));
  c.push_back(picButton("图形按钮4", 191, 158, 46, 22, "settings"));
  c.push_back(picButton("图形按钮3", 513, 158, 46, 22, "settings"));
  static const char* const kPresets[12] = {"效果1", "效果2", "效果3", "效果4", "效果5", "效果6",
                                           "效果7", "效果8", "效果9", "效果10", "效果11", "效果12"};
  static const int kColumns[3] = {485, 523, 561};
  static const int kRows[4] = {73, 91, 109, 128};
  // The presets fill a 3-column, 4-row grid: preset i goes to column i % 3 and row i / 3, so 效果5
  // (i = 4) sits at 523, 91.
  for (int i = 0; i < 12; ++i)
    c.push_back(picButton(kPresets[i], kColumns[i % 3], kRows[i / 3], 33, 17, "preset_" + std::to_string(i + 1),
                          ButtonStyle::Check));
  c.push_back(picButton("主音量钮", 185, 96, 17, 26, "knob"));
  c.push_back(picButton("软件合成器钮", 228, 96, 17, 26, "knob"));
  ControlDef speakerLeft = picButton("图形按钮1", 40, 59, 76, 75, "speaker");
  speakerLeft.pressedPicture = "speaker_lit";
  c.push_back(speakerLeft);
  ControlDef speakerRight = picButton("图形按钮2", 663, 60, 76, 75, "speaker");
  speakerRight.pressedPicture = "speaker_lit";
  c.push_back(speakerRight);
  c.push_back(picButton("音值", 392, 122, 23, 23, "notes"));
  c.push_back(picButton("音波", 363, 122, 23, 23, "wave"));

  ControlDef notation;
  notation.name = "音值画板";
  notation.kind = Kind::DrawPanel;
  notation.left = 294;
  notation.top = 72;
  notation.width = 160;
  notation.height = 44;
  notation.visible = false;
  notation.background = Rgb{32, 170, 223};
  c.push_back(notation);
  // Five lines are stacked down the 44-pixel panel, with 乐谱 the tallest at 16 pixels; their bands
  // overlap, for example 3 to 9 and 6 to 14.
  c.push_back(notationLabel("高2", 0, 3, 6));
  c.push_back(notationLabel("高1", 0, 6, 8));
  c.push_back(notationLabel("乐谱", -1, 10, 16));
  c.push_back(notationLabel("低1", 0, 23, 6));
  c.push_back(notationLabel("低2", 0, 27, 6));

  ControlDef wave;
  wave.name = "音波画板";
  wave.kind = Kind::DrawPanel;
  wave.left = 293;
  wave.top = 72;
  wave.width = 161;
  wave.height = 44;
  wave.visible = false;
  wave.background = Rgb{32, 170, 223};
  wave.brush = Rgb{0, 255, 255};
  c.push_back(wave);

  c.push_back(picButton("最小化", 672, 4, 35, 23, "minimise"));
  c.push_back(picButton("退出", 711, 4, 35, 23, "exit"));

  ControlDef devices;
  devices.name = "设备名组合框";
  devices.kind = Kind::ComboBox;
  devices.left = 144;
  devices.top = 8;
  devices.width = 24;
  devices.height = 20;
  devices.visible = false;
  c.push_back(devices);
  // The instrument list copies the device list's geometry and sits just right of it (144 + 24 =
  // 168).
  ControlDef instruments = devices;
  instruments.name = "乐器名组合框";
  instruments.left = 168;
  c.push_back(instruments);

  for (const char* t : {"时钟1", "时钟2", "时钟3", "时钟4", "时钟5"}) c.push_back(component(t, Kind::Timer));
  c.push_back(component("MIDI1", Kind::MIDIPlay));
  c.push_back(component("系统音量1", Kind::SysVolume));
  c.push_back(component("媒体播放1", Kind::MediaPlay));
  c.push_back(component("通用对话框1", Kind::CommonDlg));
  return w;
}

void mainWindowCreated(App& app, const Event& e) {
  WindowToolkit& tk = app.tk;
  PianoState& st = app.st;
  MidiOutService& midi = app.midi;
  // Stored first, because every app.ctl lookup below goes through app.main.
  app.main = e.window;

  // The splash shows while the rest starts.
  app.splash = tk.loadWindow(splashWindowDef(), false);
  // Only the drawn body of the window remains: black is cut away.
  tk.shapeWindow(app.main, "window_shape", 782, 325, Rgb{0, 0, 0});
  // The tables are copied into PianoState, where the handlers read them; keyDown gets one flag per
  // mapped code, all clear.
  st.whiteKeyNotes.assign(kWhiteKeyNotes.begin(), kWhiteKeyNotes.end());
  st.keyCodes.assign(kKeyCodes.begin(), kKeyCodes.end());
  st.keyNotes.assign(kKeyNotes.begin(), kKeyNotes.end());
  st.keyDown.assign(kKeyCodes.size(), 0);
  // No note sounded yet; 播放 plays the current file as a score text file.
  st.lastNote = 255;
  st.playMode = 2;
  st.transpose = 0;
  tk.setChecked(app.ctl("效果1"), true);
  // Every MIDI output in the hidden device list, the first one opened.
  const Ctl devices = app.ctl("设备名组合框");
  // The loop counts from 1, but device names are read from index 0.
  for (int i = 1; i <= midi.deviceCount(); ++i) tk.addItem(devices, midi.deviceName(i - 1));
  midi.openDevice(0);
  tk.setCurrentItem(devices, 0);
  // The instruments under their 1-based numbers; instrument 4 is shown and sounds.
  const Ctl instruments = app.ctl("乐器名组合框");
  for (int i = 1; i <= midi.instrumentCount(); ++i) tk.addItem(instruments, midi.instrumentName(i), i);
  // Each item carries its instrument's number, and rows count from 0, so row 3 is instrument 4.
  tk.setCurrentItem(instruments, 3);
  midi.setInstrument(4);
  // Knobs and keys come last; buildKeyboard finds its templates through app.ctl, so app.main must
  // already be set.
  placeKnobs(app);
  buildKeyboard(app);
}

}  // namespace vesko
