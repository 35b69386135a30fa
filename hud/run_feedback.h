// What a player is shown beyond the world itself when [Video] feedback is on:
// a red flash on a death, a word on a restart for too many collisions, the
// finished level's figures over the next level until its first run starts,
// and the campaign's end. Presentation only: the game world tells it what
// happened and it draws; nothing flows back into the simulation.
#pragma once

#include <cstdint>
#include <string>

#include "base/game_services.h"

// One finished run of a level.
struct TLevelSummary {
    double seconds = 0.0;   // the run's play time
    int collisions = 0;
    double par = -1.0;      // the level's par in seconds; below 0 when unknown
    bool lastLevel = false;  // the campaign is through: the first level comes next
    double totalSeconds = 0.0;  // the game's play time so far
    // With records kept: the run beat the level's record (or set its first),
    // and the record it beat in seconds (below 0: there was none).
    bool newRecord = false;
    double previousBest = -1.0;
};

class TRunFeedback {
public:
    static constexpr double kFlashSeconds = 0.4;
    static constexpr double kNoticeSeconds = 2.5;

    void OnDeath();
    // The run had more than `allowed` collisions.
    void OnCollisionLimit(int32_t allowed);
    // A line of text for the player, shown for a while.
    void ShowNotice(const std::string& text);
    void OnLevelFinished(const TLevelSummary& summary);
    // The level's run starts: the figures of the level before go.
    void OnRunStarted();
    // Frame time passes: the flash fades, a notice runs out.
    void Advance(double seconds);

    // Over the world and under the HUD, in a window of `width` x `height`.
    void Draw(IGameRenderer& renderer, int width, int height) const;

    bool Flashing() const { return flashLeft_ > 0.0; }
    // 0 to 1 and back a little faster than once a second: the beat of the
    // deadly outlines' glow.
    float Pulse() const;
    const std::string& Notice() const { return notice_; }
    bool ShowsSummary() const { return hasSummary_; }

    // "1.016 s" or "1:05.250"; for the figures shown.
    static std::string FormatSeconds(double seconds);

private:
    void PrintCentred(IGameRenderer& renderer, int width, int y, const std::string& text, const TVec3f& colour) const;

    double flashLeft_ = 0.0;
    double time_ = 0.0;
    std::string notice_;
    double noticeLeft_ = 0.0;
    bool hasSummary_ = false;
    TLevelSummary summary_;
};
