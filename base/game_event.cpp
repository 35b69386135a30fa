/*
 * Pops the last posted event, copying it before its removal.
 */
#include "base/game_event.h"

std::optional<TGameEvent> TEventQueue::TakeNewest() {
    if (events_.empty()) return std::nullopt;
    const TGameEvent newest = events_.back();
    events_.pop_back();
    return newest;
}
