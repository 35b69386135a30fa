// Replays (the records folder): DecodeReplay, then the run played through a
// world of its own as the game does to prove a record. A replay's body is
// sealed by a checksum that a mutation almost never keeps, so every input is
// also tried with its body sealed anew: the body's reader and the playing
// see the mutations too.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_workspace.h"
#include "fuzz/replay_level.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"

namespace {

// The frames one input may play: a real record has thousands, but a few
// hundred reach every kind of operation.
constexpr int kMaxFrames = 400;

void Check(std::string_view bytes) {
    TReplay replay;
    std::string problem;
    if (!DecodeReplay(bytes, replay, problem)) {
        FUZZ_CHECK(!problem.empty());
        return;
    }
    // What was read is written back the same way it reads again.
    const std::string encoded = EncodeReplay(replay);
    TReplay again;
    FUZZ_CHECK(DecodeReplay(encoded, again, problem));
    FUZZ_CHECK(EncodeReplay(again) == encoded);

    TReplayPlayer player(replay);
    if (!player.Start()) {
        FUZZ_CHECK(!player.Problem().empty());
        return;
    }
    TReplayPlayer::TState state = player.State();
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        state = player.PlayFrame();
        if (state != TReplayPlayer::TState::kPlaying && state != TReplayPlayer::TState::kReady) break;
    }
    FUZZ_CHECK((state == TReplayPlayer::TState::kBroken) == !player.Problem().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TTempDir workspace;
    static const bool ready = [] {
        std::string problem;
        FUZZ_CHECK(WriteReplayFuzzLevel(workspace, problem));
        // The replay names its level relative to the game's directory.
        FUZZ_CHECK(::chdir(workspace.Path().c_str()) == 0);
        return true;
    }();
    (void)ready;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    const bool whole = bytes.size() >= TReplay::kHeaderSize && bytes.substr(0, 8) == std::string_view(TReplay::kMagic, 8);
    Check(SealReplayBody(whole ? bytes.substr(TReplay::kHeaderSize) : bytes));
    return 0;
}
