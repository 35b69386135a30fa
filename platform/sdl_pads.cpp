/*
 * Keeps a state for each open pad from SDL's events and, once per frame, turns the state of one of
 * them into key and mouse input. OnEvent sorts the events into pads_, keyed by SDL's instance id,
 * and the pad used last becomes driver_. Frame gives a copy of that pad's state to the translator
 * and passes the resulting changes to the keyboard and the mouse. An unplugged driver, notices and
 * a chosen button wait in members until the matching Take call collects them.
 */
#include "platform/sdl_pads.h"

#include <SDL.h>
#include <SDL_timer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// The cast holds only while TPadButton numbers its buttons as SDL does, from 0 up to 14 for D-pad
// right. Later SDL buttons give no value, and OnEvent drops them.
std::optional<TPadButton> PadButtonOf(uint8_t sdlButton) {
    // SDL's first fifteen buttons are the pad's, in the same order.
    if (sdlButton > SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return std::nullopt;
    return static_cast<TPadButton>(sdlButton);
}

// The range of int16_t is lopsided: -32768 / 32767 is just below -1, so it is raised to -1, while
// 32767 gives exactly 1.
float AxisValue(int16_t value) { return std::max(-1.0f, static_cast<float>(value) / 32767.0f); }

}  // namespace

TSdlPads::~TSdlPads() {
    // The controllers must be closed before their subsystem quits. Left to the member's own
    // destructor, they would be closed after it.
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool TSdlPads::Init(const std::string& mappingFile, std::string& report) {
    report.clear();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        report = std::string("game pads cannot be used: ") + SDL_GetError();
        return false;
    }
    started_ = true;
    std::error_code error;
    // With the error code this does not throw, and a path that cannot be examined counts as no
    // file.
    if (!std::filesystem::exists(mappingFile, error)) return true;
    const int added = SDL_GameControllerAddMappingsFromFile(mappingFile.c_str());
    // An unreadable mapping file is only reported: Init still succeeds, since pads SDL already
    // knows need no file.
    if (added < 0) {
        report = "the pad mappings in " + mappingFile + " cannot be read: " + SDL_GetError();
    } else {
        report = std::to_string(added) + " pad mapping" + (added == 1 ? "" : "s") + " read from " + mappingFile;
    }
    return true;
}

bool TSdlPads::OnEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Added(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Removed(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const std::optional<TPadButton> button = PadButtonOf(event.cbutton.button)) {
                Button(event.cbutton.which, *button, event.cbutton.state == SDL_PRESSED);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            Axis(event.caxis.which, static_cast<SDL_GameControllerAxis>(event.caxis.axis), event.caxis.value);
            return true;
        // SDL also sends a controller's input as joystick events. They are claimed here and
        // dropped; only the arrival matters, for naming a joystick that has no mapping.
        case SDL_JOYDEVICEADDED:
            JoystickAdded(event.jdevice.which);
            return true;
        case SDL_JOYDEVICEREMOVED:
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

void TSdlPads::Added(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    // The device index serves only for the arrival; later events carry the instance id, so that is
    // the key.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL tells of a pad present at the start twice (its own scan and the event).
    if (pads_.count(id)) {
        // Opening an open controller again only raises SDL's reference count. This close takes
        // back the extra reference and leaves the pad in pads_ open.
        SDL_GameControllerClose(controller);
        return;
    }
    TPad& pad = pads_[id];
    pad.controller.reset(controller);
    // The pad plugged in last drives until another one is used.
    driver_ = id;
}

void TSdlPads::Removed(SDL_JoystickID id) {
    // Erasing the entry also closes the controller, through TCloser.
    if (!pads_.erase(id)) return;
    // Only the loss of the driving pad is reported. No other pad takes over until it is used or
    // one is plugged in.
    if (driver_ == id) {
        driver_.reset();
        unplugged_ = true;
    }
}

void TSdlPads::JoystickAdded(int deviceIndex) {
    if (SDL_IsGameController(deviceIndex)) return;
    // A GUID is 32 hex digits and a terminating zero. Joysticks with the same GUID share one
    // notice.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof(guid));
    if (!named_.insert(guid).second) return;
    const char* name = SDL_JoystickNameForIndex(deviceIndex);
    notices_.push_back("The pad \"" + std::string(name ? name : "without a name") +
                       "\" cannot be used: SDL has no mapping for it (GUID " + guid +
                       "). A line for it in gamecontrollerdb.txt beside settings.ini makes it work.");
}

void TSdlPads::Button(SDL_JoystickID id, TPadButton button, bool down) {
    const auto pad = pads_.find(id);
    if (pad == pads_.end()) return;
    pad->second.state.Set(button, down);
    // A release updates the state but never changes the driver, so letting go of one pad does not
    // take the game from another. While choosing, the first press stays until it is taken.
    if (down) {
        driver_ = id;
        if (choosing_ && !chosen_) chosen_ = button;
    }
}

void TSdlPads::Axis(SDL_JoystickID id, SDL_GameControllerAxis axis, int16_t value) {
    const auto found = pads_.find(id);
    if (found == pads_.end()) return;
    TPadState& state = found->second.state;
    const float v = AxisValue(value);
    const auto trigger = [&](TPadButton button) {
        const bool was = state.Held(button);
        // Two thresholds keep a trigger from flickering: at 0.4 on the way in it is still up, at
        // 0.6 it goes down, back at 0.4 it stays down, and at 0.3 it lets go.
        const bool now = was ? v > kTriggerOff : v > kTriggerOn;
        if (now == was) return;
        Button(id, button, now);
    };
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: state.leftStick.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: state.leftStick.y = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: state.rightStick.x = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: state.rightStick.y = v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: trigger(TPadButton::kLeftTrigger); return;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: trigger(TPadButton::kRightTrigger); return;
        default: return;
    }
    // A stick pushed well over takes the game over for its pad.
    if (std::fabs(v) > TPadTranslator::kDirectionOn) driver_ = id;
}

void TSdlPads::Configure(const TKeySettings& keys, const TPadSettings& pad, TVec2f aimRange) {
    enabled_ = pad.enabled;
    translator_.Configure(keys, pad, aimRange);
}

void TSdlPads::Frame(TPadMode mode, TVec2f cursorOffset) {
    std::optional<TPadState> state;
    if (enabled_ && !choosing_ && driver_) {
        if (const auto pad = pads_.find(*driver_); pad != pads_.end()) state = pad->second.state;
    }
    // The translator is called even without a state, so it learns that the pad is gone, switched
    // off or busy choosing a button.
    const TPadOutput out = translator_.Frame(state, mode, cursorOffset, SDL_GetTicks());
    for (const TPadOutput::TKeyChange& key : out.keys) keyboard_.OnPadKey(key.scanCode, key.down);
    for (const TPadOutput::TButtonChange& button : out.buttons) mouse_.OnPadButton(button.button, button.down);
    if (out.dx != 0 || out.dy != 0) mouse_.OnPadMotion(out.dx, out.dy);
}

bool TSdlPads::TakeUnplugged() {
    const bool unplugged = unplugged_ && enabled_;
    // Cleared even while pads are disabled, so an old unplugging is not reported once they are
    // enabled.
    unplugged_ = false;
    return unplugged;
}

std::vector<std::string> TSdlPads::TakeNotices() {
    std::vector<std::string> notices;
    // Unlike the unplugged flag, notices are kept while pads are disabled and handed over once
    // they are enabled.
    if (enabled_) notices.swap(notices_);
    return notices;
}

void TSdlPads::SetChoosing(bool choosing) {
    choosing_ = choosing;
    // Cleared on entering and on leaving, so a press from an earlier choice is not taken for a new
    // one.
    chosen_.reset();
}

std::optional<TPadButton> TSdlPads::TakeChosenButton() {
    const std::optional<TPadButton> chosen = chosen_;
    chosen_.reset();
    return chosen;
}
