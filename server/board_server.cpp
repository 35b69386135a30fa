/*
 * Puts a TBoardApi on the network through httplib. Bind picks HTTPS or plain HTTP, sets the
 * limits, has Route register the handlers and then takes the port; Serve blocks answering requests
 * until Stop. A request first passes the rate limiters, then the route that matches its path hands
 * the path parts, token, parameters or body to the API, and Send copies the API's answer into the
 * response. Bind has to succeed before Serve has anything to serve and before Address can tell the
 * real port.
 */
#include "server/board_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

namespace {

// The library listens with a backlog of 5 connections, fixed when Debian
// built it: a burst of new clients beyond it has its connections dropped,
// and their systems try again only a second later. The listening socket is
// the library's (protected); listening on it again widens the backlog.
template <typename TBase>
class TWideBacklog final : public TBase {
public:
    using TBase::TBase;
    // Needs the socket that binding makes, so Bind calls it only after a port was taken.
    void WidenBacklog() { ::listen(this->svr_sock_, SOMAXCONN); }
};

constexpr char kTooMany[] = "Too many requests; try again in ";

void Send(httplib::Response& response, const TBoardAnswer& answer) {
    response.status = answer.status;
    response.set_content(answer.body, answer.contentType.c_str());
}

// The player's token from "Authorization: Bearer <token>"; empty when none.
std::string TokenOf(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    // A header with nothing after "Bearer " counts as no token. The comparison is exact, so
    // "bearer" in small letters does not match.
    if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0) return {};
    return header.substr(kBearer.size());
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// The argument has been moved from by the time the limiters are made, so they read options_, which
// is declared before them and therefore already filled.
TBoardServer::TBoardServer(TBoardApi& api, TBoardServerOptions options)
    : api_(api),
      options_(std::move(options)),
      requests_(options_.requestsPerMinute),
      writes_(options_.writesPerMinute) {}

// Defined here, where httplib::Server is a complete type: the header only declares it, and the
// unique_ptr must be able to delete it.
TBoardServer::~TBoardServer() = default;

std::string TBoardServer::Address() const {
    const bool secure = !options_.certificate.empty();
    const std::string host = options_.host.find(':') != std::string::npos ? "[" + options_.host + "]" : options_.host;
    return std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

bool TBoardServer::Bind(std::string& problem) {
    // Either file alone counts as asking for HTTPS, so half a pair is an error and never a quiet
    // fall back to plain HTTP.
    const bool secure = !options_.certificate.empty() || !options_.privateKey.empty();
    if (secure) {
        if (options_.certificate.empty() || options_.privateKey.empty()) {
            problem = "HTTPS needs both a certificate and its private key.";
            return false;
        }
        auto https =
            std::make_unique<TWideBacklog<httplib::SSLServer>>(options_.certificate.c_str(), options_.privateKey.c_str());
        if (!https->is_valid()) {
            problem = "The certificate " + options_.certificate + " or its key " + options_.privateKey +
                      " cannot be used (missing, unreadable or not a matching PEM pair).";
            return false;
        }
        http_ = std::move(https);
    } else {
        if (!IsLoopbackHost(options_.host)) {
            problem = "Plain HTTP is served on a loopback address only; give --certificate and --key to serve " +
                      options_.host + " over HTTPS.";
            return false;
        }
        http_ = std::make_unique<TWideBacklog<httplib::Server>>();
    }
    const int threads = std::max(1, options_.threads);
    // The library takes the pool and deletes it when the server goes.
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    // The library refuses a longer body with 413, which the error handler in Route puts into
    // words.
    http_->set_payload_max_length(api_.Limits().maxBytes);
    http_->set_read_timeout(options_.timeoutSeconds, 0);
    http_->set_write_timeout(options_.timeoutSeconds, 0);
    // Answers go out at once, not held back to be joined with more.
    http_->set_tcp_nodelay(true);
    http_->set_keep_alive_timeout(5);
    http_->set_keep_alive_max_count(100);
    Route();
    // Both ways of binding leave a positive port on success and -1 on failure, so the tests below
    // serve for both.
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.host);
    } else {
        port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    }
    if (port_ > 0) {
        // http_ holds the server by its base class, and the two wrappers are unrelated types:
        // exactly one of these casts finds its server.
        if (auto* wide = dynamic_cast<TWideBacklog<httplib::Server>*>(http_.get())) wide->WidenBacklog();
        if (auto* wide = dynamic_cast<TWideBacklog<httplib::SSLServer>*>(http_.get())) wide->WidenBacklog();
    }
    if (port_ <= 0) {
        problem = "Cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                  " (the port may be in use, or the address not this machine's).";
        return false;
    }
    return true;
}

void TBoardServer::Serve() {
    // Blocks the calling thread until the server is stopped; without a server from Bind it returns
    // at once.
    if (http_) http_->listen_after_bind();
}

void TBoardServer::Stop() {
    if (http_) http_->stop();
}

void TBoardServer::Route() {
    httplib::Server& http = *http_;
    // Every answer: never sniffed as another type; pages cannot be framed or run anything.
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'"},
                              {"Referrer-Policy", "no-referrer"}});
    // Runs before any route. A request is counted against its address; a POST or PUT also against
    // the address's writes, and then the token's if it has one. The first refusal ends the chain,
    // and the wait reported is the one left in retryAfter. The "address " and "token " prefixes
    // keep the two kinds of key apart within writes_, and hashing means the limiter is not handed
    // the token itself.
    http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        int64_t retryAfter = 0;
        bool allowed = requests_.Allow("address " + request.remote_addr, retryAfter);
        const bool write = request.method == "POST" || request.method == "PUT";
        if (allowed && write) {
            allowed = writes_.Allow("address " + request.remote_addr, retryAfter);
            const std::string token = TokenOf(request);
            if (allowed && !token.empty()) allowed = writes_.Allow("token " + BoardTokenHash(token), retryAfter);
        }
        if (allowed) return httplib::Server::HandlerResponse::Unhandled;
        Send(response, TBoardApi::Error(429, kTooMany + std::to_string(retryAfter) + " s."));
        response.set_header("Retry-After", std::to_string(retryAfter));
        return httplib::Server::HandlerResponse::Handled;
    });
    // Answers the library makes itself (no such path, a body over the limit) in the API's form.
    http.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request&, httplib::Response& response) {
        // An error that already has a body came from the API or the rate limit above, and is kept
        // as it is.
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        if (response.status == 413) {
            Send(response, TBoardApi::Error(413, "The request is larger than " + std::to_string(api_.Limits().maxBytes) +
                                                     " bytes."));
        } else if (response.status == 404) {
            Send(response, TBoardApi::Error(404, "There is nothing at this address."));
        } else {
            Send(response, TBoardApi::Error(response.status, "The request cannot be served."));
        }
        return httplib::Server::HandlerResponse::Handled;
    }));
    http.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        // The address, the request and the answer: never a header or a body,
        // which may hold a token; the path with anything unprintable as "?",
        // so that no request writes lines of its own into the log.
        std::string path = request.path.substr(0, 200);
        for (char& c : path) {
            // Bytes above 0x7f are caught whether char is signed (they are negative, so below
            // 0x20) or unsigned (above 0x7e).
            if (c < 0x20 || c > 0x7e) c = '?';
        }
        std::fprintf(stderr, "%s %s %s %d\n", request.remote_addr.c_str(), request.method.c_str(), path.c_str(),
                     response.status);
    });

    // Exactly 64 hexadecimal digits, captured as matches[1]; a level of any other shape matches no
    // route and ends as a 404.
    constexpr char kLevel[] = "([0-9A-Fa-f]{64})";
    http.Get("/api/levels", [this](const httplib::Request&, httplib::Response& response) { Send(response, api_.Levels()); });
    http.Post("/api/players", [this](const httplib::Request& request, httplib::Response& response) {
        Send(response, api_.Register(request.body));
    });
    http.Get("/api/players/me", [this](const httplib::Request& request, httplib::Response& response) {
        Send(response, api_.Me(TokenOf(request)));
    });
    http.Put("/api/players/me", [this](const httplib::Request& request, httplib::Response& response) {
        Send(response, api_.Rename(TokenOf(request), request.body));
    });
    http.Post("/api/runs", [this](const httplib::Request& request, httplib::Response& response) {
        Send(response, api_.Submit(TokenOf(request), request.body));
    });
    // A parameter missing from the query reaches the API as an empty string.
    http.Get(std::string("/api/levels/") + kLevel + "/top",
             [this](const httplib::Request& request, httplib::Response& response) {
                 Send(response, api_.Top(request.matches[1].str(), request.get_param_value("count"),
                                          request.get_param_value("start")));
             });
    // The last group takes the rest of the path, slashes included, as the player.
    http.Get(std::string("/api/levels/") + kLevel + "/players/(.+)",
             [this](const httplib::Request& request, httplib::Response& response) {
                 Send(response, api_.Rank(request.matches[1].str(), request.matches[2].str(),
                                          request.get_param_value("start")));
             });
    // Eighteen digits at most always fit a signed 64-bit number.
    http.Get("/api/runs/([0-9]{1,18})/replay", [this](const httplib::Request& request, httplib::Response& response) {
        Send(response, api_.ReplayOf(request.matches[1].str()));
    });
    http.Get("/", [this](const httplib::Request&, httplib::Response& response) { Send(response, api_.IndexPage()); });
    http.Get(std::string("/levels/") + kLevel, [this](const httplib::Request& request, httplib::Response& response) {
        Send(response, api_.LevelPage(request.matches[1].str(), request.get_param_value("start")));
    });
}
