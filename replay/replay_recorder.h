// Records every attempt at a level as a replay: the state it started from,
// then each call, clock reading and input read up to its end. An attempt
// that reaches an end zone is handed over whole; any other is dropped. So is
// one whose recording outgrows what a replay file may hold (MaxFileBytes of
// kReplay): it is no longer kept from then on, so an attempt left running
// for days costs no more memory than the longest replay.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sim/play_recorder.h"
#include "replay/replay_file.h"
#include "replay/replay_ops.h"

class TReplayRecorder final : public IPlayRecorder {
public:
    // Called with each attempt that reached an end zone.
    void SetFinishedHandler(std::function<void(TReplay&&)> handler) { onFinished_ = std::move(handler); }
    // Called with Problem() when an attempt reached an end zone but could
    // not be handed over.
    void SetDroppedHandler(std::function<void(const std::string&)> handler) { onDropped_ = std::move(handler); }

    void AttemptEnded() override;
    void AttemptStarted(const TAttemptState& state) override;
    void GameCalled(TGameCall call) override;
    void ClockRead(TClockCall call, int64_t value, bool ok) override;
    void KeyboardRead(TReadResult result, const TKeyEvent* events, uint32_t count) override;
    void MouseRead(bool ok, const TMouseState& state, const std::vector<TMouseEvent>& events) override;
    void AttemptFinished(const TRunResult& result) override;

    bool Recording() const { return recording_; }
    // Why the latest finished attempt could not be handed over (its level
    // file could not be read to fingerprint it, or its recording outgrew a
    // replay); empty when it was.
    const std::string& Problem() const { return problem_; }

private:
    // The level file's fingerprint, computed again only when the file changed.
    bool DigestLevel(const std::string& levelPath);

    // Stops keeping the attempt once its operations alone pass a replay's size.
    void CheckSize();
    // Tells the dropped handler why the finished attempt is not handed over.
    void Drop();

    std::function<void(TReplay&&)> onFinished_;
    std::function<void(const std::string&)> onDropped_;
    bool recording_ = false;
    bool outgrown_ = false;  // the attempt being played is no longer recorded: too long
    TReplay replay_;
    TReplayOpWriter ops_;
    std::string problem_;
    std::string digestPath_;
    std::string digestStamp_;
    TSha256Digest digest_{};
};
