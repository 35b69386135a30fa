// Events the simulation, the level's zones and the menus post for the game
// world to act on once per frame: sounds, rope releases and restarts. The
// physics never calls the sound player; it posts here and the world reacts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The kinds the game world handles; a record may carry any other value,
// which the world ignores.
enum TGameEventKind : int32_t {
    kEventPlaySample = 0,     // play effect `sample`
    kEventRestartLevel = 1,   // the in-game menu asked for a restart
    kEventBallCollision = 2,  // the ball hit a solid outline
    kEventZoneEntered = 3,    // `slot`, `volume`
    kEventZoneLeft = 4,       // `slot`
    kEventZoneInside = 5,     // `slot`, `volume`
    kEventHookDeath = 6,      // the flying hook crossed a deadly outline
    kEventBallDeath = 7,      // the ball reached a deadly outline
};

// A new record is all zero; the poster sets the kind and the fields it uses.
struct TGameEvent {
    int32_t kind = 0;
    int32_t sample = 0;  // kind 0: effect number
    int32_t slot = 0;    // kinds 3, 4, 5: the sound zone's slot
    int32_t volume = 0;  // kinds 3, 5: percent

    static TGameEvent OfKind(int32_t kind) {
        TGameEvent event;
        event.kind = kind;
        return event;
    }
    bool operator==(const TGameEvent& other) const {
        return kind == other.kind && sample == other.sample && slot == other.slot && volume == other.volume;
    }
};

// Posting appends; the world takes the newest event first.
class TEventQueue {
public:
    void Post(const TGameEvent& event) { events_.push_back(event); }
    void Post(int32_t kind) { Post(TGameEvent::OfKind(kind)); }

    // Removes and returns the newest event; empty when there is none.
    std::optional<TGameEvent> TakeNewest();

    bool Empty() const { return events_.empty(); }
    size_t Count() const { return events_.size(); }
    void Clear() { events_.clear(); }

    // Oldest first, as posted.
    const std::vector<TGameEvent>& Pending() const { return events_; }

private:
    std::vector<TGameEvent> events_;
};
