// The board on the network: HTTP, or HTTPS given a certificate, in front of
// a TBoardApi. Plain HTTP only on a loopback address; request bodies bounded,
// slow clients timed out, and too many requests from one address or one
// player's token answered 429 "too many". BOARD_API.md tells the numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/board_api.h"
#include "board/rate_limiter.h"

namespace httplib {
class Server;
}

struct TBoardServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port (Port() says which)
    // HTTPS when both are given (PEM files).
    std::string certificate;
    std::string privateKey;
    // The connections served at once (a kept-alive connection holds one
    // while it is open); proofs are bounded apart (TBoardApi).
    int threads = 32;
    // Seconds a client may take to send (or to take) the next part of a request.
    int timeoutSeconds = 10;
    // Requests of any kind per address, per minute.
    int64_t requestsPerMinute = 600;
    // Submissions, new players and new names, per minute: per address and per token.
    int64_t writesPerMinute = 30;
};

class TBoardServer {
public:
    TBoardServer(TBoardApi& api, TBoardServerOptions options);
    ~TBoardServer();
    TBoardServer(const TBoardServer&) = delete;
    TBoardServer& operator=(const TBoardServer&) = delete;

    // Binds the address. False, with why, when it cannot (or when plain HTTP
    // is asked for on an address that is not loopback).
    bool Bind(std::string& problem);
    int Port() const { return port_; }
    std::string Address() const;
    // Serves until Stop (from another thread or a signal's watcher).
    void Serve();
    void Stop();

private:
    void Route();

    TBoardApi& api_;
    TBoardServerOptions options_;
    std::unique_ptr<httplib::Server> http_;
    TRateLimiter requests_;
    TRateLimiter writes_;
    int port_ = 0;
};

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(const std::string& host);
