#pragma once
// A dialog template as plain data: the fields of an extended dialog template
// (DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items) with strings in place of
// the packed UTF-16 the resource compiler writes.
#include <cstdint>
#include <span>

constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_TABSTOP = 0x00010000;

constexpr uint32_t DS_ABSALIGN = 0x0001;
constexpr uint32_t DS_3DLOOK = 0x0004;
constexpr uint32_t DS_SETFONT = 0x0040;
constexpr uint32_t DS_CENTER = 0x0800;

constexpr uint32_t BS_PUSHBUTTON = 0x0;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr uint32_t BS_TYPEMASK = 0xF;

constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200;
constexpr uint32_t WS_EX_RIGHT = 0x00001000;

struct DialogItemTemplate {
    uint32_t helpId;
    uint32_t exStyle;
    uint32_t style;
    int16_t x, y, cx, cy;  // dialog units
    uint32_t id;
    const char* windowClass;  // "Button" for the system's button class
    const char* title;
};

struct DialogTemplate {
    uint16_t dlgVer;     // 1
    uint16_t signature;  // 0xFFFF: extended template
    uint32_t helpId;
    uint32_t exStyle;
    uint32_t style;
    int16_t x, y, cx, cy;     // dialog units
    const char* menu;         // nullptr: none
    const char* windowClass;  // nullptr: the system's dialog class
    const char* title;
    uint16_t pointSize;  // with DS_SETFONT
    uint16_t weight;
    bool italic;
    uint8_t charset;
    const char* typeface;
    std::span<const DialogItemTemplate> items;
};

// The program's own dialog resources, defined once by the program as a
// Windows program image carries them: the template with this number, or
// nullptr.
const DialogTemplate* findDialogResource(unsigned id);
