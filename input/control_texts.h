// How a control's bindings read on a screen: its key by name, the mouse
// button it always has, its pad button by label; "-" where it has none.
// The Controls screen and the settings tool show them alike.
#pragma once

#include <string>

#include "shell/controls.h"
#include "shell/settings.h"

struct TControlTexts {
    std::string key;
    std::string mouse;  // empty when the control has no mouse button
    std::string pad;
};

TControlTexts ControlTexts(const TKeySettings& keys, const TPadSettings& pad, TControl control);
