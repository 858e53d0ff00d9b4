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
