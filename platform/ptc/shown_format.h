#pragma once
// The one pixel layout the console shows: 32-bit words 0x00RRGGBB.
#include "ptc/ptc.h"

namespace ptc {

inline bool isShownFormat(const Format& format) {
    return format == Format(32, 0xff0000, 0x00ff00, 0x0000ff, 0);
}

}  // namespace ptc
