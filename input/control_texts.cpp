/*
 * Builds the three texts of one control from the key settings, the pad settings and the control
 * table; a key code of 0 and an unbound pad button read as a dash.
 */
#include "input/control_texts.h"

#include "input/key_names.h"

TControlTexts ControlTexts(const TKeySettings& keys, const TPadSettings& pad, TControl control) {
    const TControlInfo& info = ControlInfo(control);
    TControlTexts texts;
    const int key = KeyOf(keys, control);
    texts.key = key == 0 ? std::string("-") : KeyName(key);
    if (info.mouseButton == 0) texts.mouse = "Left button";
    if (info.mouseButton == 1) texts.mouse = "Right button";
    const std::optional<TPadButton> button = pad.Button(control);
    texts.pad = button ? std::string(PadButtonLabel(*button)) : std::string("-");
    return texts;
}
