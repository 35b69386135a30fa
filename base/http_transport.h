// One HTTP exchange, as the game's board client asks for it: the platform
// carries it (net/), the client never sees a socket. Every exchange is
// bounded: the time it may take and the bytes of the answer it may read.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct THttpRequest {
    std::string method = "GET";
    // "http://host:port" or "https://host:port", without a path.
    std::string origin;
    std::string path = "/";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType;
    // An answer longer than this is not read: the exchange fails.
    size_t maxAnswerBytes = 64 * 1024;
    // Connecting, and each wait for the other side's next bytes.
    int timeoutSeconds = 5;
};

struct THttpAnswer {
    // False when no answer came (no connection, a timeout, too long, not HTTP);
    // `problem` then says why.
    bool answered = false;
    int status = 0;
    std::string body;
    std::string problem;
};

class IHttpTransport {
public:
    virtual ~IHttpTransport() = default;
    // Blocks until the exchange ends, within its bounds; called from one
    // thread at a time.
    virtual THttpAnswer Exchange(const THttpRequest& request) = 0;
};
