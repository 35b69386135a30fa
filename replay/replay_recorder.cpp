/*
 * Gathers one attempt at a time into a replay, as the game reports its calls and readings.
 * `AttemptStarted` opens the gate `recording_`, without which reports are ignored; each report is
 * appended to `ops_` and its size checked. `AttemptFinished` closes the gate, adds the level's
 * digest and the result, and passes the replay to one handler or a reason to the other.
 */
#include "replay/replay_recorder.h"

#include <filesystem>
#include <system_error>

#include "shell/input_file.h"
#include "shell/paths.h"

void TReplayRecorder::AttemptStarted(const TAttemptState& state) {
    recording_ = true;
    outgrown_ = false;
    replay_ = TReplay();
    replay_.start = state;
    // A new writer also resets the deltas to zero, where a reader starts.
    ops_ = TReplayOpWriter();
}

void TReplayRecorder::AttemptEnded() {
    recording_ = false;
    // An outgrown attempt that is given up is not reported as dropped.
    outgrown_ = false;
}

void TReplayRecorder::GameCalled(TGameCall call) {
    if (!recording_) return;
    ops_.Call(call);
    CheckSize();
}

void TReplayRecorder::ClockRead(TClockCall call, int64_t value, bool ok) {
    if (!recording_) return;
    ops_.Clock(call, value, ok);
    CheckSize();
}

void TReplayRecorder::KeyboardRead(TReadResult result, const TKeyEvent* events, uint32_t count) {
    if (!recording_) return;
    ops_.Keyboard(result, events, count);
    CheckSize();
}

void TReplayRecorder::MouseRead(bool ok, const TMouseState& state, const std::vector<TMouseEvent>& events) {
    if (!recording_) return;
    ops_.Mouse(ok, state, events);
    CheckSize();
}

// Runs after each append, so the limit is passed by one operation at most.
void TReplayRecorder::CheckSize() {
    if (ops_.Bytes().size() <= MaxFileBytes(TFileKind::kReplay)) return;
    recording_ = false;
    outgrown_ = true;
    ops_ = TReplayOpWriter();
    replay_ = TReplay();
}

void TReplayRecorder::Drop() {
    if (onDropped_) onDropped_(problem_);
}

void TReplayRecorder::AttemptFinished(const TRunResult& result) {
    // Asked first, since an outgrown attempt has already cleared `recording_` and would leave
    // silently below.
    if (outgrown_) {
        outgrown_ = false;
        problem_ = "the run lasted longer than a replay can hold (" + DescribeBytes(MaxFileBytes(TFileKind::kReplay)) +
                   " of recording)";
        Drop();
        return;
    }
    if (!recording_) return;
    recording_ = false;
    problem_.clear();
    if (!DigestLevel(replay_.start.levelPath)) {
        Drop();
        return;
    }
    replay_.levelDigest = digest_;
    replay_.result = result;
    replay_.ops = ops_.Bytes();
    replay_.opCount = ops_.OpCount();
    ops_ = TReplayOpWriter();
    if (onFinished_) onFinished_(std::move(replay_));
    replay_ = TReplay();
}

bool TReplayRecorder::DigestLevel(const std::string& levelPath) {
    const std::string path = ToNativePath(levelPath);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    const auto written = std::filesystem::last_write_time(path, error);
    // An empty stamp never matches, so the file is then read again.
    const std::string stamp =
        error ? std::string() : std::to_string(size) + "/" + std::to_string(written.time_since_epoch().count());
    if (!stamp.empty() && path == digestPath_ && stamp == digestStamp_) return true;
    std::string problem;
    if (!LevelFileDigest(path, digest_, problem)) {
        problem_ = "the level \"" + path + "\" cannot be read to fingerprint it: " + problem;
        // Keeps a later call from matching a digest that was not completed.
        digestPath_.clear();
        return false;
    }
    digestPath_ = path;
    // Taken before the file was read, so a later write shows as another stamp.
    digestStamp_ = stamp;
    return true;
}
