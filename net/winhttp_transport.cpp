/*
 * Carries out one HTTP or HTTPS exchange through WinHTTP, from splitting the origin into host and
 * port to the last byte of the body. Each call opens its own session, connection and request, and
 * nothing is kept for the next one. A step that fails puts its reason in `problem` and returns at
 * once, with the handle wrappers closing whatever was opened. `answered` is set only after the
 * body has ended within its bound.
 */
#include "net/winhttp_transport.h"

#include <windows.h>
#include <winhttp.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "net/system_transport.h"

namespace {

// Closes a WinHTTP handle when it goes.
struct THandleCloser {
    void operator()(void* handle) const {
        if (handle) WinHttpCloseHandle(handle);
    }
};
using THandle = std::unique_ptr<void, THandleCloser>;

// The first call measures and the second fills. The length is passed explicitly, so no terminating
// zero is counted; empty text returns early because MultiByteToWideChar fails on a length of 0.
std::wstring Wide(const std::string& text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// Call this straight after the step that failed, as another Windows call may overwrite the last
// error. `what` names the step and shows only in the general message.
std::string Problem(const char* what) {
    const DWORD error = GetLastError();
    if (error == ERROR_WINHTTP_TIMEOUT) return "the board did not answer in time";
    if (error == ERROR_WINHTTP_CANNOT_CONNECT || error == ERROR_WINHTTP_NAME_NOT_RESOLVED ||
        error == ERROR_WINHTTP_CONNECTION_ERROR) {
        return "the board cannot be reached";
    }
    return std::string("no answer from the board (") + what + ", error " + std::to_string(error) + ")";
}

}  // namespace

THttpAnswer TWinHttpTransport::Exchange(const THttpRequest& request) {
    THttpAnswer answer;
    const bool secure = request.origin.rfind("https://", 0) == 0;
    if (!secure && request.origin.rfind("http://", 0) != 0) {
        answer.problem = "the board's address does not start with http:// or https://";
        return answer;
    }
    // "scheme://host:port": the host and the port.
    const std::string rest = request.origin.substr(secure ? 8 : 7);
    // The last colon starts a port unless a ']' follows it: "[::1]:8080" has port 8080, while in
    // "[::1]" the colon is part of the address.
    const size_t colon = rest.rfind(':');
    const bool hasPort = colon != std::string::npos && rest.find(']', colon) == std::string::npos;
    std::string host = hasPort ? rest.substr(0, colon) : rest;
    // The brackets only set an IPv6 address apart from its port, so they come off: "[::1]" becomes
    // "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // atoi gives 0 for text without leading digits, so "host:" and "host:abc" are refused by the
    // range check below.
    const int port = hasPort ? std::atoi(rest.substr(colon + 1).c_str()) : (secure ? 443 : 80);
    if (host.empty() || port <= 0 || port > 65535) {
        answer.problem = "the board's address cannot be used";
        return answer;
    }

    const THandle session(WinHttpOpen(L"Vanto", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                      WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
        answer.problem = Problem("open");
        return answer;
    }
    const int milliseconds = request.timeoutSeconds * 1000;
    // The four limits are for resolving, connecting, sending and receiving. Each counts by itself,
    // so a whole exchange may last longer than timeoutSeconds.
    WinHttpSetTimeouts(session.get(), milliseconds, milliseconds, milliseconds, milliseconds);
    // Sends nothing yet: the network is first used by WinHttpSendRequest. The three handles are
    // destroyed in reverse order, the request before its connection and the connection before its
    // session.
    const THandle connection(WinHttpConnect(session.get(), Wide(host).c_str(), static_cast<INTERNET_PORT>(port), 0));
    // A failed connection gives a null exchange, so one test below covers both calls.
    const THandle exchange(connection ? WinHttpOpenRequest(connection.get(), Wide(request.method).c_str(),
                                                           Wide(request.path).c_str(), nullptr, WINHTTP_NO_REFERER,
                                                           WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0)
                                      : nullptr);
    if (!exchange) {
        answer.problem = Problem("connect");
        return answer;
    }
    std::wstring headers;
    // WinHTTP takes the headers as one string, with CR LF between them.
    for (const auto& [name, value] : request.headers) headers += Wide(name + ": " + value + "\r\n");
    if (!request.contentType.empty()) headers += Wide("Content-Type: " + request.contentType + "\r\n");
    // A header length of -1 makes WinHTTP measure the zero-terminated string itself. The body's
    // size is given twice, as the data sent now and as the total, because the whole body goes with
    // this call.
    const BOOL sent = WinHttpSendRequest(exchange.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                                         headers.empty() ? 0 : static_cast<DWORD>(-1L),
                                         request.body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(request.body.data()),
                                         static_cast<DWORD>(request.body.size()), static_cast<DWORD>(request.body.size()), 0);
    if (!sent || !WinHttpReceiveResponse(exchange.get(), nullptr)) {
        answer.problem = Problem("send");
        return answer;
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    // With the number flag the status is written into `status` as a DWORD instead of as text;
    // `size` must hold the room available before the call.
    if (!WinHttpQueryHeaders(exchange.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                             &status, &size, WINHTTP_NO_HEADER_INDEX)) {
        answer.problem = Problem("status");
        return answer;
    }
    std::string body;
    char buffer[16384];
    for (;;) {
        DWORD read = 0;
        if (!WinHttpReadData(exchange.get(), buffer, sizeof buffer, &read)) {
            answer.problem = Problem("read");
            return answer;
        }
        // A successful read of zero bytes marks the end of the body.
        if (read == 0) break;
        // Checked before appending, so `body` never grows past the bound; an answer of exactly
        // maxAnswerBytes still passes.
        if (body.size() + read > request.maxAnswerBytes) {
            answer.problem = "the board's answer is longer than " + std::to_string(request.maxAnswerBytes) + " bytes";
            return answer;
        }
        body.append(buffer, read);
    }
    answer.answered = true;
    answer.status = static_cast<int>(status);
    answer.body = std::move(body);
    return answer;
}

// The cpp-httplib transport defines this same function, so a program can link only one of the two.
std::unique_ptr<IHttpTransport> MakeSystemHttpTransport() { return std::make_unique<TWinHttpTransport>(); }
