#include "bass/driver_order.h"

#include <algorithm>

namespace {
bool has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

std::vector<std::string> driverOrder(bool userChose, const std::vector<std::string>& available) {
    std::vector<std::string> order{""};
    if (userChose) return order;
    for (const char* first : {"pipewire", "pulseaudio"}) {
        if (has(available, first)) order.push_back(first);
    }
    for (const std::string& name : available) {
        // dummy and disk play nothing anyone hears: only when asked for.
        if (name == "dummy" || name == "disk" || has(order, name)) continue;
        order.push_back(name);
    }
    return order;
}
