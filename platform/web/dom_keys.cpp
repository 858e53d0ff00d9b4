/*
 * Maps a page's key name to a virtual-key code in order of cost to describe: a table of exact
 * names first, then the numbered families by prefix, then the function keys. Every stage uses 0
 * for no match, so the first nonzero result is the answer and 0 falls through to the next stage.
 * It keeps no state between calls.
 */
#include "web/dom_keys.h"

#include <cstring>

namespace ptc {

namespace {

struct Named {
    const char* code;
    int key;
};

// The keys with a name of their own; both sides of a modifier share its code.
constexpr Named kNamed[] = {
    {"Backspace", 8},      {"Tab", 9},             {"Enter", 13},         {"NumpadEnter", 13},
    {"ShiftLeft", 16},     {"ShiftRight", 16},     {"ControlLeft", 17},   {"ControlRight", 17},
    {"AltLeft", 18},       {"AltRight", 18},       {"Pause", 19},         {"CapsLock", 20},
    {"Escape", 27},        {"Space", 32},          {"PageUp", 33},        {"PageDown", 34},
    {"End", 35},           {"Home", 36},           {"ArrowLeft", 37},     {"ArrowUp", 38},
    {"ArrowRight", 39},    {"ArrowDown", 40},      {"PrintScreen", 44},   {"Insert", 45},
    {"Delete", 46},        {"MetaLeft", 91},       {"MetaRight", 92},     {"ContextMenu", 93},
    {"NumpadMultiply", 106}, {"NumpadAdd", 107},   {"NumpadSubtract", 109}, {"NumpadDecimal", 110},
    {"NumpadDivide", 111}, {"NumLock", 144},       {"ScrollLock", 145},   {"Semicolon", 186},
    {"Equal", 187},        {"Comma", 188},         {"Minus", 189},        {"Period", 190},
    {"Slash", 191},        {"Backquote", 192},     {"BracketLeft", 219},  {"Backslash", 220},
    {"BracketRight", 221}, {"Quote", 222},
};

// "KeyA".."KeyZ", "Digit0".."Digit9", "Numpad0".."Numpad9", "F1".."F12":
// the character after the prefix, when it is the only one (two for F10-F12).
int numbered(const char* code, const char* prefix, char first, char last, int base) {
    // The checks run in an order that never reads past the terminator: a matching prefix makes
    // code[n] readable, and a c within range is not the terminator, so code[n + 1] is readable
    // too.
    const size_t n = std::strlen(prefix);
    if (std::strncmp(code, prefix, n) != 0) return 0;
    const char c = code[n];
    if (c < first || c > last || code[n + 1] != '\0') return 0;
    // "Numpad5" gives 96 + 5 = 101. The bases in use are all above 0, so a match can't be mistaken
    // for a miss.
    return base + (c - first);
}

int functionKey(const char* code) {
    if (code[0] != 'F') return 0;
    // "F5" gives 112 + 4 = 116. Each test guards the next character's read.
    if (code[1] >= '1' && code[1] <= '9' && code[2] == '\0') return 112 + (code[1] - '1');
    // "F11" gives 121 + 1 = 122, while "F13" fails the range and yields 0.
    if (code[1] == '1' && code[2] >= '0' && code[2] <= '2' && code[3] == '\0') return 121 + (code[2] - '0');
    return 0;
}

}  // namespace

int virtualKeyFromDom(const char* code) {
    if (code == nullptr) return 0;
    for (const Named& named : kNamed) {
        if (std::strcmp(code, named.code) == 0) return named.key;
    }
    if (int key = numbered(code, "Key", 'A', 'Z', 'A')) return key;
    if (int key = numbered(code, "Digit", '0', '9', '0')) return key;
    if (int key = numbered(code, "Numpad", '0', '9', 96)) return key;
    return functionKey(code);
}

}  // namespace ptc
