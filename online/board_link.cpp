/*
 * Connects the game's events and the world screen to one board: it sends new records, keeps their
 * ranks, fills a view of a level's best runs and fetches runs to race. Work starts as a request on
 * client_ and goes on in a callback run from Poll, on the thread of the frame loop, so the members
 * need no lock; only the proof of a fetched run has a thread of its own, working on copies.
 * Configure must name a board before a request can go out, and answers arrive only as Poll is
 * called.
 */
#include "online/board_link.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "hud/run_feedback.h"
#include "records/record_keeper.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"
#include "shell/input_file.h"
#include "shell/paths.h"
#include "shell/sha256.h"
#include "sim/game.h"

namespace {

// A record file's bytes, as bounded as the records read them; empty when none.
std::string FileBytes(const std::string& path) {
    std::string bytes;
    if (!ReadInputFile(path, TFileKind::kReplay, bytes)) bytes.clear();
    return bytes;
}

void Log(const std::string& line) { std::fprintf(stderr, "vanto: board: %s\n", line.c_str()); }

// What the player is told when no answer came: the transport's own words
// ("the board cannot be reached", "the board did not answer in time"), as a
// sentence.
std::string NoAnswerNotice(const std::string& problem) {
    if (problem.empty()) return "The board did not answer.";
    std::string notice = problem;
    // "the board did not answer in time" becomes "The board did not answer in time."; a first
    // character outside a to z stays as it is.
    if (notice[0] >= 'a' && notice[0] <= 'z') notice[0] = static_cast<char>(notice[0] - 'a' + 'A');
    return notice + ".";
}

}  // namespace

TBoardLink::TBoardLink(TRecordKeeper& records, TRunFeedback& feedback, std::string tokensPath, std::string sentPath,
                       TTransportMaker transport)
    : records_(records),
      feedback_(feedback),
      tokens_(std::move(tokensPath)),
      sent_(std::move(sentPath)),
      transport_(std::move(transport)) {}

void TBoardLink::Configure(const TOnlineSettings& settings) {
    // Compared before `settings_` is overwritten. With the board unchanged the client stays, and
    // so do its waiting requests and undelivered answers; the other settings take effect all the
    // same.
    const bool sameBoard = client_ && settings.board == settings_.board;
    settings_ = settings;
    if (sameBoard) return;
    // Waits for the request under way and drops the callbacks of the rest. A dropped join would
    // never clear `joining_`, so it is cleared below, or nobody could join the new board.
    client_.reset();
    failureTold_ = false;
    joining_ = false;
    if (!settings_.board.empty()) client_ = std::make_unique<TBoardClient>(settings_.board, transport_());
}

void TBoardLink::GameStarted(const TGame& world) { Configure(world.Settings().Online()); }

void TBoardLink::LevelEntered(const TGame&, const std::string& levelPath, int32_t startId) {
    levelPath_ = levelPath;
    startId_ = startId;
}

void TBoardLink::RunFinished(const TGame& world, const TRunResult&) {
    // A replay's world, or records not kept: nothing to send.
    if (!client_ || world.Finished() || !settings_.sendRecords || !records_.Settings().keep) return;
    // The keeper's latest finish must be this run's, so the keeper has to handle the finish before
    // this observer does.
    if (records_.LatestFinish().newRecord) SendRecord(levelPath_, startId_, true);
}

void TBoardLink::FrameUpdated(const TGame&) { Poll(); }

void TBoardLink::Poll() {
    if (client_) client_->Poll();
    // A wait of zero only asks whether the proof is done, so the frame does not stall. get() then
    // leaves the future invalid, which lets Race start another.
    if (raceProof_.valid() && raceProof_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        TRaceProof proof = raceProof_.get();
        if (!proof.problem.empty()) {
            raceNews_ = proof.player + "'s run cannot be raced: " + proof.problem + ".";
            Tell(raceNews_);
            return;
        }
        records_.Race(proof.levelPath, proof.startId, std::move(proof.replay), proof.player);
        raceNews_ = "The next attempt races " + proof.player + "'s run.";
        Tell(raceNews_);
    }
}

void TBoardLink::Tell(const std::string& notice) {
    feedback_.ShowNotice(notice);
    Log(notice);
}

void TBoardLink::Failed(const std::string& what, const std::string& problem) {
    Log(what + ": " + problem);
    // Each failure is logged, but the notice is shown once. The flag is cleared by a change of
    // board, or by a usable answer to a join, a send, a top list or a refresh of ranks.
    if (failureTold_) return;
    failureTold_ = true;
    Tell(NoAnswerNotice(problem));
}

// With a token kept for this board, `then` runs before this returns; otherwise it runs from a
// later Poll, once the board has taken the name. Without a name, with a join already under way or
// after a failed join, it is not run at all. Needs client_ to be set.
void TBoardLink::WithIdentity(std::function<void(const TBoardIdentity&)> then) {
    if (const std::optional<TBoardIdentity> identity = tokens_.For(settings_.board)) {
        then(*identity);
        return;
    }
    if (settings_.name.empty()) {
        Tell("Give your name for the board in vanto_config to send your records.");
        return;
    }
    if (joining_) return;
    joining_ = true;
    const std::string board = settings_.board;
    client_->Register(settings_.name, [this, board, then = std::move(then)](const TBoardResult<TBoardNewPlayer>& joined) {
        // Cleared first, so that after a refusal or a failure the next send can try to join again.
        joining_ = false;
        if (!joined.value) {
            if (joined.reached) {
                Tell("The board did not take the name " + settings_.name + ": " + joined.problem);
            } else {
                Failed("joining", joined.problem);
            }
            return;
        }
        failureTold_ = false;
        const TBoardIdentity identity{board, joined.value->name, joined.value->token};
        std::string problem;
        if (!tokens_.Keep(identity, problem)) Log("the board's token cannot be kept: " + problem);
        Log("joined as " + identity.name);
        then(identity);
    });
}

std::optional<int64_t> TBoardLink::SentRank(const std::string& levelPath, int32_t startId) const {
    const std::string file = records_.RecordFile(levelPath, startId);
    const std::string bytes = FileBytes(file);
    if (bytes.empty()) return std::nullopt;
    return sent_.RankOf(settings_.board, FileNameOf(file), TSha256::Hex(TSha256::Of(bytes)));
}

void TBoardLink::SendRecord(const std::string& levelPath, int32_t startId, bool tellRank) {
    if (!client_) return;
    const std::string file = records_.RecordFile(levelPath, startId);
    std::string bytes = FileBytes(file);
    if (bytes.empty()) return;
    // Bytes and digest are taken together, before any wait: if the file is replaced while the
    // board answers, the rank is still noted for the bytes that were sent.
    const std::string digest = TSha256::Hex(TSha256::Of(bytes));
    WithIdentity([this, file, digest, tellRank, bytes = std::move(bytes)](const TBoardIdentity& identity) {
        const std::string board = identity.address;
        client_->Submit(identity.token, bytes, [this, board, file, digest, tellRank](const TBoardResult<TBoardSubmitted>& sent) {
            if (!sent.value) {
                if (sent.reached) {
                    Tell("The board did not take the record: " + sent.problem);
                } else {
                    Failed("sending " + FileNameOf(file), sent.problem);
                }
                return;
            }
            failureTold_ = false;
            if (!sent.value->accepted) {
                Tell("The board did not take the record: " + sent.value->reason);
                return;
            }
            const int64_t rank = sent.value->rank;
            std::string problem;
            if (!sent_.Mark(board, FileNameOf(file), digest, rank, problem)) Log("cannot note the record as sent: " + problem);
            ++rankChanges_;
            Log(FileNameOf(file) + " accepted, world #" + std::to_string(rank));
            if (tellRank) feedback_.ShowWorldRank(rank);
        });
    });
}

void TBoardLink::Look(const std::string& levelPath, int32_t startId) {
    view_ = TBoardView{};
    if (!raceProof_.valid()) raceNews_.clear();
    view_.levelPath = levelPath;
    view_.startId = startId;
    if (!client_) {
        view_.problem = "No board is named: give its address in vanto_config.";
        return;
    }
    TSha256Digest digest{};
    std::string problem;
    if (!LevelFileDigest(levelPath, digest, problem)) {
        view_.problem = "The level cannot be read: " + problem + ".";
        return;
    }
    view_.waiting = true;
    const std::string level = TSha256::Hex(digest);
    // An answer may come after the player has moved on to another level or start. Both callbacks
    // ask this first, or they would fill the new view with the old level's runs.
    const auto shown = [this, levelPath, startId] { return view_.levelPath == levelPath && view_.startId == startId; };
    client_->Top(level, startId, 10, [this, levelPath, shown](const TBoardResult<std::vector<TBoardListedRun>>& top) {
        if (!shown()) return;
        view_.waiting = false;
        if (top.value) {
            failureTold_ = false;
            view_.top = *top.value;
            Log("the world's best of " + FileNameOf(levelPath) + ": " + std::to_string(view_.top.size()) + " runs");
        } else {
            view_.problem = top.reached ? "The board: " + top.problem : NoAnswerNotice(top.problem);
            if (top.reached) {
                Log("a top list: " + top.problem);
            } else {
                Failed("a top list", top.problem);
            }
        }
    });
    if (settings_.name.empty()) return;
    // An extra to the list: a failed request or a player without a run leaves `mine` empty and
    // shows no problem.
    client_->RunOf(level, startId, settings_.name, [this, levelPath, shown](const TBoardResult<TBoardListedRun>& mine) {
        if (!shown() || !mine.value) return;
        view_.mine = *mine.value;
        Log(mine.value->player + "'s place on " + FileNameOf(levelPath) + ": #" + std::to_string(mine.value->rank));
    });
}

void TBoardLink::RefreshRanks(const std::vector<std::pair<std::string, int32_t>>& records) {
    if (!client_) return;
    // Nothing was sent by a player who never joined this board.
    const std::optional<TBoardIdentity> identity = tokens_.For(settings_.board);
    if (!identity) return;
    for (const auto& [levelPath, startId] : records) {
        const std::string file = records_.RecordFile(levelPath, startId);
        const std::string bytes = FileBytes(file);
        if (bytes.empty()) continue;
        const std::string digest = TSha256::Hex(TSha256::Of(bytes));
        const std::optional<int64_t> rank = sent_.RankOf(identity->address, FileNameOf(file), digest);
        TReplay replay;
        std::string problem;
        // Only a record sent as it is now has a rank to refresh. It is decoded for its level's
        // digest and for the result that the answer is compared with.
        if (!rank || !DecodeReplay(bytes, replay, problem)) continue;
        const std::string board = identity->address;
        client_->RunOf(TSha256::Hex(replay.levelDigest), startId, identity->name,
                       [this, board, file, digest, rank, result = replay.result](const TBoardResult<TBoardListedRun>& listed) {
                           if (!listed.value) {
                               if (!listed.reached) Failed("reading the place of " + FileNameOf(file), listed.problem);
                               return;
                           }
                           failureTold_ = false;
                           // The player's listed run is this record (and not a
                           // faster one sent from elsewhere, or from another
                           // start of the level) when it took as long.
                           const TBoardListedRun& run = *listed.value;
                           // With a record of 4200 ticks and 3 collisions noted at rank 5, a
                           // listed run of 4200 and 3 at rank 7 is noted as 7. One of 4100 ticks
                           // is another run and changes nothing, and neither does an unchanged
                           // rank 5.
                           if (run.ticks != result.runTicks || run.collisions != result.collisions || run.rank == *rank) return;
                           std::string problem;
                           if (!sent_.Mark(board, FileNameOf(file), digest, run.rank, problem)) {
                               Log("cannot note the record's place: " + problem);
                               return;
                           }
                           ++rankChanges_;
                           Log(FileNameOf(file) + " is world #" + std::to_string(run.rank) + " now");
                       });
    }
}

namespace {

// A downloaded run, read and proved as a record file is before it counts.
std::string ProveRaced(const std::string& bytes, const std::string& levelPath, int32_t startId, const TPlayRules& rules,
                       TReplay& replay) {
    // Each reason completes the sentence that the run cannot be raced, and an empty one means that
    // it can. `replay` may be partly filled when a reason is returned.
    std::string problem;
    if (!DecodeReplay(bytes, replay, problem)) return "the board sent no replay the game can read (" + problem + ")";
    TSha256Digest level{};
    if (!LevelFileDigest(levelPath, level, problem)) return "the level cannot be read (" + problem + ")";
    // Checked before the path is replaced below, or the run would be played on a level it was not
    // made for.
    if (replay.levelDigest != level) return "it was played on another level";
    // Played on this game's own copy of the level, whatever path the file names.
    replay.start.levelPath = levelPath;
    const TReplayProof proof = ProveReplay(replay, rules);
    if (!proof.brokenRule.empty()) return "it was played with other physics than the game's";
    if (!proof.proved) return "it does not prove itself (" + proof.problem + ")";
    if (!proof.reachedEnd) return "it does not reach an end zone";
    if (proof.startId != startId) return "it was played from another start of the level";
    // The result that the proof worked out takes the place of the one the file claims, so only the
    // proved one goes on to the race.
    replay.result = proof.result;
    return {};
}

}  // namespace

void TBoardLink::Race(const std::string& levelPath, int32_t startId, const TBoardListedRun& run) {
    if (!client_) return;
    if (raceProof_.valid()) {
        raceNews_ = "A run is being fetched already.";
        return;
    }
    raceNews_ = "Fetching " + run.player + "'s run...";
    // Copied, since `run` may be an entry of a view that is gone before the answer comes.
    const std::string player = run.player;
    client_->Replay(run.run, [this, levelPath, startId, player](const TBoardResult<std::string>& fetched) {
        if (!fetched.value) {
            raceNews_ = player + "'s run cannot be raced: " + fetched.problem + ".";
            if (fetched.reached) {
                Tell(raceNews_);
            } else {
                Failed("fetching a run", fetched.problem);
            }
            return;
        }
        // Taken here, on the thread of the frame loop, so that the proof does not touch records_
        // from its own.
        const TPlayRules rules = records_.Rules();
        // The async policy is needed: a deferred task would never be ready for the zero wait in
        // Poll. A future from std::async also waits for its task when destroyed, so the end of
        // this object waits for a proof under way.
        raceProof_ = std::async(std::launch::async, [bytes = *fetched.value, levelPath, startId, player, rules] {
            TRaceProof proof;
            proof.levelPath = levelPath;
            proof.startId = startId;
            proof.player = player;
            proof.problem = ProveRaced(bytes, levelPath, startId, rules, proof.replay);
            return proof;
        });
    });
}
