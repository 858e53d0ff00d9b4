#pragma once
// A page's key names (KeyboardEvent.code: "Escape", "ArrowDown", "KeyA") to
// the Windows virtual-key codes the show's key drain reads, the same codes
// the desktop console queues for the same keys. Plain string matching, so it
// is tested natively.

namespace ptc {

// 0 when the key has no virtual-key code of its own; such presses are not queued.
int virtualKeyFromDom(const char* code);

}  // namespace ptc
