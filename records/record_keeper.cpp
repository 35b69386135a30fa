/*
 * Checks, races and replaces the best run kept for each level and start. Entry is the way to a
 * checked record: it looks in entries_ and runs Check if nothing is there, while a worker thread
 * does the same for places queued by CheckInBackground. mutex_ guards the queue and its marks and
 * is let go during Check, which may have to prove a whole run. The recorder hands finished runs to
 * Offer, which takes one as the entry if it is faster and proves itself. The world's callbacks
 * drive the ghost, from the record or from another player's run.
 */
#include "records/record_keeper.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "shell/input_file.h"
#include "shell/paths.h"
#include "shell/text_lines.h"
#include "sim/game.h"
#include "sim/game_clock.h"
#include "replay/replay_player.h"

double TRecordKeeper::TimeOf(const TReplay& replay) { return RunTime(replay.result, replay.start.physics.catchUp); }

// proofs_ is built from folder_ and not from the parameter, which has been moved from by then;
// folder_ must therefore be declared before proofs_.
TRecordKeeper::TRecordKeeper(std::string folder, TPlayRules rules)
    : folder_(std::move(folder)), rules_(std::move(rules)), proofs_(folder_) {
    recorder_.SetFinishedHandler([this](TReplay&& replay) { Offer(std::move(replay)); });
    recorder_.SetDroppedHandler([this](const std::string& problem) {
        // The news of an earlier finish is wiped, so that it is not taken for news of this run.
        latestFinish_ = TFinishNews();
        Tell("This run is not kept as a record: " + problem + ".");
    });
}

TRecordKeeper::~TRecordKeeper() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
    }
    work_.notify_all();
    // A check under way is finished before the join returns, since Check does not look at
    // stopping_. Places still queued are given up.
    if (worker_.joinable()) worker_.join();
}

void TRecordKeeper::CheckInBackground(const std::vector<std::pair<std::string, int32_t>>& levels) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [levelPath, startId] : levels) {
        TPlace place = PlaceOf(levelPath, startId);
        // A place already checked or already waiting is not queued again, so repeated calls with
        // the same list are cheap.
        if (entries_.count(place.file) != 0 || pending_.count(place.file) != 0) continue;
        pending_.insert(place.file);
        queue_.push_back(std::move(place));
    }
    if (queue_.empty()) return;
    // The thread is started on the first need and kept. It begins by taking mutex_, so it waits
    // until this call has let go.
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    work_.notify_one();
}

void TRecordKeeper::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const TPlace place = queue_.front();
        // Marks the place as begun: from now on Entry waits for it, where it would take a place
        // that is only queued out of the queue.
        inProgress_ = place.file;
        queue_.pop_front();
        lock.unlock();
        TEntry entry = Check(place);
        lock.lock();
        // The result goes in and the mark comes off under one lock, so a thread waiting in Entry
        // finds the result when it wakes.
        entries_.emplace(inProgress_, std::move(entry));
        pending_.erase(inProgress_);
        inProgress_.clear();
        checked_.notify_all();
    }
}

void TRecordKeeper::Configure(const TRecordSettings& settings) {
    settings_ = settings;
    ghostShown_ = settings.ghost;
    if (!settings.ghost) ghost_.Clear();
}

// "cave.lvl" with start 3 becomes "cave.start3.replay", and with -1, the level's own start,
// "cave.replay". A name whose only dot comes first is kept whole.
std::string TRecordKeeper::RecordFile(const std::string& levelPath, int32_t startId) const {
    std::string name = FileNameOf(levelPath);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    if (startId >= 0) name += ".start" + std::to_string(startId);
    return JoinPath(folder_, name + ".replay");
}

TRecordKeeper::TEntry& TRecordKeeper::Entry(const TPlace& place) {
    const std::string& file = place.file;
    std::unique_lock<std::mutex> lock(mutex_);
    if (pending_.count(file) != 0 && inProgress_ != file) {
        // Queued, not begun: it is checked here rather than waited for.
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const TPlace& queued) { return queued.file == file; }),
                     queue_.end());
        pending_.erase(file);
    }
    // Passes at once unless the worker is in the middle of this very file.
    checked_.wait(lock, [&] { return pending_.count(file) == 0; });
    const auto found = entries_.find(file);
    if (found != entries_.end()) return found->second;
    // The lock is released so that the worker and other callers can go on during the check.
    lock.unlock();
    TEntry entry = Check(place);
    lock.lock();
    // If another thread has stored an entry for this file meanwhile, emplace keeps that one and
    // drops this result.
    return entries_.emplace(file, std::move(entry)).first->second;
}

TRecordKeeper::TEntry TRecordKeeper::Check(const TPlace& place) {
    const std::string& file = place.file;
    TEntry entry;
    std::error_code error;
    // No file gives an entry that is not usable and has no problem, which callers take as "no
    // record yet" and not as a fault to report.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return entry;
    std::string bytes;
    std::string problem;
    if (!ReadInputFile(file, TFileKind::kReplay, bytes, &problem) || !DecodeReplay(bytes, entry.replay, problem)) {
        entry.problem = problem;
        return entry;
    }
    // A record counts only in its own place: the file of its level and start.
    if (ToNativePath(entry.replay.start.levelPath) != ToNativePath(place.levelPath)) {
        entry.problem = "it is a run of \"" + entry.replay.start.levelPath + "\", not of this level";
        return entry;
    }
    // Proved before with these very bytes and this very level: trusted.
    TSha256Digest level{};
    const TSha256Digest record = TSha256::Of(bytes);
    const bool levelRead = LevelFileDigest(ToNativePath(entry.replay.start.levelPath), level, problem);
    // The cache is asked by this file's own name, so a proved record copied to the name of another
    // start is proved anew and meets the start test below.
    if (levelRead && level == entry.replay.levelDigest && proofs_.Proved(FileNameOf(file), record, level)) {
        entry.usable = true;
        return entry;
    }
    const TReplayProof proof = ProveReplay(entry.replay, rules_);
    if (!proof.brokenRule.empty()) {
        entry.problem = proof.problem;
        return entry;
    }
    if (!proof.proved) {
        entry.problem = "it does not prove its time: " + proof.problem;
        return entry;
    }
    if (proof.startId != place.startId) {
        entry.problem = proof.startId < 0 ? std::string("it is a run from the level's own start")
                                          : "it is a run from START" + std::to_string(proof.startId);
        return entry;
    }
    // Remembered only after the start has matched, because a hit in the cache returns before that
    // test. An unreadable level has no digest to remember.
    if (levelRead) proofs_.Remember(FileNameOf(file), record, level);
    entry.usable = true;
    return entry;
}

void TRecordKeeper::GameStarted(const TGame& world) { Configure(world.Settings().Records()); }

void TRecordKeeper::LevelEntered(const TGame&, const std::string& levelPath, int32_t startId) {
    if (settings_.keep) EnterLevel(levelPath, startId);
}

void TRecordKeeper::AttemptBegan(const TGame&) {
    if (settings_.keep && ghost_.Loaded()) ghost_.Rewind();
}

void TRecordKeeper::FrameUpdated(const TGame& world) {
    if (!settings_.keep) return;
    const TInput* input = world.Links().input;
    if (input && input->KeyPressed(world.keys.ghost)) ghostShown_ = !ghostShown_;
    // A hidden ghost is not stepped. Once it is shown again, Follow plays it on to the player's
    // present tick in one go.
    if (ghostShown_) ghost_.Follow(world.RunTicks(), world.playing);
}

void TRecordKeeper::Drawn(const TGame& world, TDrawLayer layer, IGameRenderer& renderer, bool) {
    // Until the run starts the ghost would only cover the player's ball.
    if (!settings_.keep || !world.playing) return;
    const TGhostPose* ghost = GhostPose();
    if (!ghost) return;
    if (layer == TDrawLayer::kTop) {
        // Another player's run says whose it is, over the text's own outline.
        if (labelPlaced_ && !ghostName_.empty()) {
            // Half the text's width is taken off to centre the name on the place that the kLevel
            // call found.
            renderer.PrintOutlinedText(labelX_ - renderer.TextWidth(ghostName_) / 2, labelY_, ghostName_,
                                       TVec3f{0.7f, 1.0f, 1.0f});
        }
        return;
    }
    if (layer != TDrawLayer::kLevel) return;
    const TDrawnWorld& drawn = world.Drawn();
    const TGhostPose* before = ghost_.PreviousPose();
    TPlayer ball = ghost->ball;
    // With blend below 1 and no pose from the tick before, the factor stays 0 and the ghost is
    // drawn exactly where its tick left it.
    double interpolation = drawn.blend >= 1.0 ? world.interpolationFactor : 0.0;
    if (drawn.blend < 1.0 && before && ghostShown_) {
        // Between its last two ticks, as the player's ball is drawn.
        ball.velocity = ghost->ball.position - before->ball.position;
        // The velocity is now the step between the two poses, so position minus velocity times the
        // factor lies between them. From 8 to 10 with a factor of 0.25 that is 10 - 2 * 0.25 =
        // 9.5.
        interpolation = drawn.ballFactor;
    }
    renderer.DrawGhost(ball, interpolation);
    // The name's place: a little above the ball, found while the world's view is in force.
    const TVec2 above = ball.position - ball.velocity * interpolation + TVec2{0.0, ball.radius + 6.0};
    labelPlaced_ = !ghostName_.empty() && renderer.WindowPointOf(above, labelX_, labelY_);
    if (labelPlaced_) labelY_ -= 14;
}

void TRecordKeeper::Race(const std::string& levelPath, int32_t startId, TReplay replay, std::string name) {
    // Kept under the record file's name, so a run chosen for another level waits until EnterLevel
    // comes to that level and start. Entering a different one drops it.
    raced_ = TRaced{RecordFile(levelPath, startId), std::move(replay), std::move(name)};
    // Raced at once when the level is the one being played.
    if (current_.file == raced_->file) {
        ghost_.Clear();
        ShowRaced();
    }
}

void TRecordKeeper::ShowRaced() {
    ghost_.Load(raced_->replay);
    ghostName_ = raced_->name;
    // Turned on whatever settings_.ghost says, as the setting only decides whether the record is
    // raced.
    ghostShown_ = true;
}

void TRecordKeeper::EnterLevel(const std::string& levelPath, int32_t startId) {
    current_ = PlaceOf(levelPath, startId);
    ghost_.Clear();
    ghostName_.clear();
    labelPlaced_ = false;
    // Besides giving the record to race, this makes sure that entries_ holds the current place,
    // which BestSeconds looks up without checking anything itself. It can take as long as a whole
    // check.
    const TEntry& entry = Entry(current_);
    if (!entry.problem.empty()) Tell("The record in " + current_.file + " is not used: " + entry.problem + ".");
    // Another player's run chosen to race this level goes before the record;
    // playing another level ends the race.
    if (raced_ && raced_->file != current_.file) raced_.reset();
    if (raced_) {
        ShowRaced();
        return;
    }
    // The ghost copies the replay, so a faster run stored by Offer does not disturb it; the new
    // record is raced from the next EnterLevel on.
    if (entry.usable && settings_.ghost) ghost_.Load(entry.replay);
}

const TGhostPose* TRecordKeeper::GhostPose() const { return ghostShown_ ? ghost_.Pose() : nullptr; }

double TRecordKeeper::BestSeconds() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(current_.file);
    // -1.0 stands for no usable record, as it does for previousBest in Offer.
    if (found == entries_.end() || !found->second.usable) return -1.0;
    return TimeOf(found->second.replay);
}

std::string TRecordKeeper::TakeNotice() {
    std::string notice;
    // The swap leaves notice_ empty, so each notice is handed out once. Tell overwrites it, so
    // only the latest one waits here.
    notice.swap(notice_);
    return notice;
}

void TRecordKeeper::Tell(const std::string& notice) {
    // The notice names files from the level list, which may hold any byte.
    notice_ = Printable(notice);
    std::fprintf(stderr, "vanto: %s\n", notice_.c_str());
}

void TRecordKeeper::Offer(TReplay&& replay) {
    latestFinish_ = TFinishNews();
    if (current_.file.empty()) return;
    TEntry& entry = Entry(current_);
    // Read before the entry is replaced below, since afterwards the old time is gone.
    latestFinish_.previousBest = entry.usable ? TimeOf(entry.replay) : -1.0;
    // A run that only equals the record does not replace it.
    if (entry.usable && !(TimeOf(replay) < TimeOf(entry.replay))) return;
    // What is kept must prove itself as the file will be read later: a run
    // the reader would refuse never replaces a good record.
    std::string bytes;
    // The bytes filled in here are the ones written and hashed below, so the file holds just what
    // was proved.
    const TReplayProof proof = ProveForSaving(replay, rules_, bytes);
    if (!proof.brokenRule.empty()) {
        Tell("This run is not kept as a record: it was played with other physics than the game's (" +
             proof.brokenRule + ").");
        return;
    }
    if (!proof.proved) {
        Tell("This run is not kept as a record: its replay " + proof.problem + ".");
        return;
    }
    // "New record!" only for a record that is kept: once its file is written.
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    std::string problem;
    if (error) {
        Tell("The new record could not be saved: the folder " + DisplayPath(folder_) + " cannot be made (" +
             error.message() + ").");
    } else if (!WriteReplayBytes(current_.file, bytes, problem)) {
        Tell("The new record could not be saved in " + DisplayPath(current_.file) + ": " + problem + ".");
    } else {
        latestFinish_.newRecord = true;
        // Remembering the digests now spares the next check of this file from proving the run
        // again.
        proofs_.Remember(FileNameOf(current_.file), TSha256::Of(bytes), replay.levelDigest);
        std::fprintf(stderr, "vanto: new record for %s: %s, kept in %s\n", replay.start.levelPath.c_str(),
                     TGameClock::FormatTime(TimeOf(replay)).c_str(), current_.file.c_str());
    }
    // Reached even when saving failed: the run then counts as the best until the program ends, but
    // newRecord stays false.
    entry.usable = true;
    entry.problem.clear();
    // The move comes last because the lines above still read the replay.
    entry.replay = std::move(replay);
}

TRecordKeeper::TRecordInfo TRecordKeeper::Lookup(const std::string& levelPath, int32_t startId) {
    const TPlace place = PlaceOf(levelPath, startId);
    TRecordInfo info;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A place waiting for the worker is reported as being checked, without a wait. One that
        // was never queued is checked by Entry during this call.
        if (pending_.count(place.file) != 0) {
            info.checking = true;
            return info;
        }
    }
    const TEntry& entry = Entry(place);
    info.present = entry.usable;
    info.problem = entry.problem;
    if (entry.usable) {
        info.seconds = TimeOf(entry.replay);
        info.collisions = entry.replay.result.collisions;
    }
    return info;
}

std::vector<int32_t> TRecordKeeper::OtherStarts(const std::string& levelPath) const {
    std::vector<int32_t> starts;
    const std::string base = FileNameOf(RecordFile(levelPath, -1));
    // "cave.replay" gives the stem "cave.start", so that "cave.start12.replay" leaves "12" as its
    // digits.
    const std::string stem = base.substr(0, base.size() - std::string(".replay").size()) + ".start";
    std::error_code error;
    // A folder that is missing or cannot be listed sets error and ends the loop, leaving the
    // starts found so far.
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= stem.size() + 7 || name.compare(0, stem.size(), stem) != 0) continue;
        if (name.compare(name.size() - 7, 7, ".replay") != 0) continue;
        const std::string digits = name.substr(stem.size(), name.size() - 7 - stem.size());
        // Nine digits are at most 999999999, which fits in 32 bits, so std::stoi cannot overflow
        // on them.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        starts.push_back(std::stoi(digits));
    }
    // A directory is listed in no particular order, so the numbers are sorted for the caller.
    std::sort(starts.begin(), starts.end());
    return starts;
}

const TReplay* TRecordKeeper::RecordReplay(const std::string& levelPath, int32_t startId) {
    const TEntry& entry = Entry(PlaceOf(levelPath, startId));
    // The pointer leads into the kept entry, whose replay Offer overwrites when a faster run of
    // the same place is accepted.
    return entry.usable ? &entry.replay : nullptr;
}
