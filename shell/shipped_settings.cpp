#include "shell/shipped_settings.h"

const std::vector<TShippedSetting>& ShippedSettings() {
    static const std::vector<TShippedSetting> kShipped = {
        // A window a player can see the level in on today's desktops (4:3,
        // like every size the settings tool offers).
        {"Video", "width", "1024"},
        {"Video", "height", "768"},
        // Written as the settings tool writes it, so that the tool's first
        // save changes no line the player did not change.
        {"Video", "aniso_filter", "0"},
        // The player sees the ball on every backdrop and feels every death
        // and finish (see THudSettings).
        {"Video", "feedback", "1"},
        // Any window size and shape: the HUD keeps to its corners, the menus
        // keep their shape.
        {"Video", "fit_window", "1"},
        // Motion as smooth as the display can show it, at 60 Hz or 240.
        {"Video", "draw_between_ticks", "1"},
        // Text that keeps its share of the screen on large windows.
        {"Video", "ui_scale", "100"},
        // Danger told by moving stripes too, for players who cannot tell red from green.
        {"Video", "danger_pattern", "1"},
        {"Sound", "music_vol", "60"},
        {"Sound", "effect_vol", "80"},
        // A 200-unit rope swings in 1.4 s; half a screen of free fall takes 0.4 s.
        {"Physics", "gravity", "-0.02"},
        // Holding a swing key loops the ball over a 200-unit rope's pivot in 1.3 s.
        {"Physics", "rope_push", "0.152"},
        {"Physics", "rope_in", "160.0"},
        {"Physics", "rope_out", "160.0"},
        // The hook reaches max_length in 0.23 s and drops little on the way.
        {"Physics", "shoot_power", "4.5"},
        {"Physics", "hook_mass", "0.25"},
        // Black holes pull from afar; magnets push back hard from close by.
        {"Physics", "bh_max_force", "0.02"},
        {"Physics", "bh_radius", "250.0"},
        {"Physics", "magnet_max_force", "-0.06"},
        {"Physics", "magnet_radius", "120.0"},
        {"Physics", "time_between_shoot", "0.1"},
        // Up to eight ticks made up per frame: the game keeps its pace down
        // to 8 frames a second (content/README.md, "Frame rate").
        {"Physics", "catch_up", "8"},
        // The camera closes 3 % of its distance to the ball per step and
        // looks from a little further back, so a fast swing stays on screen.
        {"Camera", "max_speed_radius", "400.0"},
        {"Camera", "max_speed", "12.0"},
        {"Camera", "z", "-800.0"},
        // A game pad plays the game and works the menus (README, "Playing").
        {"Pad", "pads", "1"},
        // Each level's best run is kept and raced as a ghost (RECORDS.md).
        {"Records", "keep", "1"},
        {"Records", "ghost", "1"},
        // Menus that forgive a slip, and any level reached can be chosen.
        {"Menu", "forgiving", "1"},
        {"Menu", "level_select", "1"},
        // Keys and pad buttons are changed in the game (README, "Playing").
        {"Menu", "controls", "1"},
        // No board until the player names one (vanto_config); then a new
        // record goes to it as soon as it is kept.
        {"Online", "send_records", "1"},
    };
    return kShipped;
}

std::string ShippedSettingText(const std::string& section, const std::string& key) {
    for (const TShippedSetting& shipped : ShippedSettings()) {
        if (section == shipped.section && key == shipped.key) return shipped.value;
    }
    for (const TSettingKey& known : AllSettingKeys()) {
        if (section == known.section && key == known.key) return known.gameDefault;
    }
    return {};
}

std::string ShippedSettingsText() {
    std::string text =
        "; Vanto settings. vanto_config edits the Video, Sound and Online sections;\r\n"
        "; keys are DirectInput scan codes (30 is A, 57 is Space, 88 is F12), pad\r\n"
        "; buttons SDL's names (a, b, leftshoulder, righttrigger, dpup, start).\r\n"
        "; Physics and Camera are tuned for people: change them with care.\r\n";
    std::string section;
    for (const TSettingKey& key : AllSettingKeys()) {
        if (section != key.section) {
            section = key.section;
            text += "\r\n[" + section + "]\r\n";
        }
        text += std::string(key.key) + "=" + ShippedSettingText(key.section, key.key) + "\r\n";
    }
    return text;
}


TPhysicsSettings ShippedPhysics() { return ParsePhysicsSettings(ShippedSettingsText()); }
