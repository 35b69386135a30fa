// How many requests a key may make: a burst of the minute's number, then
// one as each share of the minute passes; each key on its own; and never
// more keys kept than the bound.
#include "board/rate_limiter.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace std::chrono_literals;
}

TEST(RateLimiter, ABurstThenOneForEachShareOfTheMinute) {
    TRateLimiter limiter(6);  // one every 10 s once the six are spent
    const auto start = TRateLimiter::TClock::time_point{} + 1h;
    int64_t retry = 0;
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(limiter.Allow("a", start, retry)) << i;
    EXPECT_FALSE(limiter.Allow("a", start, retry));
    EXPECT_EQ(retry, 10);
    EXPECT_FALSE(limiter.Allow("a", start + 9s, retry));
    EXPECT_EQ(retry, 1);
    EXPECT_TRUE(limiter.Allow("a", start + 10s, retry));
    EXPECT_FALSE(limiter.Allow("a", start + 11s, retry));
    // Another key has its own bucket; a long pause fills one up to the burst, no more.
    EXPECT_TRUE(limiter.Allow("b", start + 11s, retry));
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(limiter.Allow("a", start + 1h, retry)) << i;
    EXPECT_FALSE(limiter.Allow("a", start + 1h, retry));

    TRateLimiter unlimited(0);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(unlimited.Allow("a", start, retry));
}

TEST(RateLimiter, ManyKeysDoNotGrowWithoutBound) {
    TRateLimiter limiter(2, 100);
    const auto start = TRateLimiter::TClock::time_point{} + 1h;
    int64_t retry = 0;
    // The first key spends its burst; a thousand others come by.
    ASSERT_TRUE(limiter.Allow("first", start, retry));
    ASSERT_TRUE(limiter.Allow("first", start, retry));
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.Allow("key " + std::to_string(i), start + 1s, retry)) << i;
    // The thousand newcomers pushed the first key out (the oldest go first):
    // it starts afresh.
    EXPECT_TRUE(limiter.Allow("first", start + 2s, retry));
    // The last key came just now and is still known: its second request passes, the third not.
    EXPECT_TRUE(limiter.Allow("key 999", start + 2s, retry));
    EXPECT_FALSE(limiter.Allow("key 999", start + 2s, retry));
}
