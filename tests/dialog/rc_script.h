#pragma once
// Reads the one DIALOGEX resource of a resource script, in the subset that
// setup_dialog.rc uses: numbers, quoted strings, // comments and the
// STYLE, EXSTYLE, CAPTION, FONT and CONTROL statements.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RcControl {
    std::string text;
    uint32_t id = 0;
    std::string windowClass;
    uint32_t style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t exStyle = 0;
    uint32_t helpId = 0;
};

struct RcDialog {
    uint32_t id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t helpId = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    std::string caption;
    int pointSize = 0;
    std::string typeface;
    int weight = 0;
    int italic = 0;
    int charset = 0;
    std::vector<RcControl> controls;
};

// nullopt, with the reason in error, when the script is not in that subset.
std::optional<RcDialog> parseRcDialog(const std::string& script, std::string& error);
