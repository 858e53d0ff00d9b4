#pragma once
// Which SDL audio drivers to try, in order. SDL 2.26 picks the first driver
// that starts, even one that then cannot open a device: with PipeWire alone
// (no PulseAudio server) its order reaches ALSA, which fails, and PipeWire is
// never tried. So after SDL's own choice come PipeWire and PulseAudio, then
// the rest of SDL's list. The user's SDL_AUDIODRIVER still wins: then only
// SDL's own choice, which follows it. Pure: no SDL.
#include <string>
#include <vector>

// "" stands for SDL's own choice. `available`: SDL's drivers in its order.
std::vector<std::string> driverOrder(bool userChose, const std::vector<std::string>& available);

// Which drivers to try when opening a device again after one was lost, given
// the `order` the first opening used and the driver that `played` last: its
// own driver first, where its server most likely comes back, then the other
// sound servers' drivers of the order (a PulseAudio may come back as PipeWire
// alone, or the other way). Not the rest: a lost device means a lost server,
// and trying every driver four times a second would fill the log with their
// complaints. Where the user chose the driver, only the one that played.
std::vector<std::string> reopenOrder(const std::vector<std::string>& order, const std::string& played);
