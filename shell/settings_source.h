// Where the game world and the features on it take their settings from, at
// the moments they read them (keys, physics, the HUD, records and the board
// at each new game; physics and the camera at each level). The game reads the settings
// file at each question, so that a change made with the settings tool counts
// from the next new game or level, as it always has; a headless run or a
// replay answers with fixed values and never looks at a file.
#pragma once

#include <string>

#include "shell/settings.h"

class ISettingsSource {
public:
    virtual ~ISettingsSource() = default;
    virtual TKeySettings Keys() const = 0;
    virtual TPhysicsSettings Physics() const = 0;
    virtual TCameraSettings Camera() const = 0;
    virtual THudSettings Hud() const = 0;
    virtual TRecordSettings Records() const = 0;
    virtual TOnlineSettings Online() const = 0;
};

// The settings file at `path`, read afresh for each answer.
class TSettingsFile final : public ISettingsSource {
public:
    explicit TSettingsFile(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

    TKeySettings Keys() const override { return ReadKeySettings(path_); }
    TPhysicsSettings Physics() const override { return ReadPhysicsSettings(path_); }
    TCameraSettings Camera() const override { return ReadCameraSettings(path_); }
    THudSettings Hud() const override { return ReadHudSettings(path_); }
    TRecordSettings Records() const override { return ReadRecordSettings(path_); }
    TOnlineSettings Online() const override { return ReadOnlineSettings(path_); }

private:
    std::string path_;
};

// The same answers every time: the game's built-in values unless set.
class TFixedSettings final : public ISettingsSource {
public:
    TFixedSettings() = default;
    // What `source` answers now, kept.
    explicit TFixedSettings(const ISettingsSource& source)
        : keys(source.Keys()), physics(source.Physics()), camera(source.Camera()), hud(source.Hud()),
          records(source.Records()), online(source.Online()) {}

    TKeySettings Keys() const override { return keys; }
    TPhysicsSettings Physics() const override { return physics; }
    TCameraSettings Camera() const override { return camera; }
    THudSettings Hud() const override { return hud; }
    TRecordSettings Records() const override { return records; }
    TOnlineSettings Online() const override { return online; }

    TKeySettings keys;
    TPhysicsSettings physics;
    TCameraSettings camera;
    THudSettings hud;
    TRecordSettings records;
    TOnlineSettings online;
};
