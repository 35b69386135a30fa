#include "platform/sdl_message_box.h"

#include <SDL_messagebox.h>

#include <cstdio>

namespace {
enum TButtonId { kOkId = 0, kYesId = 1, kNoId = 2 };

uint32_t IconFlags(TMessageIcon icon) {
    switch (icon) {
        case TMessageIcon::Error: return SDL_MESSAGEBOX_ERROR;
        case TMessageIcon::Exclamation: return SDL_MESSAGEBOX_WARNING;
        case TMessageIcon::Information:
        case TMessageIcon::Question: return SDL_MESSAGEBOX_INFORMATION;
        case TMessageIcon::None: break;
    }
    return 0;
}
}  // namespace

TMessageAnswer TSdlMessageBox::Show(const std::string& text, const std::string& caption,
                                    TMessageButtons buttons, TMessageIcon icon) {
    const SDL_MessageBoxButtonData okButton[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kOkId, "OK"},
    };
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYesId, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNoId, "No"},
    };
    const bool question = buttons == TMessageButtons::YesNo;
    // SDL sets a long line as one: a sentence naming a file would make a box
    // wider than the screen.
    const std::string message = WrapMessageText(text);

    SDL_MessageBoxData data{};
    data.flags = IconFlags(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = owner_;
    data.title = caption.c_str();
    data.message = message.c_str();
    data.numbuttons = question ? 2 : 1;
    data.buttons = question ? yesNoButtons : okButton;

    // SDL frees the mouse from relative mode while the box is up and takes
    // it back afterwards, so the player can click the box.
    int pressed = -1;
    const bool shown = SDL_ShowMessageBox(&data, &pressed) == 0;

    if (!shown) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return question ? TMessageAnswer::No : TMessageAnswer::Ok;
    }
    if (!question) return TMessageAnswer::Ok;
    // Closing the box without a button (pressed -1) answers No.
    return pressed == kYesId ? TMessageAnswer::Yes : TMessageAnswer::No;
}
