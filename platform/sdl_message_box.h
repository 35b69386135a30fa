// Message boxes through SDL (zenity where installed, else SDL's own X11 box,
// which needs the X core fonts of xfonts-base). When no box can be shown, the
// text goes to the standard error stream and the box counts as answered with
// OK, or with No for a question.
#pragma once

#include <SDL_video.h>

#include "shell/message_box.h"

class TSdlMessageBox final : public IMessageBox {
public:
    // `owner` (may be null): the window the box belongs to.
    explicit TSdlMessageBox(SDL_Window* owner = nullptr) : owner_(owner) {}
    void SetOwner(SDL_Window* owner) { owner_ = owner; }

    TMessageAnswer Show(const std::string& text, const std::string& caption, TMessageButtons buttons,
                        TMessageIcon icon) override;

private:
    SDL_Window* owner_;
};
