// The window as the main loop drives it: one cleared frame at a time, and
// the viewport following the client area.
#pragma once

#include <string>

class IFrameTarget {
public:
    virtual ~IFrameTarget() = default;
    // Clears colour and depth; identity model-view.
    virtual void BeginFrame() = 0;
    // Writes a requested screenshot, then shows the frame.
    virtual void Present() = 0;
    virtual void Resize(int clientWidth, int clientHeight) = 0;
    // Between the whole screen at the desktop's resolution and a window.
    virtual void ToggleFullScreen() = 0;
    // A line for the player over whatever is shown, for a few seconds.
    virtual void ShowNotice(std::string text) = 0;
};
