/*
 * Logs each player call as text for a test to compare, answering open and play with the test's
 * opens and plays flags.
 */
#include "platform/headless/fake_media_player.h"

namespace vesko {

bool FakeMediaPlayer::open(const std::string& fileName) {
  calls.push_back("open " + fileName);
  return opens;
}

bool FakeMediaPlayer::play(int startMs) {
  calls.push_back("play " + std::to_string(startMs));
  return plays;
}

bool FakeMediaPlayer::pauseOrResume() {
  calls.push_back("pause");
  return true;
}

bool FakeMediaPlayer::stop() {
  calls.push_back("stop");
  return true;
}

bool FakeMediaPlayer::close() {
  calls.push_back("close");
  return true;
}

}  // namespace vesko
