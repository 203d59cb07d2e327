/*
 * Builds lists of directories and desktop names from environment variables, reading them afresh on
 * each call. Both directory functions share one helper, which puts the user's directory before the
 * system list and passes every candidate through the same check for a leading slash. The desktop
 * names use only the colon splitting and are then lower-cased.
 */
#include "platform/shell/XdgDirs.h"

#include <cstdlib>
#include <string_view>

namespace {

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::vector<std::string> SplitColons(std::string_view list) {
    std::vector<std::string> items;
    while (!list.empty()) {
        size_t colon = list.find(':');
        std::string_view item = list.substr(0, colon);
        // The last item has no colon after it and takes the whole rest; npos + 1 would wrap to 0,
        // remove nothing and loop forever.
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
        if (!item.empty()) {
            items.emplace_back(item);
        }
    }
    return items;
}

void AddAbsolute(std::vector<std::string>& directories, std::string directory) {
    if (!directory.empty() && directory.front() == '/') {
        directories.push_back(std::move(directory));
    }
}

std::vector<std::string> Directories(const char* homeVariable, std::string_view homeDefault,
                                     const char* listVariable, std::string_view listDefault) {
    std::vector<std::string> directories;
    std::string_view home = Variable(homeVariable);
    // A variable set to an empty string counts as unset, so HOME=/home/u then gives
    // /home/u/.local/share. A relative value is dropped without falling back to HOME.
    if (!home.empty()) {
        AddAbsolute(directories, std::string(home));
    } else if (std::string_view user = Variable("HOME"); !user.empty()) {
        AddAbsolute(directories, std::string(user) + "/" + std::string(homeDefault));
    }
    std::string_view list = Variable(listVariable);
    for (std::string& directory : SplitColons(list.empty() ? listDefault : list)) {
        AddAbsolute(directories, std::move(directory));
    }
    return directories;
}

} // namespace

std::vector<std::string> DataDirectories() {
    return Directories("XDG_DATA_HOME", ".local/share", "XDG_DATA_DIRS",
                       "/usr/local/share/:/usr/share/");
}

std::vector<std::string> ConfigDirectories() {
    return Directories("XDG_CONFIG_HOME", ".config", "XDG_CONFIG_DIRS", "/etc/xdg");
}

std::vector<std::string> CurrentDesktops() {
    std::vector<std::string> desktops = SplitColons(Variable("XDG_CURRENT_DESKTOP"));
    for (std::string& desktop : desktops) {
        for (char& c : desktop) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
    }
    return desktops;
}
