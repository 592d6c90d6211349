// A MIDI keyboard on JACK for the end-to-end scripts: opens the output port
// <client>:out (first argument) on the running JACK server and sends what
// it reads from stdin, one message per line in hex ("90 3C 64"). Ends at
// the end of its input.
#include <rtmidi/RtMidi.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: midi_sender_probe <jack-client-name>\n");
    return 2;
  }
  try {
    RtMidiOut out(RtMidi::Api::UNIX_JACK, argv[1]);
    out.openVirtualPort("out");
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
      std::istringstream in(line);
      std::vector<unsigned char> bytes;
      unsigned value;
      while (in >> std::hex >> value) bytes.push_back(static_cast<unsigned char>(value));
      if (!bytes.empty()) out.sendMessage(&bytes);
    }
  } catch (const RtMidiError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
