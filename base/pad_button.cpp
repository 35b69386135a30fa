/*
 * Maps pad buttons to names and labels and back through one constant table. The enum value serves
 * as the row index in both directions, so table and enum must keep the same order.
 */
#include "base/pad_button.h"

#include <array>
#include <cctype>

namespace {

struct TPadButtonNames {
    std::string_view name;
    std::string_view label;
};

// Row 4 is "back" because kBack is 4; a new button needs the same place in both and a higher
// kPadButtonCount.
constexpr std::array<TPadButtonNames, kPadButtonCount> kNames = {{
    {"a", "A"},
    {"b", "B"},
    {"x", "X"},
    {"y", "Y"},
    {"back", "Back"},
    {"guide", "Guide"},
    {"start", "Start"},
    {"leftstick", "Left stick"},
    {"rightstick", "Right stick"},
    {"leftshoulder", "LB"},
    {"rightshoulder", "RB"},
    {"dpup", "D-pad up"},
    {"dpdown", "D-pad down"},
    {"dpleft", "D-pad left"},
    {"dpright", "D-pad right"},
    {"lefttrigger", "LT"},
    {"righttrigger", "RT"},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, which a plain char can
        // hold, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string_view PadButtonName(TPadButton button) { return kNames[static_cast<size_t>(button)].name; }

std::string_view PadButtonLabel(TPadButton button) { return kNames[static_cast<size_t>(button)].label; }

std::optional<TPadButton> PadButtonNamed(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (SameIgnoringCase(kNames[i].name, name)) return static_cast<TPadButton>(i);
    }
    return std::nullopt;
}
