// The game's tunables in "settings.ini", with the game's defaults. Each group
// is read at its own moment: Video and Menu when the game starts, Sound
// when the sound player starts, Physics and Camera at every level load, Keys,
// Records and the HUD options at every new game. Nothing is validated on
// reading, but for the numbers of the physics and the camera (see
// RefusedSettings).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/paths.h"

// One key of the settings file and the text the game uses when it is missing.
struct TSettingKey {
    const char* section;
    const char* key;
    const char* gameDefault;
};

// The largest [Video] ui_scale: text four times the size it would have.
constexpr int kMostUiScale = 400;

struct TVideoSettings {
    int width = 640;
    int height = 480;
    int bpp = 32;
    bool fullscreen = false;
    float anisoFilter = 0.0f;
    bool texcomp = true;
    bool vbo = false;
    bool sMipmap = true;
    // Wait for the display's refresh before showing a frame.
    bool vsync = true;
    // The window may take any size: the HUD keeps to its corners and centre
    // whatever the size, and the menus keep their 4:3 shape, with bars at
    // the sides or above and below. Off, both are placed by the configured
    // size and the menus stretch over the window.
    bool fitWindow = false;
    // Text made for the window's size, in percent: above 768 pixels of
    // height the HUD, the notices and the menus' text keep their share of
    // the screen, and the percentage makes them larger or smaller. 0: the
    // 12-pixel text laid out in pixels, whatever the size.
    int uiScale = 0;
};

// Read each time a new game starts.
struct THudSettings {
    bool showFps = false;
    bool fpsLimit = false;
    // What a player is shown beyond the world itself: a halo round the ball,
    // the reticle above the ball at a start, a flash and a sound on a death,
    // a word on a restart for too many collisions, the finished level's
    // figures and the campaign's end, the HUD text outlined.
    bool feedback = false;
    // With catch-up on, every frame draws the ball, the rope, the camera and
    // the ghost between the last two ticks, at the frame's moment, instead
    // of as the latest tick left them: smooth motion at any refresh rate.
    bool drawBetweenTicks = false;
    // Deadly outlines also carry moving dark and light stripes, which tell
    // them by brightness and motion rather than by colour alone.
    bool dangerPattern = false;
};

struct TSoundSettings {
    bool effects = true;
    bool music = true;
    int musicVolume = 1;   // 0 to 100
    int effectVolume = 1;  // 0 to 100
    bool random = true;
};

struct TPhysicsSettings {
    float ropePush = 10.25f;
    float ropeIn = 10.25f;
    float ropeOut = 10.25f;
    float gravity = -0.689f;
    float minLength = 15.0f;
    float maxLength = 350.0f;
    float shootPower = 10.0f;
    float hookMass = 1.0f;
    float ballMass = 2.0f;
    float bhMaxForce = -2.0f;
    float bhRadius = 100.0f;
    float magnetMaxForce = -2.0f;
    float magnetRadius = 100.0f;
    double timeBetweenShoot = 0.01;
    // How many ticks of the 64 Hz clock one frame may make up. 1 steps once
    // per frame whatever time has passed; more keeps the game's pace on a
    // machine that draws fewer than 64 frames a second (see TGame::Update).
    // At most a second of ticks: a longer stall is given up, not replayed.
    static constexpr int kMaxCatchUp = 64;
    int catchUp = 1;
};

struct TCameraSettings {
    float maxSpeedRadius = 500.0f;
    float minSpeedRadius = 1.0f;
    float maxSpeed = 30.0f;
    float z = -700.0f;
};

// DirectInput scan codes.
struct TKeySettings {
    int left = 30;
    int right = 32;
    int up = 17;
    int down = 31;
    int lock = 57;
    int nextSong = 66;
    int prevSong = 63;
    int playSong = 65;
    int stopSong = 64;
    int startGame = 28;
    int reset = 88;
    // Shows or hides the best run's ghost (G).
    int ghost = 34;
};

// Read each time a new game starts. Every run that reaches an end zone is
// recorded; with `keep` the best of each level is kept in the records folder
// with its replay, the HUD shows it and the ghost of it can race the player.
struct TRecordSettings {
    bool keep = false;
    bool ghost = false;
};

// The board of the world's times (BOARD_API.md), read at each new game.
// Without a board's address nothing is ever sent or asked.
struct TOnlineSettings {
    std::string board;  // "http://host:port" or "https://host:port"; empty: none
    std::string name;   // the player's name there
    // A new record is sent as soon as it is kept; otherwise only when the
    // player asks (the Records screen's Send).
    bool sendRecords = false;
};

// Read when the game starts.
struct TMenuSettings {
    // Menus that forgive a slip: Escape in the in-game menu goes back to
    // the level, leaving the game asks first, the reticle starts at the
    // screen's centre and stops at its edges instead of wrapping round.
    bool forgiving = false;
    // The main menu continues where the player was and lets them choose
    // any level reached; how far they got is kept beside the records.
    bool levelSelect = false;
    // Every level of the list can be chosen, reached or not.
    bool openAll = false;
    // The main menu and the in-game menu offer the Controls screen.
    bool controls = false;
};

// The largest size of a number of the world a settings value may have: a
// replay holds no number beyond it (a run could never reach one).
constexpr double kLargestSettingNumber = 1e15;

// A value of the settings file the game will not play with: a number of the
// physics or the camera that is not finite or is beyond
// kLargestSettingNumber. Its built-in value (`used`) is read instead.
struct TRefusedSetting {
    std::string section;
    std::string key;
    std::string text;
    std::string used;
};

// Every key the game reads, section by section in the file's usual order,
// with the game's default text: the one table a settings file is written from.
const std::vector<TSettingKey>& AllSettingKeys();

// Why the settings file at `settingsPath` cannot be read (it is not a regular
// file, too large, UTF-16 text), or empty when it can or is simply missing.
std::string SettingsProblem(const std::string& settingsPath);

TVideoSettings ReadVideoSettings(const std::string& settingsPath);
THudSettings ReadHudSettings(const std::string& settingsPath);
TSoundSettings ReadSoundSettings(const std::string& settingsPath);
TPhysicsSettings ReadPhysicsSettings(const std::string& settingsPath);
TCameraSettings ReadCameraSettings(const std::string& settingsPath);
TKeySettings ReadKeySettings(const std::string& settingsPath);
TRecordSettings ReadRecordSettings(const std::string& settingsPath);
TMenuSettings ReadMenuSettings(const std::string& settingsPath);
TOnlineSettings ReadOnlineSettings(const std::string& settingsPath);
// The physics of a settings file's text.
TPhysicsSettings ParsePhysicsSettings(std::string_view text);

// The values ReadPhysicsSettings and ReadCameraSettings refuse.
std::vector<TRefusedSetting> RefusedSettings(const std::string& settingsPath);
// One message naming each of them and what is used instead; empty for none.
std::string DescribeRefusedSettings(const std::vector<TRefusedSetting>& refused);
