/*
 * Turns the settings file into plain structs, with a reading function for each group of settings.
 * The table of keys supplies section, name and default text; a TSectionReader loads the file once,
 * and each field is fetched through it and converted. Physics and camera go through shared
 * helpers, which lets the same code read a file, read a text or collect the refused numbers. No
 * file content is kept between calls, so calling a reading function again picks up edits to the
 * file.
 */
#include "shell/settings.h"

#include <algorithm>
#include <cmath>

#include <filesystem>
#include <system_error>

#include "shell/controls.h"
#include "shell/profile_file.h"
#include "shell/text_lines.h"

namespace {

// Every key the game reads, with the game's default text, in one table.
namespace key {
// Defaults are text because they take the same route as a value in the file: Get hands them back
// when the key is absent, and the conversion for the field follows.
constexpr TSettingKey width{"Video", "width", "640"};
constexpr TSettingKey height{"Video", "height", "480"};
constexpr TSettingKey bpp{"Video", "bpp", "32"};
constexpr TSettingKey fullscreen{"Video", "fullscreen", "0"};
constexpr TSettingKey anisoFilter{"Video", "aniso_filter", "0.0"};
constexpr TSettingKey texcomp{"Video", "texcomp", "1"};
constexpr TSettingKey vbo{"Video", "vbo", "0"};
constexpr TSettingKey sMipmap{"Video", "s_mipmap", "1"};
constexpr TSettingKey vsync{"Video", "vsync", "1"};
constexpr TSettingKey showFps{"Video", "show_fps", "0"};
constexpr TSettingKey fpsLimit{"Video", "fps_limit", "0"};
constexpr TSettingKey feedback{"Video", "feedback", "0"};
constexpr TSettingKey fitWindow{"Video", "fit_window", "0"};
constexpr TSettingKey drawBetweenTicks{"Video", "draw_between_ticks", "0"};
constexpr TSettingKey uiScale{"Video", "ui_scale", "0"};
constexpr TSettingKey dangerPattern{"Video", "danger_pattern", "0"};

constexpr TSettingKey effects{"Sound", "effects", "1"};
constexpr TSettingKey music{"Sound", "music", "1"};
constexpr TSettingKey musicVolume{"Sound", "music_vol", "1"};
constexpr TSettingKey effectVolume{"Sound", "effect_vol", "1"};
constexpr TSettingKey random{"Sound", "random", "1"};

constexpr TSettingKey ropePush{"Physics", "rope_push", "10.25"};
constexpr TSettingKey ropeIn{"Physics", "rope_in", "10.25"};
constexpr TSettingKey ropeOut{"Physics", "rope_out", "10.25"};
constexpr TSettingKey gravity{"Physics", "gravity", "-0.689"};
constexpr TSettingKey minLength{"Physics", "min_length", "15.0"};
constexpr TSettingKey maxLength{"Physics", "max_length", "350.0"};
constexpr TSettingKey shootPower{"Physics", "shoot_power", "10.0"};
constexpr TSettingKey hookMass{"Physics", "hook_mass", "1.0"};
constexpr TSettingKey ballMass{"Physics", "ball_mass", "2.0"};
constexpr TSettingKey bhMaxForce{"Physics", "bh_max_force", "-2.0"};
constexpr TSettingKey bhRadius{"Physics", "bh_radius", "100.0"};
constexpr TSettingKey magnetMaxForce{"Physics", "magnet_max_force", "-2.0"};
constexpr TSettingKey magnetRadius{"Physics", "magnet_radius", "100.0"};
constexpr TSettingKey timeBetweenShoot{"Physics", "time_between_shoot", "0.01"};
constexpr TSettingKey catchUp{"Physics", "catch_up", "1"};

constexpr TSettingKey maxSpeedRadius{"Camera", "max_speed_radius", "500.0"};
constexpr TSettingKey minSpeedRadius{"Camera", "min_speed_radius", "1.0"};
constexpr TSettingKey maxSpeed{"Camera", "max_speed", "30.0"};
constexpr TSettingKey cameraZ{"Camera", "z", "-700.0"};

constexpr TSettingKey left{"Keys", "left", "30"};
constexpr TSettingKey right{"Keys", "right", "32"};
constexpr TSettingKey up{"Keys", "up", "17"};
constexpr TSettingKey down{"Keys", "down", "31"};
constexpr TSettingKey lock{"Keys", "lock", "57"};
constexpr TSettingKey nextSong{"Keys", "next_song", "66"};
constexpr TSettingKey prevSong{"Keys", "prev_song", "63"};
constexpr TSettingKey playSong{"Keys", "play_song", "65"};
constexpr TSettingKey stopSong{"Keys", "stop_song", "64"};
constexpr TSettingKey startGame{"Keys", "start_game", "28"};
constexpr TSettingKey reset{"Keys", "reset", "88"};
// Two keys are called "ghost": this one is read as a number, the one in [Records] as a switch.
// Only the section tells them apart.
constexpr TSettingKey ghostKey{"Keys", "ghost", "34"};

constexpr TSettingKey keepRecords{"Records", "keep", "0"};
constexpr TSettingKey ghost{"Records", "ghost", "0"};

constexpr TSettingKey board{"Online", "board", ""};
constexpr TSettingKey boardName{"Online", "name", ""};
constexpr TSettingKey sendRecords{"Online", "send_records", "0"};

constexpr TSettingKey forgiving{"Menu", "forgiving", "0"};
constexpr TSettingKey levelSelect{"Menu", "level_select", "0"};
constexpr TSettingKey openAll{"Menu", "open_all", "0"};
constexpr TSettingKey controls{"Menu", "controls", "0"};
}  // namespace key

// AllSettingKeys is built from this list, while the reading functions name their keys directly. A
// new key has to be added here too, or it would be read yet be absent from AllSettingKeys.
// [Records] must follow [Keys], since WithPadKeys finds its place by it.
const std::vector<TSettingKey> kAllKeys = {
    key::width, key::height, key::bpp, key::fullscreen, key::anisoFilter, key::texcomp, key::vbo, key::sMipmap, key::vsync,
    key::showFps, key::fpsLimit, key::feedback, key::fitWindow, key::drawBetweenTicks, key::uiScale, key::dangerPattern,
    key::effects, key::music, key::musicVolume, key::effectVolume, key::random,
    key::ropePush, key::ropeIn, key::ropeOut, key::gravity, key::minLength, key::maxLength, key::shootPower,
    key::hookMass, key::ballMass, key::bhMaxForce, key::bhRadius, key::magnetMaxForce, key::magnetRadius,
    key::timeBetweenShoot, key::catchUp,
    key::maxSpeedRadius, key::minSpeedRadius, key::maxSpeed, key::cameraZ,
    key::left, key::right, key::up, key::down, key::lock, key::nextSong, key::prevSong, key::playSong,
    key::stopSong, key::startGame, key::reset, key::ghostKey,
    key::keepRecords, key::ghost,
    key::forgiving, key::levelSelect, key::openAll, key::controls,
    key::board, key::boardName, key::sendRecords,
};

// The table with the [Pad] section after [Keys]: whether pads play, then
// each control's button (shell/controls.h holds them).
std::vector<TSettingKey> WithPadKeys(std::vector<TSettingKey> keys) {
    std::vector<TSettingKey> pad = {{"Pad", "pads", "0"}};
    const auto buttons = TPadSettings::DefaultButtons();
    for (size_t i = 0; i < kControlCount; ++i) {
        pad.push_back({"Pad", ControlInfo(ControlAt(i)).settingKey.data(), PadBindingText(buttons[i]).data()});
    }
    const auto records = std::find_if(keys.begin(), keys.end(),
                                      [](const TSettingKey& k) { return std::string_view(k.section) == "Records"; });
    // The pad keys go in front of the first [Records] key. If the table had none, find_if would
    // give the end and they would be appended.
    keys.insert(records, pad.begin(), pad.end());
    return keys;
}

// Reads every key of one section from a single load of the file, as the
// profile functions would from the same unchanged file.
class TSectionReader {
public:
    // `refused` (may be null) hears of every value a Real read refuses.
    explicit TSectionReader(const std::string& path, std::vector<TRefusedSetting>* refused = nullptr)
        : refused_(refused) {
        // The result is not checked: an unread file leaves an empty document, and the keys then
        // give their default texts.
        document_.Load(path);
    }
    // The settings of a text instead of a file.
    static TSectionReader OfText(std::string_view text) {
        TSectionReader reader;
        reader.document_.Parse(text);
        return reader;
    }
    // The default is used only when the key is absent. A key that is present without a number
    // reads 0: "width=" gives 0, not 640.
    int Int(const TSettingKey& k) const { return ParseIntLikeAtoi(Text(k)); }
    // The text with the spaces around it left out.
    std::string String(const TSettingKey& k) const { return TrimmedText(Text(k)); }
    // Whole numbers other than 0 are true, so "2" and "-1" switch on, while "true" and "0.5" both
    // read 0 and switch off.
    bool Bool(const TSettingKey& k) const { return Int(k) != 0; }
    float Float(const TSettingKey& k) const { return static_cast<float>(Real(k)); }
    // A number of the world: one that is not finite, or beyond what a run
    // can hold (a replay of it could not be read back), gives the built-in
    // value instead.
    double Real(const TSettingKey& k) const {
        const std::string text = Text(k);
        const double value = ParseDoubleLikeAtof(text);
        // Turns away "inf", "nan" and "1e999"; fabs applies the limit to both signs. Text that
        // does not start with a number reads 0 and passes, so "gravity=abc" gives 0.
        if (std::isfinite(value) && std::fabs(value) <= kLargestSettingNumber) return value;
        // The reader holds only a pointer to the list, so this const method can add to it, and the
        // list must outlive the reader.
        if (refused_) refused_->push_back({k.section, k.key, text, k.gameDefault});
        return ParseDoubleLikeAtof(k.gameDefault);
    }

private:
    TSectionReader() : refused_(nullptr) {}
    // Get cuts to 63 characters, so that limit applies to all values read here, the texts of
    // [Online] included.
    std::string Text(const TSettingKey& k) const { return document_.Get(k.section, k.key, k.gameDefault); }
    TProfileDocument document_;
    std::vector<TRefusedSetting>* refused_;
};

// Serves a file, a text and the collecting of refusals, so a number is judged the same way in all
// three. Each number falls back on its own; one refused value leaves the others as stored.
TPhysicsSettings ReadPhysics(const TSectionReader& r) {
    TPhysicsSettings s;
    s.ropePush = r.Float(key::ropePush);
    s.ropeIn = r.Float(key::ropeIn);
    s.ropeOut = r.Float(key::ropeOut);
    s.gravity = r.Float(key::gravity);
    s.minLength = r.Float(key::minLength);
    s.maxLength = r.Float(key::maxLength);
    s.shootPower = r.Float(key::shootPower);
    s.hookMass = r.Float(key::hookMass);
    s.ballMass = r.Float(key::ballMass);
    s.bhMaxForce = r.Float(key::bhMaxForce);
    s.bhRadius = r.Float(key::bhRadius);
    s.magnetMaxForce = r.Float(key::magnetMaxForce);
    s.magnetRadius = r.Float(key::magnetRadius);
    // Through Float, 0.01 would first be rounded to the nearest float.
    s.timeBetweenShoot = r.Real(key::timeBetweenShoot);
    // Only the upper end is limited here; 0 and negative numbers pass unchanged.
    s.catchUp = std::min(r.Int(key::catchUp), TPhysicsSettings::kMaxCatchUp);
    return s;
}

TCameraSettings ReadCamera(const TSectionReader& r) {
    TCameraSettings s;
    s.maxSpeedRadius = r.Float(key::maxSpeedRadius);
    s.minSpeedRadius = r.Float(key::minSpeedRadius);
    s.maxSpeed = r.Float(key::maxSpeed);
    s.z = r.Float(key::cameraZ);
    return s;
}

}  // namespace

// The table is put together on the first call and kept for the rest of the run, so the reference
// stays valid.
const std::vector<TSettingKey>& AllSettingKeys() {
    static const std::vector<TSettingKey> keys = WithPadKeys(kAllKeys);
    return keys;
}

std::string SettingsProblem(const std::string& settingsPath) {
    std::error_code error;
    // No file at all just means playing with the defaults. symlink_status looks at the link
    // itself, so a link whose target is gone counts as present and Load's reason is reported.
    if (std::filesystem::symlink_status(settingsPath, error).type() == std::filesystem::file_type::not_found) {
        return {};
    }
    TProfileDocument document;
    return document.Load(settingsPath) ? std::string() : document.Problem();
}

TVideoSettings ReadVideoSettings(const std::string& settingsPath) {
    const TSectionReader r(settingsPath);
    TVideoSettings s;
    s.width = r.Int(key::width);
    s.height = r.Int(key::height);
    s.bpp = r.Int(key::bpp);
    s.fullscreen = r.Bool(key::fullscreen);
    s.anisoFilter = r.Float(key::anisoFilter);
    s.texcomp = r.Bool(key::texcomp);
    s.vbo = r.Bool(key::vbo);
    s.sMipmap = r.Bool(key::sMipmap);
    s.vsync = r.Bool(key::vsync);
    s.fitWindow = r.Bool(key::fitWindow);
    // A scale of -3 becomes 0, and one above kMostUiScale becomes that limit. The width, height
    // and bpp above get no such range check.
    s.uiScale = std::clamp(r.Int(key::uiScale), 0, kMostUiScale);
    return s;
}

// These keys stand in [Video] too, but are read through a load of their own, so they can be
// refreshed without reading the other video settings again.
THudSettings ReadHudSettings(const std::string& settingsPath) {
    const TSectionReader r(settingsPath);
    THudSettings s;
    s.showFps = r.Bool(key::showFps);
    s.fpsLimit = r.Bool(key::fpsLimit);
    s.feedback = r.Bool(key::feedback);
    s.dangerPattern = r.Bool(key::dangerPattern);
    s.drawBetweenTicks = r.Bool(key::drawBetweenTicks);
    return s;
}

TSoundSettings ReadSoundSettings(const std::string& settingsPath) {
    const TSectionReader r(settingsPath);
    TSoundSettings s;
    s.effects = r.Bool(key::effects);
    s.music = r.Bool(key::music);
    // Volumes are whole numbers, so "0.5" reads 0.
    s.musicVolume = r.Int(key::musicVolume);
    s.effectVolume = r.Int(key::effectVolume);
    s.random = r.Bool(key::random);
    return s;
}

TPhysicsSettings ReadPhysicsSettings(const std::string& settingsPath) {
    return ReadPhysics(TSectionReader(settingsPath));
}

TCameraSettings ReadCameraSettings(const std::string& settingsPath) { return ReadCamera(TSectionReader(settingsPath)); }

// Keys missing from `text` take the built-in defaults, not the values in the player's settings
// file.
TPhysicsSettings ParsePhysicsSettings(std::string_view text) { return ReadPhysics(TSectionReader::OfText(text)); }

// Runs the helpers the game's own reading uses and drops their results, keeping what Real refused,
// so the list agrees with what those readers replace. Entries come in reading order, physics
// first. aniso_filter passes the same check but belongs to neither helper, so it is not listed;
// whole numbers such as catch_up are never refused.
std::vector<TRefusedSetting> RefusedSettings(const std::string& settingsPath) {
    std::vector<TRefusedSetting> refused;
    const TSectionReader r(settingsPath, &refused);
    ReadPhysics(r);
    ReadCamera(r);
    return refused;
}

std::string DescribeRefusedSettings(const std::vector<TRefusedSetting>& refused) {
    if (refused.empty()) return {};
    std::string text = "Some settings in \"settings.ini\" are no number a run can be played and replayed with; "
                       "their built-in values are used instead:";
    for (const TRefusedSetting& r : refused) {
        // For gravity stored as 1e999 the line ends in "(uses -0.689)". Printable is applied to
        // the text from the file, the one part that does not come from the key table.
        text += "\n[" + r.section + "] " + r.key + "=" + Printable(r.text) + " (uses " + r.used + ")";
    }
    return text;
}

// The numbers are taken as they stand, with no test for two actions sharing one. A key's name
// written in place of its number, such as "left=A", reads 0.
TKeySettings ReadKeySettings(const std::string& settingsPath) {
    const TSectionReader r(settingsPath);
    TKeySettings s;
    s.left = r.Int(key::left);
    s.right = r.Int(key::right);
    s.up = r.Int(key::up);
    s.down = r.Int(key::down);
    s.lock = r.Int(key::lock);
    s.nextSong = r.Int(key::nextSong);
    s.prevSong = r.Int(key::prevSong);
    s.playSong = r.Int(key::playSong);
    s.stopSong = r.Int(key::stopSong);
    s.startGame = r.Int(key::startGame);
    s.reset = r.Int(key::reset);
    s.ghost = r.Int(key::ghostKey);
    return s;
}

TRecordSettings ReadRecordSettings(const std::string& settingsPath) {
    const TSectionReader r(settingsPath);
    TRecordSettings s;
    s.keep = r.Bool(key::keepRecords);
    s.ghost = r.Bool(key::ghost);
    return s;
}

TOnlineSettings ReadOnlineSettings(const std::string& settingsPath) {
    const TSectionReader r(settingsPath);
    TOnlineSettings s;
    // ParseLine removes the quotes before String trims, so blanks inside quotes are lost too: a
    // value stored as " ab " with its quotes gives "ab".
    s.board = r.String(key::board);
    s.name = r.String(key::boardName);
    s.sendRecords = r.Bool(key::sendRecords);
    return s;
}

// The switches are read independently: open_all, for one, is reported as stored whatever
// level_select says.
TMenuSettings ReadMenuSettings(const std::string& settingsPath) {
    const TSectionReader r(settingsPath);
    TMenuSettings s;
    s.forgiving = r.Bool(key::forgiving);
    s.levelSelect = r.Bool(key::levelSelect);
    s.openAll = r.Bool(key::openAll);
    s.controls = r.Bool(key::controls);
    return s;
}
