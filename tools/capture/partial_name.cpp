/*
 * Builds the name of an unfinished output and parses the PID back out of one, working on strings
 * alone.
 */
#include "partial_name.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string partialName(const std::string& base, unsigned long pid) {
    return "." + base + ".partial-" + std::to_string(pid);
}

bool partialPid(const char* name, unsigned long& pid) {
    if (name[0] != '.') return false;
    const char* mark = std::strstr(name + 1, ".partial-");
    if (!mark || mark == name + 1) return false;
    const char* digits = mark + 9;
    while (const char* again = std::strstr(digits, ".partial-")) digits = again + 9;  // the last one counts
    // strtoul would accept leading spaces or a sign, so the first character must itself be a
    // digit.
    if (!*digits || *digits < '0' || *digits > '9') return false;
    char* end = nullptr;
    errno = 0;
    pid = std::strtoul(digits, &end, 10);
    return *end == '\0' && errno == 0 && pid > 0;
}
