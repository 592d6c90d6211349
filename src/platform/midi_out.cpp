/*
 * Routes MIDI messages to at most one open device from a fixed list and remembers an instrument
 * for each of the 16 channels. Each sending method checks the channel and its own ranges, then
 * calls send3, which under a recursive mutex drops the message when no device is open or a data
 * byte is out of range. openDevice closes the current device first, so a device that fails to open
 * leaves none open.
 */
#include "platform/midi_out_service.h"

#include <algorithm>

namespace vesko {

namespace {

bool validChannel(int channel) { return channel >= 0 && channel <= 15; }

}  // namespace

MidiOut::MidiOut(std::vector<std::unique_ptr<MidiDevice>> devices) : devices_(std::move(devices)) {
  // Every channel starts at instrument 1.
  std::fill(std::begin(instruments_), std::end(instruments_), 1);
}

// An external synthesizer would keep sounding what is still held when the
// program goes away, so the open device is let go of properly.
MidiOut::~MidiOut() { closeDevice(); }

int MidiOut::deviceCount() { return static_cast<int>(devices_.size()); }

std::string MidiOut::deviceName(int index) {
  MidiDevice* d = device(index);
  return d ? d->name() : std::string();
}

// Returns null out of range, so openDevice can fail without closing the current device.
MidiDevice* MidiOut::device(int index) const {
  if (index < 0 || index >= static_cast<int>(devices_.size())) return nullptr;
  return devices_[index].get();
}

bool MidiOut::openDevice(int index) {
  MidiDevice* d = device(index);
  if (!d) return false;
  // The mutex is recursive because closeDevice and send3 lock it again.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  closeDevice();
  // The previous device is already closed here, and open_ stays -1 on failure.
  if (!d->open()) return false;
  open_ = index;
  return true;
}

bool MidiOut::isDeviceOpen() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // open_ alone is not enough: the device is also asked whether it is still open.
  return open_ >= 0 && devices_[open_]->isOpen();
}

bool MidiOut::closeDevice() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (open_ >= 0) {
    devices_[open_]->close();
    open_ = -1;
  }
  return true;
}

bool MidiOut::setInstrument(int n, int channel) {
  if (!validChannel(channel)) return false;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The number is stored even when it is out of range, so getInstrument returns it (for example
  // 129). The method then returns false and sends no program change.
  instruments_[channel] = n;
  if (n < 1 || n > 128) return false;
  // A two-byte program change with the program 0-based: instrument 1 on channel 2 sends 0xC2, 0.
  send3(0xC0 + channel, n - 1, -1);
  return true;
}

int MidiOut::getInstrument(int channel) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return validChannel(channel) ? instruments_[channel] : -1;
}

int MidiOut::instrumentCount() { return 128; }

std::string MidiOut::instrumentName(int n) { return generalMidiName(n); }

bool MidiOut::noteOn(int note, int channel) {
  if (!validChannel(channel)) return false;
  // Always at full velocity 127.
  send3(0x90 + channel, note, 127);
  return true;
}

bool MidiOut::noteOff(int note, int channel) {
  if (!validChannel(channel)) return false;
  send3(0x80 + channel, note, 0);
  return true;
}

bool MidiOut::noteOnAt(int note, int velocity, int channel) {
  // Velocity 0 is refused because MIDI reads a note-on with 0 as a note-off. Values above 127 are
  // dropped by send3.
  if (!validChannel(channel) || velocity < 1) return false;
  send3(0x90 + channel, note, velocity);
  return true;
}

bool MidiOut::controlChange(int controller, int value, int channel) {
  if (!validChannel(channel) || value < 0) return false;
  send3(0xB0 + channel, controller, value);
  return true;
}

bool MidiOut::pitchBend(int value, int channel) {
  if (!validChannel(channel) || value < 0 || value > 16383) return false;
  // Splits the 14 bits into two 7-bit bytes, low first: 8192 sends 0x00, 0x40.
  send3(0xE0 + channel, value & 0x7F, value >> 7);
  return true;
}

// data2 < 0 means a two-byte message. A data byte above 127 would be read by
// the device as a status byte, so such a message is dropped whole.
void MidiOut::send3(int status, int data1, int data2) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (open_ < 0) return;
  // A negative data2 passes this check because it marks a two-byte message.
  if (data1 < 0 || data1 > 127 || data2 > 127) return;
  const unsigned char bytes[3] = {static_cast<unsigned char>(status), static_cast<unsigned char>(data1),
                                  static_cast<unsigned char>(data2 < 0 ? 0 : data2)};
  devices_[open_]->send(bytes, data2 < 0 ? 2 : 3);
}

}  // namespace vesko
