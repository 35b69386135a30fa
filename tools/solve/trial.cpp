/*
 * Plays a script frame by frame in a new headless world and returns at the first frame that
 * decides the outcome. Finishing the level counts even when a box was asked for, provided the
 * collisions stay within the limit.
 */
#include "tools/solve/trial.h"
#include "shell/paths.h"

#include "headless/headless_game.h"

TTrialResult PlayTrial(const TInputScript& script, const TGoal& goal) {
    TTrialResult result;
    THeadlessGame run(TSettingsFile(SettingsPath()), script.tickMilliseconds);
    run.NewGame(goal.level, goal.entryId);
    TGame& game = run.Game();
    const uint32_t level = game.levelList.current;
    const bool boxGoal = goal.ball || goal.hook;
    bool started = false;
    for (const TScriptFrame& frame : script.frames) {
        run.Frame(frame);
        result.frame = run.FrameNumber();
        // Tested before the collision count is read, so the result keeps the count from the last
        // frame of the level played.
        if (game.levelList.current != level) {
            result.finished = true;
            result.met = result.collisions <= goal.mostCollisions;
            if (!result.met) result.why = "too many collisions";
            return result;
        }
        result.collisions = game.clock.gameCollisions;
        if (result.collisions > goal.mostCollisions) {
            result.why = "too many collisions";
            return result;
        }
        // Not playing means a restart only once play has begun; before that, the script is still
        // waiting to start.
        if (game.playing) {
            started = true;
        } else if (started) {
            result.why = "restarted";
            return result;
        }
        if (boxGoal && started) {
            const bool ballIn = !goal.ball || goal.ball->Holds(game.ball.position.x, game.ball.position.y);
            const bool hookIn =
                !goal.hook || (game.rope.attached && goal.hook->Holds(game.rope.position.x, game.rope.position.y));
            if (ballIn && hookIn) {
                result.met = true;
                return result;
            }
        }
    }
    result.why = "script ended";
    return result;
}
