/*
 * Ties each control to its key, its fixed inputs and its default pad button through one table,
 * which the lookups, the settings reader and the save all go through. Reading starts from the
 * defaults and replaces a button only where the file's text is understood. Saving reads the
 * existing file first, changes the binding lines in that document and writes the whole text back,
 * so a file that cannot be read stops the save before anything is written.
 */
#include "shell/controls.h"

#include <filesystem>
#include <system_error>

#include "shell/atomic_file.h"
#include "shell/input_file.h"
#include "shell/profile_file.h"

namespace {

constexpr int kEscape = 1;

struct TControlRow {
    TControlInfo info;
    int TKeySettings::*key;  // null: the key is fixed or there is none
    std::optional<TPadButton> padDefault;
};

// The rows stand in the order of TControl, since RowOf uses the enum value as the index: kMenu is
// 9 and finds the tenth row. A new control needs its row at the same place and kControlCount
// raised.
const std::array<TControlRow, kControlCount>& Rows() {
    using B = TPadButton;
    static const std::array<TControlRow, kControlCount> rows = {{
        {{"Shoot the hook", "shoot", 0, 0}, nullptr, B::kRightTrigger},
        {{"Let go", "release", 0, 1}, nullptr, B::kLeftTrigger},
        {{"Swing left", "left", 0, -1}, &TKeySettings::left, B::kDpadLeft},
        {{"Swing right", "right", 0, -1}, &TKeySettings::right, B::kDpadRight},
        {{"Reel in", "up", 0, -1}, &TKeySettings::up, B::kDpadUp},
        {{"Reel out", "down", 0, -1}, &TKeySettings::down, B::kDpadDown},
        {{"Hold the aim", "lock", 0, -1}, &TKeySettings::lock, B::kRightShoulder},
        {{"Start the run", "start_game", 0, -1}, &TKeySettings::startGame, B::kA},
        {{"Restart the level", "reset", 0, -1}, &TKeySettings::reset, B::kBack},
        {{"In-game menu", "menu", kEscape, -1}, nullptr, B::kStart},
        {{"Ghost on or off", "ghost", 0, -1}, &TKeySettings::ghost, B::kY},
        {{"Next song", "next_song", 0, -1}, &TKeySettings::nextSong, std::nullopt},
        {{"Previous song", "prev_song", 0, -1}, &TKeySettings::prevSong, std::nullopt},
        {{"Play the music", "play_song", 0, -1}, &TKeySettings::playSong, std::nullopt},
        {{"Stop the music", "stop_song", 0, -1}, &TKeySettings::stopSong, std::nullopt},
    }};
    return rows;
}

const TControlRow& RowOf(TControl control) { return Rows()[static_cast<size_t>(control)]; }

constexpr std::string_view kPadSection = "Pad";

}  // namespace

const TControlInfo& ControlInfo(TControl control) { return RowOf(control).info; }

// The pointer leads into `keys` itself, so a write through it rebinds the control, and it lasts no
// longer than `keys`.
int* BoundKey(TKeySettings& keys, TControl control) {
    const TControlRow& row = RowOf(control);
    return row.key ? &(keys.*row.key) : nullptr;
}

int KeyOf(const TKeySettings& keys, TControl control) {
    const TControlRow& row = RowOf(control);
    return row.key ? keys.*row.key : row.info.fixedKey;
}

std::array<std::optional<TPadButton>, kControlCount> TPadSettings::DefaultButtons() {
    std::array<std::optional<TPadButton>, kControlCount> buttons;
    for (size_t i = 0; i < kControlCount; ++i) buttons[i] = Rows()[i].padDefault;
    return buttons;
}

std::string_view PadBindingText(std::optional<TPadButton> button) {
    return button ? PadButtonName(*button) : std::string_view("none");
}

TPadSettings ReadPadSettings(const std::string& settingsPath, std::vector<std::string>* problems) {
    TProfileDocument document;
    document.Load(settingsPath);
    // Starts out with the default buttons, which stay wherever the text below names no button.
    TPadSettings pad;
    pad.enabled = ParseIntLikeAtoi(document.Get(kPadSection, "pads", "0")) != 0;
    for (size_t i = 0; i < kControlCount; ++i) {
        const TControlRow& row = Rows()[i];
        // A missing line yields the default's text and passes the same checks: Next song falls
        // back to "none" and so to no button.
        const std::string text = document.Get(kPadSection, row.info.settingKey, PadBindingText(row.padDefault));
        if (text == "none" || text.empty()) {
            pad.buttons[i] = std::nullopt;
        } else if (const std::optional<TPadButton> button = PadButtonNamed(text)) {
            pad.buttons[i] = button;
        } else if (problems) {
            problems->push_back("[Pad] " + std::string(row.info.settingKey) + "=" + text + " is no pad button; " +
                                std::string(PadBindingText(row.padDefault)) + " is used");
        }
    }
    return pad;
}

bool SaveControls(const std::string& settingsPath, const TKeySettings& keys, const TPadSettings& pad,
                  std::string& problem) {
    // A file that is there must be read whole before a line of it is
    // written: a save must never drop what could not be read.
    std::string bytes;
    std::error_code error;
    // symlink_status does not follow links, so a link that leads nowhere counts as there. So does
    // a path whose state cannot be found out, and the read then decides.
    const bool exists =
        std::filesystem::symlink_status(settingsPath, error).type() != std::filesystem::file_type::not_found;
    if (exists && !ReadInputFile(settingsPath, TFileKind::kSettings, bytes, &problem)) return false;
    TProfileDocument document;
    document.Parse(bytes);
    // A copy, because BoundKey takes its settings by non-const reference.
    TKeySettings written = keys;
    for (size_t i = 0; i < kControlCount; ++i) {
        const TControl control = ControlAt(i);
        const std::string_view name = ControlInfo(control).settingKey;
        // Shoot, release and menu have no [Keys] binding and get only the pad line.
        if (const int* key = BoundKey(written, control)) document.Set("Keys", name, std::to_string(*key));
        document.Set(kPadSection, name, PadBindingText(pad.buttons[i]));
    }
    return WriteFileAtomically(settingsPath, document.Text(), &problem);
}
