/*
 * Turns the bytes of a submitted replay into a verdict, stopping at the first check that fails.
 * The cheap checks on size, decoding, length and level come first, and only a run that passes them
 * is played again by ProveReplay. The verdict is marked accepted after the last check.
 */
#include "board/submission.h"

#include <utility>

#include "replay/replay_player.h"

namespace {
// A refusal is a fresh verdict, so nothing decoded or looked up before the failure goes out with
// it.
TSubmissionVerdict Refused(std::string why) {
    TSubmissionVerdict verdict;
    verdict.refusal = std::move(why);
    return verdict;
}
}  // namespace

TSubmissionVerdict JudgeSubmission(std::string_view bytes, const TServedLevels& levels, const TPlayRules& rules,
                                   const TSubmissionLimits& limits) {
    if (bytes.size() > limits.maxBytes) {
        TSubmissionVerdict verdict = Refused("The replay is larger than " + std::to_string(limits.maxBytes) + " bytes.");
        verdict.tooLarge = true;
        return verdict;
    }
    TSubmissionVerdict verdict;
    std::string problem;
    if (!DecodeReplay(bytes, verdict.replay, problem)) return Refused("The replay cannot be used: " + problem + ".");
    // This must stand before ProveReplay, which plays the run; exactly maxOps steps still pass.
    if (verdict.replay.opCount > limits.maxOps) {
        return Refused("The replay is longer than the board plays (" + std::to_string(limits.maxOps) + " steps).");
    }
    verdict.level = levels.Find(verdict.replay.levelDigest);
    if (!verdict.level) {
        return Refused("The board does not serve the level this run was played on (" +
                       TSha256::Hex(verdict.replay.levelDigest) + ").");
    }
    // Played on the board's own copy of the level, whatever path the run names.
    verdict.replay.start.levelPath = verdict.level->path;
    const TReplayProof proof = ProveReplay(verdict.replay, rules);
    if (!proof.brokenRule.empty()) {
        return Refused("The run was played with other physics than the game's (" + proof.brokenRule + ").");
    }
    if (!proof.proved) return Refused("The run does not prove itself: " + proof.problem + ".");
    if (!proof.reachedEnd) return Refused("The run does not reach an end zone.");
    verdict.accepted = true;
    verdict.runTicks = proof.result.runTicks;
    verdict.collisions = proof.result.collisions;
    verdict.startId = proof.startId;
    const TServedLevel* level = verdict.level;
    // The replay handed on carries the proof's result in place of the one it was decoded with.
    verdict.replay.result = proof.result;
    verdict.level = level;
    return verdict;
}
