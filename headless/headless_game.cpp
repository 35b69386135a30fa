/*
 * Runs the game on a clock, keyboard and mouse that the program sets itself, so a script decides
 * what happens and when. NewGame starts a run; each call of Frame then delivers one script frame's
 * input and runs one game frame or, at a set frame rate, those that fall before the next script
 * frame. FinishScript runs what a slow frame rate still owes at the end. The Describe methods put
 * the state into a line of text, with hexadecimal numbers when it must be exact.
 */
#include "headless/headless_game.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

THeadlessGame::THeadlessGame(const ISettingsSource& settings, double tickMilliseconds)
    : tickMilliseconds_(tickMilliseconds), settings_(settings) {
    // The counter runs in microseconds; Frame and RunTimedFrame both compute it in that unit and
    // must change along with this.
    clock_.frequency = 1000000;
    input_.Init(&keyboard_, &mouse_, &messages_);
    game_ = std::make_unique<TGame>(clock_);
    TGameLinks links;
    links.input = &input_;
    links.sound = &sound_;
    links.events = &events_;
    links.window = &window_;
    links.renderer = &renderer_;
    links.levelTextures = &textures_;
    links.settings = &settings_;
    game_->SetLinks(links);
    callbacks_.onEvent = [this](const TGameEvent& e) {
        frameEvents_.push_back(std::to_string(e.kind) + "/" + std::to_string(e.sample) + "/" +
                               std::to_string(e.slot) + "/" + std::to_string(e.volume));
    };
    // The observer is looked up at each tick, so it can be set or removed at any time without
    // registering with the game again.
    callbacks_.onTick = [this](int64_t tick) {
        if (tickObserver_) tickObserver_(tick);
    };
    game_->AddObserver(&callbacks_);
}

void THeadlessGame::DrawOn(IGameWindow& window, IGameRenderer& renderer, ITextureCache& textures) {
    // Starts from a copy of the links in use, so input, sound, events and settings stay as they
    // were.
    TGameLinks links = game_->Links();
    links.window = &window;
    links.renderer = &renderer;
    links.levelTextures = &textures;
    game_->SetLinks(links);
}

void THeadlessGame::NewGame(uint32_t firstLevel, int32_t entryId) {
    // Any negative entry id is stored as -1.
    game_->level.lastEndId = entryId < 0 ? -1 : entryId;
    game_->NewGame();
    if (catchUpOverride_ > 0) {
        game_->catchUp = catchUpOverride_;
        input_.KeepTimeline(catchUpOverride_ > 1);
    }
    if (firstLevel != 0) {
        TGame& game = *game_;
        // Checked before the current level is unloaded, so a number out of range throws with that
        // level still in place. A list of 12 takes 1 to 11 here; 0 keeps the level NewGame
        // started.
        if (firstLevel >= game.levelList.Count()) {
            throw std::out_of_range("the level list has only " + std::to_string(game.levelList.Count()) + " levels");
        }
        game.UnloadLevel();
        input_.KeepTimeline(game.catchUp > 1);
        game.levelList.current = firstLevel;
        game.LoadLevel(game.levelList.Current()->path);
    }
    game_->TickTimer();
}

void THeadlessGame::Frame(const TScriptFrame& input) {
    ++scriptFrame_;
    frameEvents_.clear();
    const double start = scriptFrame_ * tickMilliseconds_;
    if (framesPerSecond_ <= 0) {
        // Time moves one tick of the system clock per frame.
        ++frame_;
        // With a tick of 15.625 ms, script frame 3 starts at 46.875 ms: tickCount is 46 and the
        // counter 46875.
        clock_.tickCount = static_cast<uint32_t>(std::floor(start));
        clock_.counter = static_cast<int64_t>(std::llround(start * 1000.0));
        clock_.milliseconds = clock_.tickCount;
        DeliverInput(input, clock_.tickCount);
        RunGameFrame();
        return;
    }
    // The input carries the script frame's time, although the clock still shows the last game
    // frame. At 144 frames a second and 15.625 ms a tick, script frame 1 ends at 31.25 ms and the
    // game runs up to frame 4, at 27.8 ms. A frame falling exactly on the end waits, so that it
    // sees the next script frame's input.
    DeliverInput(input, static_cast<uint32_t>(std::floor(start)));
    // The game's frames up to the next script frame's time; frame j comes at
    // j / fps seconds. Products keep the comparison exact for whole rates.
    const double end = (scriptFrame_ + 1) * tickMilliseconds_;
    while ((frame_ + 1) * 1000.0 < end * framesPerSecond_) RunTimedFrame();
}

void THeadlessGame::FinishScript() {
    frameEvents_.clear();
    if (framesPerSecond_ <= 0) return;
    // Matters when game frames are rarer than script frames. At 30 frames a second and 15.625 ms a
    // tick, script frame 3 is at 46.875 ms but only game frame 1, at 33.3 ms, has run; frame 2
    // still runs here and reads that input.
    const double end = scriptFrame_ * tickMilliseconds_;
    while (frame_ * 1000.0 < end * framesPerSecond_) RunTimedFrame();
}

void THeadlessGame::RunTimedFrame() {
    ++frame_;
    // Each time is computed from the frame number, not by adding steps, so rounding does not build
    // up: frame 100 at 60 a second is tick 106, 1666666 microseconds and 1666 ms. The products are
    // 64-bit because frame times a million passes 32 bits after 2147 frames.
    const int64_t tick = static_cast<int64_t>(frame_) * 64 / framesPerSecond_;
    clock_.tickCount = TickTimeOf(tick);
    clock_.counter = static_cast<int64_t>(frame_) * 1000000 / framesPerSecond_;
    clock_.milliseconds = static_cast<uint32_t>(static_cast<int64_t>(frame_) * 1000 / framesPerSecond_);
    RunGameFrame();
}

void THeadlessGame::DeliverInput(const TScriptFrame& input, uint32_t stamp) {
    keyboard_.stamp = stamp;
    mouse_.stamp = stamp;
    for (int button = 0; button < 2; ++button) {
        // A release left over from the last script frame comes first, so a 2 in two frames running
        // makes two separate clicks. Of the button values, 1 presses, -1 releases, 2 presses for
        // one script frame, and others change nothing.
        if (releaseAtNextFrame_[button]) {
            mouse_.SetButton(button, false);
            releaseAtNextFrame_[button] = false;
        }
        if (input.buttons[button] == 1 || input.buttons[button] == 2) mouse_.SetButton(button, true);
        if (input.buttons[button] == -1) mouse_.SetButton(button, false);
        if (input.buttons[button] == 2) releaseAtNextFrame_[button] = true;
    }
    for (int key : input.keysDown) keyboard_.Press(key);
    for (int key : input.keysUp) keyboard_.Release(key);
    // Both halves of a tap are delivered before the game polls, with the same stamp.
    for (int key : input.taps) {
        keyboard_.Press(key);
        keyboard_.Release(key);
    }
    int mouseX = input.mouseX;
    int mouseY = input.mouseY;
    if (input.aim) {
        // The cursor sits at the camera's focus plus its offset, counting the
        // movement the world has not taken yet; screen y grows downwards.
        const TVec2 focus = game_->camera.Focus();
        const TMouseState pending = TTickInputReader::PendingMotion(input_);
        const double cursorX = game_->cursorOffset.x + pending.x;
        const double cursorY = game_->cursorOffset.y - pending.y;
        // With the focus at 10, the offset at 3 and 4 still pending, aiming at 25 adds 25 - 10 - 7
        // = 8. Leaving out the pending part would count that movement twice.
        mouseX += static_cast<int>(std::lround(input.aimX - focus.x - cursorX));
        mouseY -= static_cast<int>(std::lround(input.aimY - focus.y - cursorY));
    }
    if (mouseX != 0 || mouseY != 0) mouse_.Move(mouseX, mouseY);
}

void THeadlessGame::RunGameFrame() {
    // Devices are polled before the timer and the update, so the frame's ticks can see the input
    // just delivered.
    input_.PollKeyboard();
    input_.PollMouse();
    game_->TickTimer();
    game_->Update();
    // Set afresh each frame, so a state left by an earlier HandleInput is not carried over.
    state_ = gsPlaying;
    game_->HandleInput(state_);
    // Drawing is done only for an observer; without one the run just simulates.
    if (frameObserver_) {
        game_->Draw(false);
        frameObserver_();
    }
}

namespace {

std::string Number(double value, bool exact) {
    char text[64];
    // The hexadecimal form keeps every bit of the double, so runs can be compared exactly; six
    // decimals would hide small differences.
    std::snprintf(text, sizeof text, exact ? "%a" : "%.6f", value);
    return text;
}

std::string Pair(const TVec2& v, bool exact) { return Number(v.x, exact) + " " + Number(v.y, exact); }

}  // namespace

std::string THeadlessGame::Describe(bool exact) const {
    const TGame& g = *game_;
    const char* ropeState = g.rope.attached ? "attached" : (g.rope.flying ? "flying" : "free");
    if (!exact) {
        char text[512];
        // snprintf cuts the line at the buffer's size instead of writing past it.
        std::snprintf(text, sizeof text,
                      "frame %d tick %u level %u %s ball %.6f %.6f vel %.6f %.6f hook %.6f %.6f %s length %.6f %.6f "
                      "bends %zu time %s total %s collisions %d",
                      frame_, clock_.tickCount, g.levelList.current, g.playing ? "playing" : "waiting",
                      g.ball.position.x, g.ball.position.y, g.ball.velocity.x, g.ball.velocity.y, g.rope.position.x,
                      g.rope.position.y, ropeState, g.rope.freeLength, g.rope.totalLength, g.rope.bends.size(),
                      g.clock.GameTimeText().c_str(), g.clock.TotalTimeText().c_str(), g.clock.gameCollisions);
        return text;
    }
    return "frame " + std::to_string(frame_) + " tick " + std::to_string(clock_.tickCount) + " " + DescribeWorld(true) +
           " time " + Number(g.clock.gameTime, true) + " total " + Number(g.clock.totalTime, true);
}

std::string THeadlessGame::DescribeTick(int64_t tick, bool exact) const {
    return "tick " + std::to_string(tick) + " " + DescribeWorld(exact);
}

std::string THeadlessGame::DescribeWorld(bool exact) const {
    const TGame& g = *game_;
    const char* ropeState = g.rope.attached ? "attached" : (g.rope.flying ? "flying" : "free");
    std::string text = "level " + std::to_string(g.levelList.current) + " " +
                       (g.playing ? "playing" : "waiting") + " ball " + Pair(g.ball.position, exact) + " vel " +
                       Pair(g.ball.velocity, exact) + " hook " + Pair(g.rope.position, exact) + " hookvel " +
                       Pair(g.rope.velocity, exact) + " " + ropeState + " length " + Number(g.rope.freeLength, exact) +
                       " " + Number(g.rope.totalLength, exact) + " bends " + std::to_string(g.rope.bends.size());
    // The number of bends comes before their places, so a reader of the line knows how many pairs
    // follow.
    for (const TBend& bend : g.rope.bends) text += " " + Pair(bend.position, exact);
    text += " camera " + Number(g.camera.translation.x, exact) + " " + Number(g.camera.translation.z, exact) +
            " cursor " + Number(g.cursorOffset.x, exact) + " " + Number(g.cursorOffset.y, exact) + " collisions " +
            std::to_string(g.clock.gameCollisions) + " deaths " + std::to_string(g.deaths) +
            (g.clock.canShoot ? " can-shoot" : " shot-pause");
    return text;
}

// Gives the ball and view as drawn, which may lie between two ticks, where DescribeWorld gives the
// simulated state.
std::string THeadlessGame::DescribeDrawn(bool exact) const {
    const TDrawnWorld& drawn = game_->Drawn();
    const TVec3 view = drawn.camera.ViewTranslation();
    return "frame " + std::to_string(frame_) + " ms " + Number(FrameMilliseconds(), exact) + " drawn ball " +
           Pair(drawn.BallPlace(), exact) + " view " + Number(view.x, exact) + " " + Number(view.z, exact) + " blend " +
           Number(drawn.blend, exact);
}
