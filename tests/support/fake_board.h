// A board of a test's own on loopback, for the answers no real board gives:
// `answer` answers every request (late, nonsense, too much), on the
// server's own threads.
#pragma once

#include <httplib.h>

#include <string>
#include <thread>

class TFakeBoard {
public:
    explicit TFakeBoard(httplib::Server::Handler answer) {
        server_.Get(".*", answer);
        server_.Post(".*", answer);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~TFakeBoard() {
        server_.stop();
        thread_.join();
    }
    TFakeBoard(const TFakeBoard&) = delete;
    TFakeBoard& operator=(const TFakeBoard&) = delete;

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};
