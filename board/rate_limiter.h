// How many requests one key (an address, a player's token) may make: a
// bucket per key that holds `perMinute` requests and fills again at that
// rate, so a burst of that many passes and then one every 60/perMinute
// seconds. The buckets of keys not seen for a while are dropped, and there
// are never more than `maxKeys` of them, so many addresses cannot fill the
// server's memory.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class TRateLimiter {
public:
    using TClock = std::chrono::steady_clock;

    // perMinute 0: no limit.
    explicit TRateLimiter(int64_t perMinute, size_t maxKeys = 100000);

    // True when `key` may make a request now (and counts it); otherwise the
    // seconds until it may, in `retryAfter`.
    bool Allow(const std::string& key, TClock::time_point now, int64_t& retryAfter);
    bool Allow(const std::string& key, int64_t& retryAfter) { return Allow(key, TClock::now(), retryAfter); }

private:
    struct TBucket {
        double requests = 0;  // what the bucket holds
        TClock::time_point filled;
    };
    // Drops the buckets that have filled up again; the oldest half when that is not enough.
    void Prune(TClock::time_point now);

    int64_t perMinute_;
    size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, TBucket> buckets_;
};
