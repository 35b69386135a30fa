// What happens to the game window, as the main loop needs to hear it: closing,
// resizing, focus and minimising. The platform layer turns its own window
// messages into these; keyboard and mouse input goes to the input devices
// instead and never appears here.
#pragma once

#include <cstdint>

enum class TWindowEventKind {
    Quit,         // the window was closed (title-bar button, Alt+F4, a quit request);
                  // one close may be reported twice
    Resized,      // the client area is now width × height pixels
    FocusGained,  // the window is in the foreground again: re-acquire the devices
    FocusLost,    // another window took the input: release the devices, pause play
    Minimised,    // stop polling and drawing until Restored
    Restored,
    FullScreenToggled,  // the player asked for the whole screen or a window (Alt+Enter, F11)
};

struct TWindowEvent {
    TWindowEventKind kind = TWindowEventKind::Quit;
    int width = 0;   // Resized only
    int height = 0;  // Resized only
};

class IWindowEventSource {
public:
    virtual ~IWindowEventSource() = default;
    // Takes pending events until one concerns the window and returns it; false
    // when nothing is pending. Input events met on the way go to the devices.
    virtual bool NextWindowEvent(TWindowEvent& event) = 0;
    // As NextWindowEvent, but first waits up to `timeoutMilliseconds` for
    // something to arrive: the loop sleeps here while the window is minimised.
    virtual bool WaitWindowEvent(TWindowEvent& event, uint32_t timeoutMilliseconds) = 0;
};
