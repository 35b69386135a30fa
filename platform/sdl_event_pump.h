// The SDL event queue, split the way the game listens: window events for the
// main loop, keyboard, mouse and pad events for the input devices.
#pragma once

#include <SDL_events.h>

#include "platform/sdl_input_devices.h"
#include "platform/sdl_pads.h"
#include "shell/window_events.h"

class TSdlEventPump final : public IWindowEventSource {
public:
    // Any device may be null: its events are then dropped.
    TSdlEventPump(TSdlKeyboard* keyboard, TSdlMouse* mouse, TSdlPads* pads = nullptr)
        : keyboard_(keyboard), mouse_(mouse), pads_(pads) {}

    bool NextWindowEvent(TWindowEvent& event) override;
    bool WaitWindowEvent(TWindowEvent& event, uint32_t timeoutMilliseconds) override;

private:
    // Hands an input event to its device; true and `event` filled when the SDL
    // event is one the main loop acts on.
    bool Dispatch(const SDL_Event& sdlEvent, TWindowEvent& event);

    TSdlKeyboard* keyboard_;
    TSdlMouse* mouse_;
    TSdlPads* pads_;
};
