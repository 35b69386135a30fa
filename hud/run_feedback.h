// What a player is shown beyond the world itself when [Video] feedback is on:
// a red flash and a sound on a death, a word on a restart for too many
// collisions, the finished level's figures (with its par and what became of
// its record) over the next level until its first run starts, the campaign's
// end, the notices of the records, the ring round the ball and the glow of
// the deadly outlines. Presentation only: it observes the game world and
// draws; nothing flows back into the simulation.
#pragma once

#include <cstdint>
#include <string>

#include "base/game_services.h"
#include "hud/level_pars.h"
#include "sim/world_observer.h"

class TRecordKeeper;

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
    // The new record's rank on the board of the world's times, once it
    // answers (0 until then, or without a board).
    int64_t worldRank = 0;
};

class TRunFeedback final : public IWorldObserver {
public:
    static constexpr double kFlashSeconds = 0.4;
    static constexpr double kNoticeSeconds = 2.5;

    // `records` (may be null): whose news the figures tell and whose notices show.
    explicit TRunFeedback(TRecordKeeper* records = nullptr) : records_(records) {}

    void GameStarted(const TGame& world) override;
    void RunStarted(const TGame& world) override;
    void Restarting(const TGame& world, TRestartCause cause) override;
    void RunFinished(const TGame& world, const TRunResult& result) override;
    void FrameUpdated(const TGame& world) override;
    void Drawn(const TGame& world, TDrawLayer layer, IGameRenderer& renderer, bool paused) override;

    void OnDeath();
    // The run had more than `allowed` collisions.
    void OnCollisionLimit(int32_t allowed);
    // A line of text for the player, shown for a while.
    void ShowNotice(const std::string& text);
    void OnLevelFinished(const TLevelSummary& summary);
    // The board took the new record at `rank`: told with the figures while
    // they are shown, else as a notice.
    void ShowWorldRank(int64_t rank);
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
    // How far the danger stripes have moved on (0 to 1 of a stripe pair).
    float StripeShift() const;
    const std::string& Notice() const { return notice_; }
    bool ShowsSummary() const { return hasSummary_; }

    // "1.016 s" or "1:05.250"; for the figures shown.
    static std::string FormatSeconds(double seconds);

private:
    void PrintCentred(IGameRenderer& renderer, int width, int y, const std::string& text, const TVec3f& colour) const;
    // The record keeper when records are kept; null otherwise.
    TRecordKeeper* KeptRecords() const;

    TRecordKeeper* records_;
    TLevelPars pars_;
    double flashLeft_ = 0.0;
    double time_ = 0.0;
    std::string notice_;
    double noticeLeft_ = 0.0;
    bool hasSummary_ = false;
    TLevelSummary summary_;
};
