// The template as data and the resource script beside it must say the same,
// and the template must give the dialog its close box, its centring and the
// three controls the procedure counts on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dialog/dialog.h"
#include "rc_script.h"
#include "shell/setup_dialog_template.h"

namespace {

// A file that cannot be opened gives an empty string, not an error, so a wrong path shows only
// once the caller uses the text.
std::string readFile(const char* path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SetupDialogTemplate, MatchesTheResourceScriptFieldForField) {
    std::string error;
    auto rc = parseRcDialog(readFile(KX52_SETUP_DIALOG_RC), error);
    // Every check below dereferences rc, so the test stops here, with the reader's own message,
    // when no dialog was parsed.
    ASSERT_TRUE(rc) << error;
    const DialogTemplate& t = kSetupDialogTemplate;
    EXPECT_EQ(rc->id, kSetupDialogId);
    // The script has no fields for these two, so they are held to constants: version 1 with
    // signature 0xFFFF is how Windows marks the extended form that DIALOGEX declares.
    EXPECT_EQ(t.dlgVer, 1);
    EXPECT_EQ(t.signature, 0xFFFF);
    EXPECT_EQ(rc->helpId, t.helpId);
    EXPECT_EQ(rc->style, t.style);
    EXPECT_EQ(rc->exStyle, t.exStyle);
    EXPECT_EQ(rc->x, t.x);
    EXPECT_EQ(rc->y, t.y);
    EXPECT_EQ(rc->cx, t.cx);
    EXPECT_EQ(rc->cy, t.cy);
    EXPECT_EQ(t.menu, nullptr);
    EXPECT_EQ(t.windowClass, nullptr);
    EXPECT_EQ(rc->caption, t.title);
    EXPECT_EQ(rc->pointSize, t.pointSize);
    EXPECT_EQ(rc->typeface, t.typeface);
    EXPECT_EQ(rc->weight, t.weight);
    EXPECT_EQ(rc->italic != 0, t.italic);
    EXPECT_EQ(rc->charset, t.charset);
    // The loop indexes the script's controls by the template's count, so unequal lengths must end
    // the test before it.
    ASSERT_EQ(rc->controls.size(), t.items.size());
    for (size_t i = 0; i < t.items.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i));
        const RcControl& c = rc->controls[i];
        const DialogItemTemplate& item = t.items[i];
        EXPECT_EQ(c.text, item.title);
        EXPECT_EQ(c.id, item.id);
        EXPECT_EQ(c.windowClass, item.windowClass);
        EXPECT_EQ(c.style, item.style);
        EXPECT_EQ(c.exStyle, item.exStyle);
        EXPECT_EQ(c.helpId, item.helpId);
        EXPECT_EQ(c.x, item.x);
        EXPECT_EQ(c.y, item.y);
        EXPECT_EQ(c.cx, item.cx);
        EXPECT_EQ(c.cy, item.cy);
    }
}

TEST(SetupDialogTemplate, ReaderRejectsWhatItDoesNotKnow) {
    // The comparison above is only as good as the reader: it must not pass
    // over statements or fields it does not understand.
    const char* broken[] = {
        "101 DIALOGEX 0, 0, 112 STYLE 1 BEGIN END",
        "101 DIALOGEX 0, 0, 112, 42 MENU 5 BEGIN END",
        "101 DIALOGEX 0, 0, 112, 42 BEGIN CONTROL \"OK\", 1, \"Button\", 0, 1, 2, 3 END",
        "101 DIALOGEX 0, 0, 112, 42 BEGIN END 7",
        "101 DIALOGEX 0, 0, 112, 42 CAPTION \"vt_s BEGIN END",
    };
    // In turn: the dialog's height is missing, MENU is not accepted, the control's rectangle has
    // three numbers instead of four, a 7 follows END, and the caption's quote is never closed.
    // Each must fail and give a reason.
    for (const char* script : broken) {
        std::string error;
        EXPECT_FALSE(parseRcDialog(script, error)) << script;
        EXPECT_FALSE(error.empty()) << script;
    }
}

TEST(SetupDialogTemplate, IsACentredPopupWithCaptionCloseBoxAndFont) {
    uint32_t style = kSetupDialogTemplate.style;
    // Compared with the whole value, not with zero, because WS_CAPTION is two bits and one of them
    // alone would pass a nonzero test.
    for (uint32_t bit : {WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_CENTER, DS_SETFONT})
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    EXPECT_EQ(findDialogResource(kSetupDialogId), &kSetupDialogTemplate);
    EXPECT_EQ(findDialogResource(102), nullptr);
}

TEST(SetupDialogTemplate, HasOkAndTwoRightHandAutoCheckBoxesAndNoCancelControl) {
    int found = 0;
    for (const DialogItemTemplate& item : kSetupDialogTemplate.items) {
        SCOPED_TRACE(item.title);
        EXPECT_NE(item.id, static_cast<uint32_t>(IDCANCEL));
        EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
        if (item.id == IDOK) {
            // Button types are numbers in the low bits, not flags, so they are masked and compared
            // whole: BS_AUTOCHECKBOX is 3, which shares bits with types 1 and 2.
            EXPECT_EQ(item.style & BS_TYPEMASK, BS_PUSHBUTTON);
            EXPECT_EQ(item.style & WS_TABSTOP, 0u);
            ++found;
        } else if (item.id == kSoundBoxId || item.id == kFullscreenBoxId) {
            EXPECT_EQ(item.style & BS_TYPEMASK, BS_AUTOCHECKBOX);
            EXPECT_EQ(item.style & WS_TABSTOP, WS_TABSTOP);
            EXPECT_EQ(item.exStyle & WS_EX_RIGHT, WS_EX_RIGHT);
            ++found;
        }
    }
    // The loop cannot notice a control that is absent; the count does: without OK it would be 2.
    EXPECT_EQ(found, 3);
}

}  // namespace
