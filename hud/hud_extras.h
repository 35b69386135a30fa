// The HUD beyond the world's own: with the player aids on ([Video] feedback)
// the HUD outlined so that it reads on any backdrop, its lines saying what
// they count and the prompt below the ball instead of over it; with records
// kept, the run's time against the level's record under the game clock.
#pragma once

#include "sim/world_observer.h"

class TRecordKeeper;

class THudExtras final : public IWorldObserver {
public:
    // `records` (may be null): the keeper whose record the lines show.
    explicit THudExtras(const TRecordKeeper* records = nullptr) : records_(records) {}

    void Drawn(const TGame& world, TDrawLayer layer, IGameRenderer& renderer, bool paused) override;

private:
    const TRecordKeeper* records_;
};
