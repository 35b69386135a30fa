/*
 * Posts three events and drains the queue, showing that the event posted last comes out first and
 * that an empty queue yields no value.
 */
#include "base/game_event.h"

#include <gtest/gtest.h>

TEST(EventQueue, NewestIsTakenFirst) {
    TEventQueue queue;
    EXPECT_FALSE(queue.TakeNewest().has_value());

    TGameEvent sample;
    sample.kind = kEventPlaySample;
    sample.sample = 3;
    queue.Post(sample);
    queue.Post(kEventBallCollision);
    queue.Post(kEventZoneLeft);
    EXPECT_EQ(queue.Count(), 3u);

    // The loop stops at the first empty optional, newest kind first.
    std::vector<int32_t> kinds;
    while (auto event = queue.TakeNewest()) kinds.push_back(event->kind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{kEventZoneLeft, kEventBallCollision, kEventPlaySample}));
    EXPECT_TRUE(queue.Empty());

    // A record of a kind is otherwise all zero.
    EXPECT_EQ(TGameEvent::OfKind(kEventBallDeath), (TGameEvent{kEventBallDeath, 0, 0, 0}));
}
