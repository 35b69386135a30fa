/*
 * Turns the world's callbacks into a red flash, a notice, a finished level's figures and moving
 * danger edges, drawn over the game. The run callbacks set the flash, the notice and the figures;
 * FrameUpdated counts down the time left to the first two, and Drawn reads it all without changing
 * it. The figures have no timer and stay until a run or a game starts. With the feedback setting
 * off, the danger pattern can still be drawn, and needs the same clock to move.
 */
#include "hud/run_feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/sound_player.h"
#include "records/record_keeper.h"
#include "shell/text_lines.h"
#include "sim/game.h"

namespace {

const TVec3f kWhite{1.0f, 1.0f, 1.0f};
const TVec3f kGold{1.0f, 0.85f, 0.3f};
const TVec3f kRed{1.0f, 0.35f, 0.3f};
const TVec3f kDeathRed{0.9f, 0.05f, 0.0f};
constexpr int kLineHeight = 18;
// A line of text printed at y has its capitals from y + 3 and its baseline at
// y + 13; a panel round lines from y0 to y1 reaches this far above y0 and
// below y1.
constexpr int kPanelAbove = 3;
constexpr int kPanelBelow = 20;

}  // namespace

// From a minute on, the seconds are padded to two digits before the point: 65.25 gives "1:05.250",
// while 42.5 gives "42.500 s".
std::string TRunFeedback::FormatSeconds(double seconds) {
    char text[64];
    if (seconds < 60.0) {
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    } else {
        const int minutes = static_cast<int>(seconds / 60.0);
        std::snprintf(text, sizeof text, "%d:%06.3f", minutes, seconds - 60.0 * minutes);
    }
    return text;
}

TRecordKeeper* TRunFeedback::KeptRecords() const {
    return records_ != nullptr && records_->Settings().keep ? records_ : nullptr;
}

void TRunFeedback::GameStarted(const TGame& world) {
    // The assignment replaces every member with that of a new object, so the keeper is saved first
    // and the pars are read afterwards; in another order they would be lost.
    TRecordKeeper* records = records_;
    *this = TRunFeedback(records);
    pars_.Read(TLevelPars::kPath, world.levelList.entries);
}

void TRunFeedback::RunStarted(const TGame&) { OnRunStarted(); }

void TRunFeedback::Restarting(const TGame& world, TRestartCause cause) {
    if (!world.hud.feedback) return;
    if (cause == TRestartCause::kDeath) {
        OnDeath();
        if (ISoundPlayer* sound = world.Links().sound) sound->PlayEffect(effect_number::kDeath);
    } else if (cause == TRestartCause::kCollisionLimit) {
        OnCollisionLimit(TGame::kMaxCollisions);
    }
}

void TRunFeedback::RunFinished(const TGame& world, const TRunResult& result) {
    // A replay's world ends at its end zone: no next level to show figures over.
    if (!world.hud.feedback || world.Finished()) return;
    TLevelSummary summary;
    summary.seconds = RunTime(result, world.catchUp);
    summary.collisions = result.collisions;
    const TPlaylistEntry* level = world.levelList.Current();
    summary.par = pars_.Of(level ? level->path : std::string());
    // The current index counts from 0: index 4 in a list of 5 gives 5 >= 5, the last level.
    summary.lastLevel = world.levelList.current + 1 >= world.levelList.Count();
    summary.totalSeconds = world.clock.gameTime;
    // The keeper must have taken in this finish before this callback runs, as LatestFinish is read
    // here for whether it set a record and what it beat.
    if (const TRecordKeeper* records = KeptRecords()) {
        summary.newRecord = records->LatestFinish().newRecord;
        summary.previousBest = records->LatestFinish().previousBest;
    }
    OnLevelFinished(summary);
    if (ISoundPlayer* sound = world.Links().sound) sound->PlayEffect(effect_number::kFinish);
}

void TRunFeedback::FrameUpdated(const TGame& world) {
    if (TRecordKeeper* records = KeptRecords()) {
        const std::string notice = records->TakeNotice();
        if (!notice.empty()) ShowNotice(notice);
    }
    if (world.hud.feedback || world.hud.dangerPattern) Advance(world.frameTimer.frameTime);
}

void TRunFeedback::Drawn(const TGame& world, TDrawLayer layer, IGameRenderer& renderer, bool) {
    if (layer == TDrawLayer::kLevel && (world.hud.feedback || world.hud.dangerPattern)) {
        TDangerLook look;
        look.glow = world.hud.feedback;
        look.pulse = Pulse();
        look.stripes = world.hud.dangerPattern;
        look.stripeShift = StripeShift();
        renderer.DrawDangerEdges(world.level, look);
    }
    if (!world.hud.feedback) return;
    switch (layer) {
        case TDrawLayer::kBall:
            renderer.DrawBallHalo(world.Drawn().ball, world.Drawn().ballFactor);
            break;
        case TDrawLayer::kLevel:
            break;
        case TDrawLayer::kTop:
            if (const IGameWindow* window = world.Links().window) Draw(renderer, window->Width(), window->Height());
            break;
    }
}

void TRunFeedback::OnDeath() { flashLeft_ = kFlashSeconds; }

void TRunFeedback::ShowWorldRank(int64_t rank) {
    // Draw shows a rank only on the new record line, so without one on display the rank goes out
    // as a notice of its own.
    if (hasSummary_ && summary_.newRecord) {
        summary_.worldRank = rank;
    } else {
        ShowNotice("World #" + std::to_string(rank));
    }
}

void TRunFeedback::OnCollisionLimit(int32_t allowed) {
    notice_ = "More than " + std::to_string(allowed) + " collisions - back to the start";
    noticeLeft_ = kNoticeSeconds;
}

void TRunFeedback::ShowNotice(const std::string& text) {
    notice_ = text;
    noticeLeft_ = 2.0 * kNoticeSeconds;
}

void TRunFeedback::OnLevelFinished(const TLevelSummary& summary) {
    summary_ = summary;
    hasSummary_ = true;
    // An older notice is dropped so that the figures start at the top; one that arrives later
    // pushes them down.
    notice_.clear();
    noticeLeft_ = 0.0;
}

// The flash is not reset here, so one still under way goes on fading after the new run has begun.
void TRunFeedback::OnRunStarted() {
    hasSummary_ = false;
    notice_.clear();
    noticeLeft_ = 0.0;
}

float TRunFeedback::Pulse() const {
    constexpr double kBeatsPerSecond = 1.2;
    return static_cast<float>(0.5 + 0.5 * std::sin(time_ * kBeatsPerSecond * 6.283185307179586));
}

float TRunFeedback::StripeShift() const {
    // A stripe pair's length a second: moving, and slow enough to follow.
    return static_cast<float>(std::fmod(time_, 1.0));
}

void TRunFeedback::Advance(double seconds) {
    // Zero, negative and NaN times and frames of over a second advance nothing, so a long stall
    // does not use up a notice's time.
    if (!(seconds > 0.0) || seconds > 1.0) return;
    // Wrapping at an hour causes no jump: 3600 seconds hold 4320 whole beats of Pulse and a whole
    // number of stripe shifts.
    time_ = std::fmod(time_ + seconds, 3600.0);
    flashLeft_ = std::max(0.0, flashLeft_ - seconds);
    noticeLeft_ = std::max(0.0, noticeLeft_ - seconds);
    if (noticeLeft_ <= 0.0) notice_.clear();
}

void TRunFeedback::PrintCentred(IGameRenderer& renderer, int width, int y, const std::string& text,
                                const TVec3f& colour) const {
    renderer.PrintOutlinedText((width - renderer.TextWidth(text)) / 2, y, text, colour);
}

void TRunFeedback::Draw(IGameRenderer& renderer, int width, int height) const {
    // Fades evenly from an alpha of 0.45; with half the time left it is 0.225.
    if (flashLeft_ > 0.0) renderer.DrawFlash(kDeathRed, static_cast<float>(0.45 * flashLeft_ / kFlashSeconds));

    // Text goes in the upper third, clear of the ball at the centre; a
    // notice wider than the window is set on as many lines as it needs.
    const int top = height / 5;
    int noticeLines = 0;
    if (!notice_.empty()) {
        // A width of 640 leaves 580 for text; the floor of 80 keeps the limit positive in a very
        // narrow window.
        const int most = std::max(80, width - 60);
        const std::vector<std::string> lines =
            WrapLines(notice_, [&](std::string_view line) { return renderer.TextWidth(std::string(line)) <= most; });
        int w = 0;
        for (const std::string& line : lines) w = std::max(w, renderer.TextWidth(line));
        noticeLines = static_cast<int>(lines.size());
        renderer.DrawPanel((width - w) / 2 - 12, top - kPanelAbove, (width + w) / 2 + 12,
                           top + (noticeLines - 1) * kLineHeight + kPanelBelow);
        for (int i = 0; i < noticeLines; ++i) PrintCentred(renderer, width, top + i * kLineHeight, lines[i], kRed);
    }
    if (!hasSummary_) return;

    // Four is the most that can be filled: title, total time, figures and record, with the total
    // on the last level alone.
    std::string lines[4];
    TVec3f colours[4] = {kGold, kWhite, kWhite, kGold};
    int count = 0;
    if (summary_.lastLevel) {
        lines[count++] = "Campaign complete!";
        lines[count++] = "Total time " + FormatSeconds(summary_.totalSeconds);
    } else {
        lines[count++] = "Level complete";
    }
    std::string figures = "Time " + FormatSeconds(summary_.seconds) + "   Collisions " +
                          std::to_string(summary_.collisions);
    if (summary_.par >= 0.0) {
        figures += "   Par " + FormatSeconds(summary_.par);
        // The count still names the figures line here, so its colour must be set before the
        // increment below; a time equal to the par also earns gold.
        if (summary_.seconds <= summary_.par) colours[count] = kGold;
    }
    lines[count++] = figures;
    if (summary_.newRecord) {
        colours[count] = kGold;
        lines[count] = summary_.previousBest >= 0.0 ? "New record! (was " + FormatSeconds(summary_.previousBest) + ")"
                                                    : std::string("New record!");
        if (summary_.worldRank > 0) lines[count] += "   World #" + std::to_string(summary_.worldRank);
        ++count;
    }

    int widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, renderer.TextWidth(lines[i]));
    // Skipping a line below the notice keeps the panels apart: with one notice line at 96, y0 is
    // 132 and this panel starts at 123, below the other's end at 116.
    const int y0 = top + (noticeLines == 0 ? 0 : (noticeLines + 1) * kLineHeight);
    renderer.DrawPanel((width - widest) / 2 - 16, y0 - kPanelAbove - 6, (width + widest) / 2 + 16,
                       y0 + (count - 1) * kLineHeight + kPanelBelow + 2);
    for (int i = 0; i < count; ++i) PrintCentred(renderer, width, y0 + i * kLineHeight, lines[i], colours[i]);
}
