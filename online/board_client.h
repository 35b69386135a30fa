// The game's link to one board: every request runs on a thread of its own,
// one after another, each bounded in time and in the bytes it reads, so the
// frame loop never waits on the network. Answers are handed back on the
// thread that calls Poll (the game's, once a frame), never while it is
// doing something else.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/http_transport.h"
#include "online/board_answers.h"

// An answer, or why there is none: the board cannot be reached, it refused
// the request (with its reason), or it answered nonsense.
template <typename T>
struct TBoardResult {
    std::optional<T> value;
    std::string problem;
    bool reached = false;  // the board answered, whatever it said
};

class TBoardClient {
public:
    // The largest replay the board takes (and gives).
    static constexpr size_t kLongestReplay = 1u << 20;
    // Any other answer is small: a top list of 100 runs is under 16 KiB.
    static constexpr size_t kLongestAnswer = 64u * 1024;

    // `address`: the board's "http://host:port" or "https://host:port".
    TBoardClient(std::string address, std::unique_ptr<IHttpTransport> transport);
    // The request under way ends within its time bound; those waiting are dropped.
    ~TBoardClient();
    TBoardClient(const TBoardClient&) = delete;
    TBoardClient& operator=(const TBoardClient&) = delete;

    void Register(const std::string& name, std::function<void(const TBoardResult<TBoardNewPlayer>&)> done);
    // The player's new name there.
    void Rename(const std::string& token, const std::string& name, std::function<void(const TBoardResult<std::string>&)> done);
    void Submit(const std::string& token, std::string replay, std::function<void(const TBoardResult<TBoardSubmitted>&)> done);
    // A level's best runs from one of its starts (START<n>; -1: its own),
    // each start being a list of its own.
    void Top(const std::string& levelDigest, int32_t start, int count,
             std::function<void(const TBoardResult<std::vector<TBoardListedRun>>&)> done);
    // A player's listed run of a level from a start; no value, with
    // `reached`, when they have none.
    void RunOf(const std::string& levelDigest, int32_t start, const std::string& player,
               std::function<void(const TBoardResult<TBoardListedRun>&)> done);
    // A listed run's replay file, as the board keeps it: prove it before any use.
    void Replay(int64_t run, std::function<void(const TBoardResult<std::string>&)> done);

    // Hands over the answers that have come since the last call.
    void Poll();
    // Requests sent or waiting whose answers Poll has not handed over.
    int Pending() const;

private:
    // Runs `exchange` on the worker, then `deliver` with its answer at the next Poll.
    void Queue(THttpRequest request, std::function<void(const THttpAnswer&)> deliver);
    void Work();

    std::string address_;
    std::unique_ptr<IHttpTransport> transport_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<THttpRequest, std::function<void(const THttpAnswer&)>>> waiting_;
    std::vector<std::function<void()>> answered_;
    int pending_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

// Percent-encoded for a path segment: a player's name in an address.
std::string BoardPathSegment(const std::string& text);
