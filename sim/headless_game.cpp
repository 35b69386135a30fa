#include "sim/headless_game.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

THeadlessGame::THeadlessGame(double tickMilliseconds) : tickMilliseconds_(tickMilliseconds) {
    // A million counts a second makes the counter run in microseconds, hence the factor 1000 on
    // milliseconds in Frame.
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
    game_->SetLinks(links);
    // The callback and the links point into this object, so it must stay at its address while the
    // game lives.
    game_->SetEventObserver([this](const TGameEvent& e) {
        frameEvents_.push_back(std::to_string(e.kind) + "/" + std::to_string(e.sample) + "/" +
                               std::to_string(e.slot) + "/" + std::to_string(e.volume));
    });
}

void THeadlessGame::NewGame(uint32_t firstLevel, int32_t entryId) {
    game_->level.lastEndId = entryId < 0 ? -1 : entryId;
    game_->NewGame();
    if (firstLevel != 0) {
        TGame& game = *game_;
        if (firstLevel >= game.levelList.Count()) {
            throw std::out_of_range("the level list has only " + std::to_string(game.levelList.Count()) + " levels");
        }
        // NewGame has already loaded the list's first level, so that one is freed before the
        // wanted one is loaded.
        game.UnloadLevel();
        game.levelList.current = firstLevel;
        game.LoadLevel(game.levelList.Current()->path);
    }
    game_->TickTimer();
}

void THeadlessGame::Frame(const TScriptFrame& input) {
    ++frame_;
    frameEvents_.clear();
    // Time moves one tick of the system clock per frame.
    clock_.tickCount = static_cast<uint32_t>(std::floor(frame_ * tickMilliseconds_));
    // Computed from the frame number, so rounding does not add up: at 15.625 ms, frame 2 has tick
    // count 31 and counter 31250.
    clock_.counter = static_cast<int64_t>(std::llround(frame_ * tickMilliseconds_ * 1000.0));
    clock_.milliseconds = clock_.tickCount;

    // 1 presses and holds, -1 releases, 0 changes nothing, and 2 presses until the next frame. The
    // pending release comes first, so a press scripted for that next frame still leaves the button
    // down.
    for (int button = 0; button < 2; ++button) {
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
    for (int key : input.taps) {
        keyboard_.Press(key);
        keyboard_.Release(key);
    }
    int mouseX = input.mouseX;
    int mouseY = input.mouseY;
    if (input.aim) {
        // The cursor sits at the camera's focus plus its offset; screen y grows downwards.
        const TVec2 focus = game_->camera.Focus();
        // The mouse gets the difference between the wanted and the present aim point: with focus x
        // 100, offset 20 and aimX 150 it moves 30. The focus is the one before this frame's
        // Update.
        mouseX += static_cast<int>(std::lround(input.aimX - focus.x - game_->cursorOffset.x));
        mouseY -= static_cast<int>(std::lround(input.aimY - focus.y - game_->cursorOffset.y));
    }
    mouse_.Move(mouseX, mouseY);

    input_.PollKeyboard();
    input_.PollMouse();
    game_->TickTimer();
    game_->Update();
    // Set anew each frame because HandleInput may change it.
    state_ = gsPlaying;
    game_->HandleInput(state_);
}

std::string THeadlessGame::Describe() const {
    const TGame& g = *game_;
    const char* ropeState = g.rope.attached ? "attached" : (g.rope.flying ? "flying" : "free");
    char text[512];
    std::snprintf(text, sizeof text,
                  "frame %d tick %u level %u %s ball %.6f %.6f vel %.6f %.6f hook %.6f %.6f %s length %.6f %.6f "
                  "bends %zu time %s total %s collisions %d",
                  frame_, clock_.tickCount, g.levelList.current, g.playing ? "playing" : "waiting",
                  g.ball.position.x, g.ball.position.y, g.ball.velocity.x, g.ball.velocity.y, g.rope.position.x,
                  g.rope.position.y, ropeState, g.rope.freeLength, g.rope.totalLength, g.rope.bends.size(),
                  g.clock.gameTimeText.c_str(), g.clock.totalTimeText.c_str(), g.clock.gameCollisions);
    return text;
}
