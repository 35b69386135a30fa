/*
 * Turns the state of one pad into the key, button and movement changes a keyboard and a mouse
 * would give. Each frame works out which keys and buttons the pad wants down and compares them
 * with those of the frame before, so only differences go out. In the menu a held direction then
 * repeats; otherwise the right stick moves the reticle. Frame has to be called without a pad too,
 * as that call releases what is still down.
 */
#include "input/pad_translator.h"

#include <algorithm>
#include <cmath>

#include "input/input.h"

void TPadTranslator::Configure(const TKeySettings& keys, const TPadSettings& pad, TVec2f aimRange) {
    keys_ = keys;
    pad_ = pad;
    aimRange_ = aimRange;
}

TPadOutput TPadTranslator::Frame(const std::optional<TPadState>& pad, TPadMode mode, TVec2f cursorOffset,
                                 uint32_t nowMs) {
    TPadOutput out;
    std::set<int> keys;
    std::array<bool, 2> buttons{false, false};
    if (!pad) {
        // The empty sets make Change release everything still down. Forgetting the mode makes a
        // returning pad count as a mode change, so buttons it already holds are swallowed.
        stickDirection_ = {};
        Change(keys, buttons, out);
        mode_.reset();
        return out;
    }
    UpdateDirections(*pad);
    if (mode_ != mode) {
        // What is held across a mode change must not act in the new mode: A pressed to choose a
        // menu entry does nothing in play until it is let go and pressed again.
        swallowed_ = pad->held;
        stickSwallowed_ = std::any_of(stickDirection_.begin(), stickDirection_.end(), [](bool on) { return on; });
        mode_ = mode;
    }
    // Drops each button once it is released, so its next press counts; the stick is freed only
    // when none of its directions is on.
    swallowed_ &= pad->held;
    if (std::none_of(stickDirection_.begin(), stickDirection_.end(), [](bool on) { return on; })) {
        stickSwallowed_ = false;
    }
    Wanted(*pad, mode, keys, buttons);
    Change(keys, buttons, out);
    if (mode == TPadMode::kMenu) {
        Repeat(nowMs, out);
    } else {
        Aim(*pad, cursorOffset, out);
    }
    return out;
}

void TPadTranslator::UpdateDirections(const TPadState& pad) {
    // Between the two thresholds a direction keeps its last value, so a stick resting near one of
    // them does not flicker between press and release.
    const auto update = [](bool& on, float along) {
        if (along > kDirectionOn) on = true;
        if (along < kDirectionOff) on = false;
    };
    update(stickDirection_[kUp], -pad.leftStick.y);
    update(stickDirection_[kDown], pad.leftStick.y);
    update(stickDirection_[kLeft], -pad.leftStick.x);
    update(stickDirection_[kRight], pad.leftStick.x);
}

void TPadTranslator::Wanted(const TPadState& pad, TPadMode mode, std::set<int>& keys, std::array<bool, 2>& buttons) {
    const auto held = [&](TPadButton button) { return pad.Held(button) && !swallowed_[static_cast<size_t>(button)]; };
    const auto direction = [&](TDirection d) { return stickDirection_[d] && !stickSwallowed_; };
    if (mode == TPadMode::kMenu) {
        if (held(TPadButton::kDpadUp) || direction(kUp)) keys.insert(key_code::kUp);
        if (held(TPadButton::kDpadDown) || direction(kDown)) keys.insert(key_code::kDown);
        if (held(TPadButton::kDpadLeft) || direction(kLeft)) keys.insert(key_code::kLeft);
        if (held(TPadButton::kDpadRight) || direction(kRight)) keys.insert(key_code::kRight);
        if (held(TPadButton::kA) || held(TPadButton::kStart)) keys.insert(key_code::kEnter);
        if (held(TPadButton::kB)) keys.insert(key_code::kEscape);
        return;
    }
    const auto press = [&](TControl control) {
        const TControlInfo& info = ControlInfo(control);
        // A mouse button takes precedence over the control's key; its number must be 0 or 1, as
        // the array has two entries.
        if (info.mouseButton >= 0) {
            buttons[static_cast<size_t>(info.mouseButton)] = true;
        } else if (const int key = KeyOf(keys_, control); key != 0) {
            keys.insert(key);
        }
    };
    for (size_t i = 0; i < kControlCount; ++i) {
        const std::optional<TPadButton> button = pad_.buttons[i];
        if (button && held(*button)) press(ControlAt(i));
    }
    // The set merges a pad button and a stick direction that lead to the same key, so the key goes
    // up only when both are let go.
    if (direction(kUp)) press(TControl::kUp);
    if (direction(kDown)) press(TControl::kDown);
    if (direction(kLeft)) press(TControl::kLeft);
    if (direction(kRight)) press(TControl::kRight);
}

void TPadTranslator::Change(const std::set<int>& keys, const std::array<bool, 2>& buttons, TPadOutput& out) {
    for (const int key : keysDown_) {
        if (!keys.count(key)) out.keys.push_back({key, false});
    }
    for (const int key : keys) {
        if (!keysDown_.count(key)) out.keys.push_back({key, true});
    }
    for (int button = 0; button < 2; ++button) {
        if (buttons[button] != buttonsDown_[button]) out.buttons.push_back({button, buttons[button]});
    }
    // Ends the repeat together with its key, so Repeat cannot press a key the pad no longer holds.
    if (repeatKey_ != 0 && !keys.count(repeatKey_)) repeatKey_ = 0;
    keysDown_ = keys;
    buttonsDown_ = buttons;
}

void TPadTranslator::Repeat(uint32_t nowMs, TPadOutput& out) {
    for (const TPadOutput::TKeyChange& change : out.keys) {
        const bool direction = change.scanCode == key_code::kUp || change.scanCode == key_code::kDown ||
                               change.scanCode == key_code::kLeft || change.scanCode == key_code::kRight;
        if (change.down && direction) {
            // A direction that went down in this frame takes over the repeat and starts the delay
            // afresh; its first press is already in the output.
            repeatKey_ = change.scanCode;
            nextRepeatMs_ = nowMs + kRepeatDelayMs;
            return;
        }
    }
    // The signed difference stays right when the millisecond clock wraps: 5 against a due time of
    // 4294967290 gives 11, so the repeat is due.
    if (repeatKey_ == 0 || static_cast<int32_t>(nowMs - nextRepeatMs_) < 0) return;
    // The release before the press makes it a new key-down, and the key ends the frame down, as
    // keysDown_ has it.
    out.keys.push_back({repeatKey_, false});
    out.keys.push_back({repeatKey_, true});
    nextRepeatMs_ = nowMs + kRepeatMs;
}

void TPadTranslator::Aim(const TPadState& pad, TVec2f cursorOffset, TPadOutput& out) const {
    const float tilt = std::hypot(pad.rightStick.x, pad.rightStick.y);
    if (!(tilt > kDeadZone)) return;
    // Measured from the edge of the dead zone, so the aim grows from 0 instead of jumping; with an
    // edge of 0.2, a tilt of 0.6 gives 0.5. The cap covers diagonal tilts above 1.
    const float reach = std::min(1.0f, (tilt - kDeadZone) / (1.0f - kDeadZone));
    // Whole counts, as a mouse moves the reticle: the stick's aim is one a
    // mouse could have made.
    const float targetX = std::round(pad.rightStick.x / tilt * reach * aimRange_.x);
    const float targetY = std::round(-pad.rightStick.y / tilt * reach * aimRange_.y);
    // The stick sets a position, not a speed: a target of 120 with the reticle at 90 gives 30, and
    // 0 once it is there.
    out.dx = static_cast<int32_t>(targetX - std::round(cursorOffset.x));
    // The reticle goes up as the mouse goes forward (y counts down).
    out.dy = static_cast<int32_t>(std::round(cursorOffset.y) - targetY);
}
