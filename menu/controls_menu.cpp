/*
 * Shows the key and pad bindings, waits for a new one and puts it in force. Activating a line
 * makes GetAction start a choice; UpdateChoice then reads the input frame by frame until Escape, a
 * key or a pad button ends it. BindKey and BindButton change keys_ and pad_, and changes go
 * through Saved, which updates the pads, writes the settings and sets the flag that TakeChanged
 * reads. The line shown to the player travels in problem_, for good news as well as bad.
 */
#include "menu/controls_menu.h"

#include <utility>

#include "input/control_texts.h"
#include "input/key_names.h"
#include "menu/menu.h"
#include "sim/game.h"

namespace {

// Keys the game keeps for itself: a control bound to one would do two things.
struct TGameKey {
    int key;
    const char* use;
};
constexpr int kF11 = 87;
constexpr TGameKey kGameKeys[] = {
    {key_code::kEscape, "the menu"},
    {key_code::kOutlines, "the outlines"},
    {key_code::kPrintScreen, "screenshots"},
    {kF11, "the whole screen"},
};

// Keys that go on doing their own thing while a binding is chosen: a
// screenshot of the Controls screen, or the whole screen, is no answer.
bool PassesBy(int key) { return key == key_code::kPrintScreen || key == kF11; }

// A key of 0 stands for no key at all.
std::string KeyText(int key) { return key == 0 ? std::string("-") : KeyName(key); }

std::string ButtonText(std::optional<TPadButton> button) {
    return button ? std::string(PadButtonLabel(*button)) : std::string("-");
}

}  // namespace

// Only takes the values over: nothing is saved and TakeChanged does not report them.
void TControlsMenu::Configure(IPadSource* pads, std::string settingsPath, const TKeySettings& keys,
                              const TPadSettings& pad) {
    pads_ = pads;
    settingsPath_ = std::move(settingsPath);
    keys_ = keys;
    pad_ = pad;
}

void TControlsMenu::Reset() {
    // A choice left open would keep the pads in choosing mode after the screen is opened anew.
    EndChoice();
    problem_.clear();
    selection = 1;
    maxSelection = static_cast<uint32_t>(LineCount() + 1);  // and "Back"
    activated = false;
}

// Reads and clears in one step, so one change is reported to one caller only.
bool TControlsMenu::TakeChanged() { return std::exchange(changed_, false); }

void TControlsMenu::GetAction(TMenuAction& action) {
    if (activated) {
        if (BackChosen()) {
            // Lines count from 0: the controls come first, index kControlCount is "Defaults", and
            // "Back" follows. "Back" is therefore tested before the index is used.
            action = maBack;
        } else if (ChosenIndex() == kControlCount) {
            problem_ = RestoreDefaults();
        } else if (ChosenIndex() < kControlCount) {
            StartChoice(ControlAt(ChosenIndex()));
        }
    }
    activated = false;
}

void TControlsMenu::StartChoice(TControl control) {
    choosing_ = control;
    problem_ = "Press a key or a pad button for " + std::string(ControlInfo(control).label) + " (Escape keeps it).";
    if (pads_) pads_->SetChoosing(true);
}

void TControlsMenu::EndChoice() {
    // Tells the pads only when a choice was running, so calling this at any time does no harm.
    if (choosing_ && pads_) pads_->SetChoosing(false);
    choosing_.reset();
}

bool TControlsMenu::UpdateChoice() {
    TInput* input = owner_.Input();
    if (!choosing_ || !input) return false;
    // Copied because EndChoice empties choosing_ before the binding is made.
    const TControl control = *choosing_;
    // Escape is read before the other keys, so it cancels and is never offered as an answer. A key
    // beats a pad button pressed in the same frame.
    if (input->KeyPressed(key_code::kEscape)) {
        EndChoice();
        problem_ = std::string(ControlInfo(control).label) + " is as it was.";
    } else if (const int key = input->FirstKeyPressed(PassesBy); key != 0) {
        EndChoice();
        problem_ = BindKey(control, key);
    } else if (const std::optional<TPadButton> button = pads_ ? pads_->TakeChosenButton() : std::nullopt) {
        EndChoice();
        problem_ = BindButton(control, *button);
    }
    // True even in a frame without an answer and in the one that ends the choice, so the same key
    // press does not also work the menu.
    return true;
}

std::string TControlsMenu::BindKey(TControl control, int key) {
    const TControlInfo& info = ControlInfo(control);
    const std::string label(info.label);
    int* bound = BoundKey(keys_, control);
    // No pointer means the control's key cannot be changed; the message names where it stays.
    if (!bound) {
        const TControlTexts texts = ControlTexts(keys_, pad_, control);
        const std::string where = info.mouseButton >= 0 ? texts.mouse : texts.key;
        return label + " stays on " + where + "; its pad button can change.";
    }
    // UpdateChoice already holds back some of these keys, but BindKey can also be called directly.
    for (const TGameKey& gameKey : kGameKeys) {
        if (gameKey.key == key) return KeyText(key) + " is the game's own key for " + gameKey.use + "; choose another.";
    }
    // Nothing changed, so nothing is saved or reported as changed.
    if (*bound == key) return label + " stays on " + KeyText(key) + ".";
    // Swapping keeps keys unique if they were so before: with one control on A and another on B,
    // giving B to the first moves the second to A.
    for (size_t i = 0; i < kControlCount; ++i) {
        int* other = BoundKey(keys_, ControlAt(i));
        if (ControlAt(i) == control || !other || *other != key) continue;
        *other = *bound;
        *bound = key;
        return Saved(label + " is on " + KeyText(key) + " now, and " + std::string(ControlInfo(ControlAt(i)).label) +
                     " on " + KeyText(*other) + " (swapped).");
    }
    *bound = key;
    return Saved(label + " is on " + KeyText(key) + " now.");
}

std::string TControlsMenu::BindButton(TControl control, TPadButton button) {
    const std::string label(ControlInfo(control).label);
    std::optional<TPadButton>& bound = pad_.buttons[static_cast<size_t>(control)];
    if (bound == button) return label + " stays on " + ButtonText(button) + ".";
    for (size_t i = 0; i < kControlCount; ++i) {
        std::optional<TPadButton>& other = pad_.buttons[i];
        if (ControlAt(i) == control || other != button) continue;
        // `bound` may be empty; the other control then ends up without a button, shown as "-".
        other = bound;
        bound = button;
        return Saved(label + " is on " + ButtonText(button) + " now, and " + std::string(ControlInfo(ControlAt(i)).label) +
                     " on " + ButtonText(other) + " (swapped).");
    }
    bound = button;
    return Saved(label + " is on " + ButtonText(button) + " now.");
}

std::string TControlsMenu::RestoreDefaults() {
    keys_ = TKeySettings{};
    // Replaces the buttons alone; whatever else pad_ holds stays as the player set it.
    pad_.buttons = TPadSettings::DefaultButtons();
    return Saved("The game's own keys and pad buttons are back.");
}

std::string TControlsMenu::Saved(const std::string& done) {
    // The bindings take effect before the file is written, so a failed save loses them only for
    // the next start and the message says so.
    changed_ = true;
    if (pads_) pads_->Configure(keys_, pad_, TGame::CursorRange());
    std::string problem;
    if (SaveControls(settingsPath_, keys_, pad_, problem)) return done;
    return done + " Not saved (" + settingsPath_ + ": " + problem + ").";
}

void TControlsMenu::Draw() {
    std::vector<std::vector<std::string>> cells;
    // Rows must follow ControlAt's order, with "Defaults" last, since GetAction turns the chosen
    // row back into a control by its index.
    for (size_t i = 0; i < kControlCount; ++i) {
        const TControl control = ControlAt(i);
        const TControlTexts texts = ControlTexts(keys_, pad_, control);
        cells.push_back({std::string(ControlInfo(control).label), texts.key, texts.mouse, texts.pad});
    }
    cells.push_back({"Defaults"});
    const size_t pads = pads_ ? pads_->Count() : 0;
    const std::string title = "Controls (mouse or right stick: aim; left stick: swing and reel) - pads plugged in: " +
                              std::to_string(pads);
    DrawList(title, {0.1f, 0.42f, 0.58f, 0.76f}, {"", "Key", "Mouse", "Pad"}, cells);
}
