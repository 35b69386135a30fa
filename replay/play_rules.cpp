/*
 * Compares the physics an attempt started with against a set of rules and names the first
 * difference. The rules come from the shipped settings or from a settings file. BrokenPlayRule
 * sets them in one table against the attempt's settings and against the values its rope, ball and
 * clock hold, decides equality on the bits, and uses decimal text only for the message.
 */
#include "replay/play_rules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/shipped_settings.h"

namespace {

// The shortest text that reads back as the same value (a float's, when
// `asFloat`).
std::string Number(double value, bool asFloat) {
    char text[40];
    // A float 0.152 widens to about 0.15199999, yet six digits already print 0.152 and read back
    // as the same float; compared as a double it would need more. Seventeen digits are enough for
    // every finite double.
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        const double back = std::strtod(text, nullptr);
        if (asFloat ? static_cast<float>(back) == static_cast<float>(value) : back == value) break;
    }
    return text;
}

// Equal to the bit: a run held to a rule plays the same only with its very value.
template <typename T>
bool Same(T a, T b) {
    // Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to itself when the bits match.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TPlayRules ShippedPlayRules() { return {ShippedPhysics()}; }

TPlayRules PlayRulesOf(const std::string& settingsPath) { return {ReadPhysicsSettings(settingsPath)}; }

std::string BrokenPlayRule(const TAttemptState& start, const TPlayRules& rules) {
    const TPhysicsSettings& p = start.physics;
    const TPhysicsSettings& r = rules.physics;
    struct TRule {
        const char* name;
        double used;
        double rule;
        bool same;
        bool isFloat;
    };
    // Same runs on the float parameters before they widen to the table's doubles, so the floats'
    // own bits are compared.
    const auto floats = [](const char* name, float used, float rule) {
        return TRule{name, used, rule, Same(used, rule), true};
    };
    const auto doubles = [](const char* name, double used, double rule) {
        return TRule{name, used, rule, Same(used, rule), false};
    };
    // The order decides which of several differences is reported: a changed rope_in is named
    // before the rope's copy of it. A new physics setting is held to the rules only once it has a
    // row here.
    const TRule rulesInOrder[] = {
        floats("rope_push", p.ropePush, r.ropePush),
        floats("rope_in", p.ropeIn, r.ropeIn),
        floats("rope_out", p.ropeOut, r.ropeOut),
        floats("gravity", p.gravity, r.gravity),
        floats("min_length", p.minLength, r.minLength),
        floats("max_length", p.maxLength, r.maxLength),
        floats("shoot_power", p.shootPower, r.shootPower),
        floats("hook_mass", p.hookMass, r.hookMass),
        floats("ball_mass", p.ballMass, r.ballMass),
        floats("bh_max_force", p.bhMaxForce, r.bhMaxForce),
        floats("bh_radius", p.bhRadius, r.bhRadius),
        floats("magnet_max_force", p.magnetMaxForce, r.magnetMaxForce),
        floats("magnet_radius", p.magnetRadius, r.magnetRadius),
        doubles("time_between_shoot", p.timeBetweenShoot, r.timeBetweenShoot),
        // The world's own copies, which the steps read.
        floats("the rope's rope_in", start.rope.ropeIn, r.ropeIn),
        floats("the rope's rope_out", start.rope.ropeOut, r.ropeOut),
        floats("the rope's min_length", start.rope.minLength, r.minLength),
        floats("the rope's max_length", start.rope.maxLength, r.maxLength),
        floats("the rope's shoot_power", start.rope.shootPower, r.shootPower),
        floats("the hook's mass", start.rope.mass, r.hookMass),
        floats("the ball's mass", start.ball.mass, r.ballMass),
        doubles("the pause between shots", start.clock.shotInterval, r.timeBetweenShoot),
    };
    for (const TRule& rule : rulesInOrder) {
        if (!rule.same) {
            return std::string(rule.name) + " " + Number(rule.used, rule.isFloat) + " (the game's " +
                   Number(rule.rule, rule.isFloat) + ")";
        }
    }
    return {};
}
