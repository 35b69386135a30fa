/*
 * Carries out HTTP exchanges over a cpp-httplib client kept for later calls to the same origin.
 * Exchange sets `answered` only once the whole answer is in, whatever its HTTP status; otherwise
 * `problem` says what went wrong. client_ and origin_ pass from call to call without a lock, so
 * calls on one transport must not overlap.
 */
#include "net/httplib_transport.h"

#include <httplib.h>

#include <cstdlib>

#include "net/system_transport.h"

// Defined here, where httplib::Client is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
THttplibTransport::THttplibTransport() = default;
THttplibTransport::~THttplibTransport() = default;

THttpAnswer THttplibTransport::Exchange(const THttpRequest& request) {
    THttpAnswer answer;
    if (request.origin.rfind("http://", 0) != 0 && request.origin.rfind("https://", 0) != 0) {
        answer.problem = "the board's address does not start with http:// or https://";
        return answer;
    }
    // These settings belong to the client, so they are made once for each new one; a null client_
    // also leads here after a failed exchange.
    if (!client_ || origin_ != request.origin) {
        client_ = std::make_unique<httplib::Client>(request.origin);
        origin_ = request.origin;
        if (!client_->is_valid()) {
            client_.reset();
            answer.problem = "the board's address cannot be used";
            return answer;
        }
        client_->set_keep_alive(true);
        client_->set_tcp_nodelay(true);
        client_->enable_server_certificate_verification(true);
    }
    // Set on every call, since a kept client would otherwise go on with the previous request's
    // limit.
    client_->set_connection_timeout(request.timeoutSeconds, 0);
    client_->set_read_timeout(request.timeoutSeconds, 0);
    client_->set_write_timeout(request.timeoutSeconds, 0);

    httplib::Request sent;
    sent.method = request.method;
    sent.path = request.path;
    for (const auto& [name, value] : request.headers) sent.headers.emplace(name, value);
    // A POST or PUT gets a content type even when its body is empty.
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
        sent.body = request.body;
        sent.headers.emplace("Content-Type", request.contentType.empty() ? "application/octet-stream" : request.contentType);
    }
    bool tooLong = false;
    std::string body;
    sent.response_handler = [&](const httplib::Response& response) {
        // A length announced beyond the bound ends the exchange before any of it is read.
        const std::string length = response.get_header_value("Content-Length");
        if (!length.empty() && std::strtoull(length.c_str(), nullptr, 10) > request.maxAnswerBytes) {
            tooLong = true;
            return false;
        }
        return true;
    };
    sent.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
        // Counted as the bytes come in, which also covers an answer that announced no length. With
        // a bound of 1000 and 900 held, a piece of 200 stops the exchange.
        if (body.size() + size > request.maxAnswerBytes) {
            tooLong = true;
            return false;
        }
        body.append(data, size);
        return true;
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    const bool exchanged = client_->send(sent, response, error);
    // Tested before `exchanged`: a handler that returns false makes send fail too, and the general
    // message would hide the real reason.
    if (tooLong) {
        client_.reset();
        answer.problem = "the board's answer is longer than " + std::to_string(request.maxAnswerBytes) + " bytes";
        return answer;
    }
    if (!exchanged) {
        // The connection's state is unknown after a failure, so the next call starts with a new
        // client.
        client_.reset();
        answer.problem = error == httplib::Error::Connection ? "the board cannot be reached"
                         : error == httplib::Error::Read  ? "the board did not answer in time"
                                                          : "no answer from the board (" + httplib::to_string(error) + ")";
        return answer;
    }
    answer.answered = true;
    answer.status = response.status;
    answer.body = std::move(body);
    return answer;
}

std::unique_ptr<IHttpTransport> MakeSystemHttpTransport() { return std::make_unique<THttplibTransport>(); }
