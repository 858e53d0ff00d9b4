/*
 * Turns an SDL key symbol into a Windows virtual-key number without keeping any state: contiguous
 * runs of symbols are shifted by arithmetic, and the rest go through a switch.
 */
#include "ptc/key_codes.h"

namespace ptc {

int virtualKeyCode(SDL_Keycode symbol) {
    // Letters and digits: the upper-case letter and the digit character.
    if (symbol >= SDLK_a && symbol <= SDLK_z) return 'A' + (symbol - SDLK_a);
    if (symbol >= SDLK_0 && symbol <= SDLK_9) return '0' + (symbol - SDLK_0);
    // SDL numbers F1 to F12 in one run, so F5 gives 112 + 4 = 116; F13 and up lie outside it and
    // end at 0.
    if (symbol >= SDLK_F1 && symbol <= SDLK_F12) return 112 + (symbol - SDLK_F1);
    // Keypad 0 must stay out of this range: SDL places it after keypad 9, so the sum would give 97
    // + 9 = 106, the code of keypad multiply.
    if (symbol >= SDLK_KP_1 && symbol <= SDLK_KP_9) return 97 + (symbol - SDLK_KP_1);
    switch (symbol) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    // Left and right Shift, Ctrl and Alt each merge into one code, so a reader cannot tell the
    // sides apart.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    // Matched by the unshifted symbol; SDLK_PLUS, for one, is not listed and gives 0.
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return 0;
    }
}

}  // namespace ptc
