#pragma once
// SDL key symbols to the Windows virtual-key codes the show's key drain reads
// (Escape 27, Down 40, ...). Only keys that have such a code are mapped.
#include <SDL_keycode.h>

namespace ptc {

// 0 when the key has no virtual-key code of its own; such presses are not queued.
int virtualKeyCode(SDL_Keycode symbol);

}  // namespace ptc
