// Time the window's thread spends on a click on 播放 of a 16-track MIDI file,
// from the answer to the question whether to play it without key animation
// to the end of the click, on the real toolkit (offscreen) with the real
// synthesizer and media player, 20 plays each ended by 停止播放; and the
// resident memory before, during and after a song. Needs the test
// environment's sound server for the outputs to be live (bench/run.sh).
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "figure.h"
#include "real_program.h"

using namespace vesko;
using Clock = std::chrono::steady_clock;

namespace {

void put32(std::string& s, unsigned v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// Format 1, 16 tracks, one per channel, each with its own instrument (the
// drums on channel 10) and a note every 240 ticks for 20 seconds.
std::string sixteenTracks() {
  std::string file = "MThd";
  put32(file, 6);
  file += std::string("\x00\x01\x00\x10\x01\xE0", 6);  // 480 ticks a quarter, 120 bpm
  for (int channel = 0; channel < 16; ++channel) {
    std::string track;
    track += std::string("\x00", 1) + static_cast<char>(0xC0 | channel) + static_cast<char>(channel * 8);
    for (int i = 0; i < 80; ++i) {
      const char note = static_cast<char>(channel == 9 ? 35 + i % 12 : 48 + (i * 5 + channel) % 24);
      track += std::string("\x00", 1) + static_cast<char>(0x90 | channel) + note + static_cast<char>(80);
      track += std::string("\x81\x70", 2) + static_cast<char>(0x80 | channel) + note + static_cast<char>(0);
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    file += "MTrk";
    put32(file, static_cast<unsigned>(track.size()));
    file += track;
  }
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::RealProgram real(qapp);
  if (!real.canSound()) return 1;
  App& app = real.start();
  QtToolkit& tk = real.tk;

  const std::string song = "/tmp/vesko_bench_sixteen_tracks.mid";
  std::ofstream(song, std::ios::binary) << sixteenTracks();
  tk.setFileName(app.ctl("通用对话框1"), song);
  app.st.playMode = 1;
  QWidget* play = tk.widgetOf(app.ctl("播放"));
  QWidget* stop = tk.widgetOf(app.ctl("停止播放"));
  if (!play || !stop) return 1;
  QTest::qWait(1500);
  const double rssBefore = bench::statusMegabytes("VmRSS:");

  std::vector<double> times, starts, kept;
  double rssPlaying = 0;
  for (int i = 0; i < 20; ++i) {
    const double rssBeforeSong = bench::statusMegabytes("VmRSS:");
    Clock::time_point answered{};
    // Answers the question as soon as it shows; the clock starts at the answer.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->button(QMessageBox::Ok)) return;
      answer.stop();
      answered = Clock::now();
      box->button(QMessageBox::Ok)->click();
    });
    answer.start(5);
    QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(play->width() / 2, play->height() / 2));
    if (answered == Clock::time_point{}) {
      std::fprintf(stderr, "the question was not asked\n");
      return 1;
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - answered).count());
    // The song's clock is its rendered sound: it moves once the song sounds.
    const auto clicked = Clock::now();
    while (real.player.position() <= 0 && Clock::now() - clicked < std::chrono::seconds(3)) QTest::qWait(2);
    starts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - answered).count());
    QTest::qWait(1500);
    rssPlaying = std::max(rssPlaying, bench::statusMegabytes("VmRSS:"));
    QTest::mouseClick(stop, Qt::LeftButton, {}, QPoint(stop->width() / 2, stop->height() / 2));
    QTest::qWait(1000);
    kept.push_back(bench::statusMegabytes("VmRSS:") - rssBeforeSong);
  }
  std::remove(song.c_str());
  const auto at = [](std::vector<double>& v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * (v.size() - 1))];
  };
  bench::figure("播放 click of a 16-track MIDI file on the UI thread, p50 (20 plays)", at(times, 0.5), "ms", "");
  bench::figure("播放 click of a 16-track MIDI file on the UI thread, p99", at(times, 0.99), "ms", "< 20");
  bench::figure("from the answer to the song's first sound, p50", at(starts, 0.5), "ms", "");
  bench::figure("resident memory before the first MIDI file plays", rssBefore, "MB", "");
  bench::figure("resident memory while a MIDI file plays (highest)", rssPlaying, "MB", "");
  // Against the memory just before each song, as a user would compare.
  bench::figure("resident memory 1 s after 停止播放 less before the song, median", at(kept, 0.5), "MB", "");
  bench::figure("resident memory 1 s after 停止播放 less before the song, highest", at(kept, 1.0), "MB", "< 20");
  return 0;
}
