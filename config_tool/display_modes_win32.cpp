#include "config_tool/display_modes.h"

#include <windows.h>

// The list SDL reads on Windows, asked for directly: the tool needs nothing
// but the system.
std::vector<std::pair<int, int>> DisplayModes() {
    std::vector<std::pair<int, int>> modes;
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i) {
        modes.emplace_back(static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight));
    }
    return modes;
}
