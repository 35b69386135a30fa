/*
 * Decides by a bucket per key that is refilled without a timer: Allow first credits the time since
 * the key's last call, then spends one request or reports the wait. One mutex covers the whole
 * decision, pruning included.
 */
#include "board/rate_limiter.h"

#include <algorithm>
#include <cmath>
#include <vector>

TRateLimiter::TRateLimiter(int64_t perMinute, size_t maxKeys) : perMinute_(perMinute), maxKeys_(std::max<size_t>(maxKeys, 1)) {}

bool TRateLimiter::Allow(const std::string& key, TClock::time_point now, int64_t& retryAfter) {
    retryAfter = 0;
    if (perMinute_ <= 0) return true;
    const std::lock_guard<std::mutex> lock(mutex_);
    auto found = buckets_.find(key);
    if (found == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) Prune(now);
        found = buckets_.emplace(key, TBucket{static_cast<double>(perMinute_), now}).first;
    }
    TBucket& bucket = found->second;
    const double perSecond = static_cast<double>(perMinute_) / 60.0;
    const double elapsed = std::chrono::duration<double>(now - bucket.filled).count();
    bucket.requests = std::min(static_cast<double>(perMinute_), bucket.requests + std::max(0.0, elapsed) * perSecond);
    bucket.filled = now;
    if (bucket.requests >= 1.0) {
        bucket.requests -= 1.0;
        return true;
    }
    // At 6 a minute the rate is 0.1 a second, so a bucket holding 0.25 waits 0.75 / 0.1 = 7.5,
    // told as 8 seconds.
    retryAfter = std::max<int64_t>(1, static_cast<int64_t>(std::ceil((1.0 - bucket.requests) / perSecond)));
    return false;
}

void TRateLimiter::Prune(TClock::time_point now) {
    const double perSecond = static_cast<double>(perMinute_) / 60.0;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double elapsed = std::chrono::duration<double>(now - it->second.filled).count();
        // A full bucket equals a new key's, so dropping it changes no later answer.
        if (it->second.requests + elapsed * perSecond >= static_cast<double>(perMinute_)) {
            it = buckets_.erase(it);
        } else {
            ++it;
        }
    }
    if (buckets_.size() < maxKeys_) return;
    std::vector<TClock::time_point> times;
    times.reserve(buckets_.size());
    for (const auto& entry : buckets_) times.push_back(entry.second.filled);
    auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    const TClock::time_point cut = *middle;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        // The median itself goes too, so at least one bucket does, even when maxKeys is 1.
        it = it->second.filled <= cut ? buckets_.erase(it) : std::next(it);
    }
}
