/*
 * Turns calls about players, runs and replays into HTTP requests and hands each answer back as a
 * TBoardResult. A public call gives Queue a request and a closure that reads the answer; the
 * worker thread in Work takes requests from waiting_ in order and leaves finished ones in
 * answered_, until Poll runs their closures on its caller's thread. mutex_ guards both queues,
 * pending_ and stopping_, and is not held during an exchange or a delivery.
 */
#include "online/board_client.h"

#include <utility>

namespace {

// Why a request that reached the board brought nothing back: the board's own
// sentence when it gave one.
std::string Refusal(const THttpAnswer& answer) {
    const std::string error = BoardErrorOf(answer.body);
    if (!error.empty()) return error;
    return "the board refused the request (HTTP " + std::to_string(answer.status) + ")";
}

template <typename T>
TBoardResult<T> Unanswered(const THttpAnswer& answer) {
    TBoardResult<T> result;
    result.reached = answer.answered;
    result.problem = answer.answered ? Refusal(answer) : answer.problem;
    return result;
}

// A JSON answer of status `expected`, read by `read`.
template <typename T, typename TRead>
TBoardResult<T> Read(const THttpAnswer& answer, int expected, TRead read) {
    // Any other status counts as a refusal, even another success: a 200 where 201 is expected
    // leaves `value` empty with `reached` true.
    if (!answer.answered || answer.status != expected) return Unanswered<T>(answer);
    TBoardResult<T> result;
    result.reached = true;
    T value{};
    // `value` is set only once `read` succeeds; otherwise the half-read value is dropped and
    // `problem` holds the reader's reason.
    if (read(answer.body, value, result.problem)) result.value = std::move(value);
    return result;
}

}  // namespace

std::string BoardPathSegment(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The byte must be unsigned: with a signed char, one above 127 would give a negative index
    // into kHex. A space (0x20) becomes %20, and the UTF-8 bytes C3 A9 become %C3%A9.
    for (const unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

// Request paths begin with a slash, so slashes that end the address are cut. The worker starts in
// the body, when the members it uses are ready.
TBoardClient::TBoardClient(std::string address, std::unique_ptr<IHttpTransport> transport)
    : address_(std::move(address)), transport_(std::move(transport)) {
    while (!address_.empty() && address_.back() == '/') address_.pop_back();
    worker_ = std::thread([this] { Work(); });
}

// The lock is free while a request is under way, so `stopping_` can be set at once; join then
// waits for that exchange to end. Closures of dropped requests and of answers not yet polled are
// destroyed without being called, so callers must not count on `done` being run.
TBoardClient::~TBoardClient() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void TBoardClient::Queue(THttpRequest request, std::function<void(const THttpAnswer&)> deliver) {
    request.origin = address_;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        waiting_.emplace_back(std::move(request), std::move(deliver));
        ++pending_;
    }
    wake_.notify_one();
}

void TBoardClient::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The predicate is checked before sleeping, so a request queued or a stop set during an
        // exchange is not missed, though its notify found nobody waiting.
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        auto [request, deliver] = std::move(waiting_.front());
        waiting_.pop_front();
        // An exchange may take seconds; holding the lock over it would make Queue, Poll and
        // Pending wait on the network.
        lock.unlock();
        THttpAnswer answer = transport_->Exchange(request);
        lock.lock();
        answered_.push_back([deliver = std::move(deliver), answer = std::move(answer)] { deliver(answer); });
    }
}

void TBoardClient::Poll() {
    std::vector<std::function<void()>> answered;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        answered.swap(answered_);
        pending_ -= static_cast<int>(answered.size());
    }
    // Run without the lock, since a closure may queue the next request, and one thread must not
    // lock mutex_ twice. The answer to what it queues comes at a later Poll.
    for (const auto& deliver : answered) deliver();
}

int TBoardClient::Pending() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

namespace {

// {"name": ...}: a name is printable ASCII, so only its quotes and
// backslashes need escaping in JSON.
std::string NameBody(const std::string& name) {
    std::string quoted;
    for (const char c : name) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return "{\"name\":\"" + quoted + "\"}";
}

}  // namespace

void TBoardClient::Register(const std::string& name, std::function<void(const TBoardResult<TBoardNewPlayer>&)> done) {
    THttpRequest request;
    request.method = "POST";
    request.path = "/api/players";
    request.body = NameBody(name);
    request.contentType = "application/json";
    Queue(std::move(request), [done = std::move(done)](const THttpAnswer& answer) {
        done(Read<TBoardNewPlayer>(answer, 201, ReadBoardNewPlayer));
    });
}

void TBoardClient::Rename(const std::string& token, const std::string& name,
                          std::function<void(const TBoardResult<std::string>&)> done) {
    THttpRequest request;
    request.method = "PUT";
    request.path = "/api/players/me";
    request.headers = {{"Authorization", "Bearer " + token}};
    request.body = NameBody(name);
    request.contentType = "application/json";
    Queue(std::move(request), [done = std::move(done)](const THttpAnswer& answer) {
        done(Read<std::string>(answer, 200, ReadBoardName));
    });
}

void TBoardClient::Submit(const std::string& token, std::string replay,
                          std::function<void(const TBoardResult<TBoardSubmitted>&)> done) {
    THttpRequest request;
    request.method = "POST";
    request.path = "/api/runs";
    request.headers = {{"Authorization", "Bearer " + token}};
    request.body = std::move(replay);
    request.contentType = "application/octet-stream";
    // The board proves the run before it answers: give it the longer wait.
    request.timeoutSeconds = 15;
    Queue(std::move(request), [done = std::move(done)](const THttpAnswer& answer) {
        // A refused run is an answer too (422), with the board's reason.
        if (answer.answered && (answer.status == 200 || answer.status == 422)) {
            // The answer's own status is passed as the expected one, so both get past Read's
            // check. Callers must look at `accepted` even when there is a value.
            done(Read<TBoardSubmitted>(answer, answer.status, ReadBoardSubmitted));
        } else {
            done(Unanswered<TBoardSubmitted>(answer));
        }
    });
}

void TBoardClient::Top(const std::string& levelDigest, int32_t start, int count,
                       std::function<void(const TBoardResult<std::vector<TBoardListedRun>>&)> done) {
    THttpRequest request;
    // `count` opens the query, so a start joins it with an ampersand: start 2 and count 10 end in
    // "top?count=10&start=2".
    request.path = "/api/levels/" + BoardPathSegment(levelDigest) + "/top?count=" + std::to_string(count);
    // A level's own start needs no word in the query; another is named.
    if (start != -1) request.path += "&start=" + std::to_string(start);
    Queue(std::move(request), [done = std::move(done)](const THttpAnswer& answer) {
        done(Read<std::vector<TBoardListedRun>>(answer, 200, ReadBoardTop));
    });
}

void TBoardClient::RunOf(const std::string& levelDigest, int32_t start, const std::string& player,
                         std::function<void(const TBoardResult<TBoardListedRun>&)> done) {
    THttpRequest request;
    request.path = "/api/levels/" + BoardPathSegment(levelDigest) + "/players/" + BoardPathSegment(player);
    if (start != -1) request.path += "?start=" + std::to_string(start);
    Queue(std::move(request), [done = std::move(done)](const THttpAnswer& answer) {
        done(Read<TBoardListedRun>(answer, 200, ReadBoardRun));
    });
}

void TBoardClient::Replay(int64_t run, std::function<void(const TBoardResult<std::string>&)> done) {
    THttpRequest request;
    request.path = "/api/runs/" + std::to_string(run) + "/replay";
    request.maxAnswerBytes = kLongestReplay;
    Queue(std::move(request), [done = std::move(done)](const THttpAnswer& answer) {
        // The bytes pass unread, an empty body included: a value here means status 200 and no
        // more, so the caller has to decode it.
        done(Read<std::string>(answer, 200, [](const std::string& body, std::string& bytes, std::string&) {
            bytes = body;
            return true;
        }));
    });
}
