/*
 * Takes events from SDL's queue one at a time and sorts them in Dispatch: input goes straight to
 * the devices, and what concerns the main loop is translated and returned. Reading window events
 * is therefore also what feeds the keyboard, mouse and pads, so it has to happen regularly.
 */
#include "platform/sdl_event_pump.h"

#include <climits>

bool TSdlEventPump::NextWindowEvent(TWindowEvent& event) {
    SDL_Event sdlEvent;
    while (SDL_PollEvent(&sdlEvent)) {
        if (Dispatch(sdlEvent, event)) return true;
    }
    return false;
}

bool TSdlEventPump::WaitWindowEvent(TWindowEvent& event, uint32_t timeoutMilliseconds) {
    SDL_Event sdlEvent;
    // A larger value would turn negative as an int, and SDL takes -1 as waiting without end.
    const int timeout = timeoutMilliseconds > INT_MAX ? INT_MAX : static_cast<int>(timeoutMilliseconds);
    if (!SDL_WaitEventTimeout(&sdlEvent, timeout)) return false;
    if (Dispatch(sdlEvent, event)) return true;
    // The wait ends at the first event of whatever kind. If that was input, the rest of the queue
    // is read without waiting, so false can come back before the timeout.
    return NextWindowEvent(event);
}

namespace {
// Alt+Enter and F11 switch between the whole screen and a window. They are
// the window's keys: the game never sees them (Alt+Enter would otherwise
// choose a menu button as well).
bool IsFullScreenKey(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    if (code == SDL_SCANCODE_F11) return true;
    return (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
}
}  // namespace

bool TSdlEventPump::Dispatch(const SDL_Event& sdlEvent, TWindowEvent& event) {
    // The pads are asked first, and an event they take goes no further.
    if (pads_ && pads_->OnEvent(sdlEvent)) return false;
    switch (sdlEvent.type) {
        case SDL_KEYDOWN:
            if (IsFullScreenKey(sdlEvent.key)) {
                // A held key repeats; without this the window would switch back and forth until it
                // is released.
                if (sdlEvent.key.repeat != 0) return false;
                event = TWindowEvent{TWindowEventKind::FullScreenToggled, 0, 0};
                return true;
            }
            if (keyboard_) keyboard_->OnKeyEvent(sdlEvent.key);
            return false;
        case SDL_KEYUP:
            // The press was withheld from the keyboard, so its release is too.
            if (IsFullScreenKey(sdlEvent.key)) return false;
            if (keyboard_) keyboard_->OnKeyEvent(sdlEvent.key);
            return false;
        case SDL_MOUSEMOTION:
            if (mouse_) mouse_->OnMotion(sdlEvent.motion);
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (mouse_) mouse_->OnButton(sdlEvent.button);
            return false;
        case SDL_MOUSEWHEEL:
            if (mouse_) mouse_->OnWheel(sdlEvent.wheel);
            return false;
        case SDL_QUIT:
            event = TWindowEvent{TWindowEventKind::Quit, 0, 0};
            return true;
        case SDL_WINDOWEVENT:
            break;
        default:
            return false;
    }

    switch (sdlEvent.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            event = TWindowEvent{TWindowEventKind::Quit, 0, 0};
            return true;
        // SDL sends this for every change of size, including those the program makes itself; data1
        // and data2 are the new width and height.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            event = TWindowEvent{TWindowEventKind::Resized, sdlEvent.window.data1, sdlEvent.window.data2};
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            event = TWindowEvent{TWindowEventKind::FocusGained, 0, 0};
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            event = TWindowEvent{TWindowEventKind::FocusLost, 0, 0};
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            event = TWindowEvent{TWindowEventKind::Minimised, 0, 0};
            return true;
        case SDL_WINDOWEVENT_RESTORED:
        // Maximising also ends the minimised state, so it is reported alike.
        case SDL_WINDOWEVENT_MAXIMIZED:
            event = TWindowEvent{TWindowEventKind::Restored, 0, 0};
            return true;
        default:
            return false;
    }
}
