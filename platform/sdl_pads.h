// Game pads on SDL's game controller API: opened when plugged in, before the
// game starts or while it runs, and closed when unplugged; any number of
// them, and the one used last drives the game. Pads SDL's own list does not
// know are mapped by a gamecontrollerdb.txt beside the settings (and by
// SDL_GAMECONTROLLERCONFIG, which SDL reads itself); a joystick SDL sees but
// cannot map is named in a notice, once.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "input/pad_source.h"
#include "input/pad_translator.h"
#include "platform/sdl_input_devices.h"

class TSdlPads final : public IPadSource {
public:
    // A trigger holds its button from this far pressed, and lets go below the next.
    static constexpr float kTriggerOn = 0.5f;
    static constexpr float kTriggerOff = 0.3f;

    // What the driving pad does goes into `keyboard` and `mouse`.
    TSdlPads(TSdlKeyboard& keyboard, TSdlMouse& mouse) : keyboard_(keyboard), mouse_(mouse) {}
    ~TSdlPads() override;
    TSdlPads(const TSdlPads&) = delete;
    TSdlPads& operator=(const TSdlPads&) = delete;

    // Starts SDL's game controllers and adds the mappings of `mappingFile`
    // when there is one. False when SDL cannot start them; `report` then
    // says why, and otherwise what became of the file (empty: no file).
    bool Init(const std::string& mappingFile, std::string& report);

    // Device, button and axis events of the pads; false for any other event.
    bool OnEvent(const SDL_Event& event);

    void Configure(const TKeySettings& keys, const TPadSettings& pad, TVec2f aimRange) override;
    void Frame(TPadMode mode, TVec2f cursorOffset) override;
    bool TakeUnplugged() override;
    std::vector<std::string> TakeNotices() override;
    void SetChoosing(bool choosing) override;
    std::optional<TPadButton> TakeChosenButton() override;
    size_t Count() const override { return pads_.size(); }

private:
    struct TCloser {
        void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
    };
    struct TPad {
        std::unique_ptr<SDL_GameController, TCloser> controller;
        TPadState state;
    };

    void Added(int deviceIndex);
    void Removed(SDL_JoystickID id);
    void JoystickAdded(int deviceIndex);
    void Button(SDL_JoystickID id, TPadButton button, bool down);
    void Axis(SDL_JoystickID id, SDL_GameControllerAxis axis, int16_t value);

    TSdlKeyboard& keyboard_;
    TSdlMouse& mouse_;
    bool started_ = false;
    bool enabled_ = false;
    std::map<SDL_JoystickID, TPad> pads_;
    std::optional<SDL_JoystickID> driver_;
    TPadTranslator translator_;
    bool unplugged_ = false;
    std::vector<std::string> notices_;
    std::set<std::string> named_;  // the joysticks a notice has named, by GUID
    bool choosing_ = false;
    std::optional<TPadButton> chosen_;
};
