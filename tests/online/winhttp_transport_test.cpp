// The Windows transport under the board client, WinHTTP, against a board of
// the test's own on loopback (Winsock): a request goes out with its headers
// and body, an answer comes back whole, one longer than its bound is not
// read, and a board that is not there is said. Run under Wine.
#include "net/winhttp_transport.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "online/board_client.h"

namespace {

// Answers each connection with `answer` once the request's headers and body
// are in, and keeps the last request it read.
class TLoopbackBoard {
public:
    // The address starts zeroed, so its port is 0 and the system picks a free one on loopback;
    // getsockname then reads back which. The thread starts last, once the socket listens and port_
    // is set, so a client can connect as soon as the constructor returns.
    explicit TLoopbackBoard(std::string answer) : answer_(std::move(answer)) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        listen(listener_, 4);
        thread_ = std::thread([this] { Serve(); });
    }
    // Closing the listener makes the blocked accept fail, which ends Serve. Joining first would
    // wait forever on a thread that is still accepting.
    ~TLoopbackBoard() {
        closesocket(listener_);
        thread_.join();
        WSACleanup();
    }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& Request() const { return request_; }

private:
    // Connections are served one after another on the board's own thread, until accept fails.
    void Serve() {
        for (;;) {
            const SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            std::string request;
            char buffer[4096];
            // npos stands for "the end of the headers has not come yet"; after that it holds the
            // size of the whole request.
            size_t expected = std::string::npos;
            while (expected == std::string::npos || request.size() < expected) {
                const int n = recv(client, buffer, sizeof buffer, 0);
                // A connection closed or failed early ends the reading, and the answer is sent for
                // whatever came in.
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
                const size_t end = request.find("\r\n\r\n");
                if (expected == std::string::npos && end != std::string::npos) {
                    // The 4 skips the blank line and the 16 skips "Content-Length: " itself. With
                    // the 14-byte body {"name":"Ann"} the loop reads on to end + 18 bytes. A
                    // request without the header, such as a GET, is complete at end + 4, and a
                    // match inside the body does not count because it lies past end.
                    const size_t length = request.find("Content-Length: ");
                    expected = end + 4 + (length != std::string::npos && length < end ? std::stoul(request.substr(length + 16)) : 0);
                }
            }
            // Stored before the answer goes out, so that a test holding its answer finds the
            // request already here.
            request_ = request;
            send(client, answer_.data(), static_cast<int>(answer_.size()), 0);
            shutdown(client, SD_BOTH);
            closesocket(client);
        }
    }

    std::string answer_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::thread thread_;
    std::string request_;
};

// Content-Length is taken from the body, so the length announced is the length sent.
std::string HttpAnswer(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

// One transport and one request object serve all three exchanges; between them the origin changes,
// and from the second on the bound.
TEST(WinHttpTransport, ARequestGoesOutWholeAndItsAnswerComesBackBounded) {
    TLoopbackBoard board(HttpAnswer(201, R"({"name":"Ann","token":"abc"})"));
    TWinHttpTransport transport;
    THttpRequest request;
    request.method = "POST";
    request.origin = board.Origin();
    request.path = "/api/players";
    request.headers = {{"Authorization", "Bearer secret"}};
    request.body = R"({"name":"Ann"})";
    request.contentType = "application/json";
    const THttpAnswer answer = transport.Exchange(request);
    ASSERT_TRUE(answer.answered) << answer.problem;
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body, R"({"name":"Ann","token":"abc"})");
    // rfind from position 0 can match at the start alone, so this checks the request line as a
    // prefix.
    EXPECT_EQ(board.Request().rfind("POST /api/players HTTP/1.1\r\n", 0), 0u) << board.Request();
    EXPECT_NE(board.Request().find("Authorization: Bearer secret\r\n"), std::string::npos) << board.Request();
    EXPECT_NE(board.Request().find("Content-Type: application/json\r\n"), std::string::npos) << board.Request();
    EXPECT_EQ(board.Request().substr(board.Request().size() - request.body.size()), request.body);

    // Longer than the request's bound: not read.
    TLoopbackBoard flood(HttpAnswer(200, std::string(100000, ' ')));
    request.origin = flood.Origin();
    // The bound is 65536 bytes against a body of 100000; the problem text checked below names the
    // bound, not the body's size.
    request.maxAnswerBytes = 64 * 1024;
    const THttpAnswer tooLong = transport.Exchange(request);
    EXPECT_FALSE(tooLong.answered);
    EXPECT_EQ(tooLong.problem, "the board's answer is longer than 65536 bytes");

    // No board there.
    request.origin = "http://127.0.0.1:1";
    const THttpAnswer none = transport.Exchange(request);
    EXPECT_FALSE(none.answered);
    EXPECT_EQ(none.problem, "the board cannot be reached");
}

TEST(WinHttpTransport, TheBoardClientReadsATopListThroughIt) {
    TLoopbackBoard board(HttpAnswer(
        200, R"({"runs":[{"rank":1,"player":"Ann","ticks":40,"time":"0:0.625","collisions":0,"date":"2026-12-18T06:00:00Z","run":3}]})"));
    TBoardClient client(board.Origin(), std::make_unique<TWinHttpTransport>());
    std::optional<TBoardResult<std::vector<TBoardListedRun>>> top;
    // The callback copies the result into top, so it outlives the call. The request line expected
    // below ends at count=10, so the -1 puts no parameter of its own in the query.
    client.Top(std::string(64, 'a'), -1, 10, [&](const auto& result) { top = result; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Polling goes on until the callback has filled top. The deadline makes an answer that never
    // comes fail at the assertion below instead of hanging the test.
    while (!top && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        client.Poll();
    }
    ASSERT_TRUE(top);
    ASSERT_TRUE(top->value) << top->problem;
    ASSERT_EQ(top->value->size(), 1u);
    EXPECT_EQ((*top->value)[0].player, "Ann");
    EXPECT_NE(board.Request().find("GET /api/levels/" + std::string(64, 'a') + "/top?count=10 HTTP/1.1"), std::string::npos)
        << board.Request();
}
