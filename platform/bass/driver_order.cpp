#include "bass/driver_order.h"

#include <algorithm>

namespace {
bool has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The drivers of the sound servers a desktop runs, in the order tried.
constexpr const char* kSoundServers[] = {"pipewire", "pulseaudio"};

bool isSoundServer(const std::string& name) {
    for (const char* server : kSoundServers) {
        if (name == server) return true;
    }
    return false;
}
}  // namespace

std::vector<std::string> driverOrder(bool userChose, const std::vector<std::string>& available) {
    std::vector<std::string> order{""};
    if (userChose) return order;
    for (const char* first : kSoundServers) {
        if (has(available, first)) order.push_back(first);
    }
    for (const std::string& name : available) {
        // dummy and disk play nothing anyone hears: only when asked for.
        if (name == "dummy" || name == "disk" || has(order, name)) continue;
        order.push_back(name);
    }
    return order;
}

std::vector<std::string> reopenOrder(const std::vector<std::string>& order, const std::string& played) {
    std::vector<std::string> again{played};
    for (const std::string& name : order) {
        if (name != played && isSoundServer(name)) again.push_back(name);
    }
    return again;
}
