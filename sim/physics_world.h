// The per-step rules of the ball and the rope: forces, the flying or held
// hook, the rigid rod, the ball's bounce off the level, the rope wrapping
// around the outlines' corners, and the moves.
#pragma once

#include <vector>

#include "level/collision.h"
#include "base/marker_targets.h"
#include "sim/bodies.h"
#include "sim/force_field.h"
#include "base/game_event.h"
#include "sim/rope.h"

class TLevel;

class TPhysicsWorld final : public IForceFieldTarget {
public:
    // Copies of the [Physics] settings, refreshed at every level load. The
    // step reads rope_push only; the attractor values go into each field.
    struct TParameters {
        float ropePush = 10.25f;
        float ropeIn = 10.25f;
        float ropeOut = 10.25f;
        float gravity = -0.689f;
        float bhMaxForce = -2.0f;
        float bhRadius = 100.0f;
        float magnetMaxForce = -2.0f;
        float magnetRadius = 100.0f;
    };

    void AddField(const std::string& name, const TVec2f& vector, uint8_t magnetFlag, float strength, float radius,
                  int32_t kind) override;
    void ClearFields() { fields_.clear(); }
    const std::vector<TForceField>& Fields() const { return fields_; }

    // How the step finds the outline segments and corners it tests: through
    // the level's index when the level has one (the default), or by walking
    // the whole level, the reference the index is checked against. The
    // results are identical either way.
    enum class TOutlineSearch { kIndex, kScan };
    void SetOutlineSearch(TOutlineSearch search) { search_ = search; }
    TOutlineSearch OutlineSearch() const { return search_; }

    // The ball carries the rope it hangs from (`rope` must be set).
    void SetBall(TPlayer* ball) { ball_ = ball; }
    void SetLevel(const TLevel* level) { level_ = level; }
    void SetEvents(TEventQueue* events) { events_ = events; }

    // One physics step.
    void Step();
    // Traces the hook straight up from the ball (at most 1250 units) and
    // attaches it to the first outline it meets.
    void LaunchInitialRope();

    TParameters parameters;

private:
    TRope& Rope() const { return *ball_->rope; }
    void AccumulateForces();
    void HoldBackAtMaxLength();
    void ApplyRigidRod();
    bool CollideWithLevel(const TBaseObject& body, THitInfo& hit);
    // The level's index when the step is to use it, else null.
    const TLevelIndex* Index() const;
    void AttachedWrap();
    void FlightWrap();
    void Post(int32_t kind, int32_t sample = 0);

    std::vector<TForceField> fields_;
    TPlayer* ball_ = nullptr;
    const TLevel* level_ = nullptr;
    TEventQueue* events_ = nullptr;
    TOutlineSearch search_ = TOutlineSearch::kIndex;
    // The index's candidates for the current query; kept to reuse their memory.
    std::vector<uint32_t> candidates_;
};
