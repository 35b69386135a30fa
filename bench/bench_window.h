// The benchmarks' game window: a real 1024 x 768 window with its GL context,
// the texture cache and the renderer, and a game world wired to them as the
// game wires its own.
#pragma once

#include <iostream>
#include <memory>
#include <string>

#include "gfx/gl_api.h"
#include "gfx/gl_extensions.h"
#include "gfx/texture_loader.h"
#include "gfx/texture_manager.h"
#include "headless/headless_services.h"
#include "platform/gl_window.h"
#include "platform/sdl_gl_proc_loader.h"
#include "platform/window_renderer.h"
#include "shell/clock_source.h"
#include "shell/message_box.h"
#include "shell/paths.h"
#include "shell/settings.h"
#include "sim/game.h"

namespace bench_window {
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
}  // namespace bench_window

// The window, the game world and its texture cache, wired as the game wires
// them; a level is loaded into the world before its frames are drawn.
class TBenchWindow {
public:
    // False, with the reason on stderr, when the window cannot be opened.
    bool Open() {
        TVideoSettings video = ReadVideoSettings(SettingsPath());
        video.width = bench_window::kWidth;
        video.height = bench_window::kHeight;
        video.fullscreen = false;
        window_ = std::make_unique<TGLWindow>(messages_, video);
        if (!window_->Create()) {
            ReportMessages();
            return false;
        }
        TSdlGLProcLoader procLoader;
        extensions_.Detect(procLoader);
        window_->SetupAnisotropy(extensions_.hasAnisotropic);
        window_->multitexture = extensions_.hasMultitexture;

        const uint8_t compression = LevelTextureFlags(extensions_, window_->texcomp);
        const auto maxSize = static_cast<uint32_t>(extensions_.maxTextureSize);
        textures_ = std::make_unique<TTextureManager>(messages_);
        textures_->Init(compression, extensions_.hasGenerateMipmap, maxSize);
        uploader_ = std::make_unique<TTextureLoader>(compression, extensions_.hasGenerateMipmap, maxSize);
        window_->SetTextureLoader(
            [this](const std::string& name, TTextureHandle& texture) { return uploader_->Upload(name, texture); });
        renderer_ = std::make_unique<TWindowRenderer>(*window_);

        game_ = std::make_unique<TGame>(clock_);
        TGameLinks links;
        links.events = &events_;
        links.window = window_.get();
        links.levelTextures = textures_.get();
        links.renderer = renderer_.get();
        game_->SetLinks(links);
        return true;
    }

    TGLWindow& Window() { return *window_; }
    TWindowRenderer& Renderer() { return *renderer_; }
    TTextureManager& Textures() { return *textures_; }

    // Frees the level and its textures while the GL context is still there.
    void Close() {
        if (picture_ != 0) glDeleteTextures(1, &picture_);
        picture_ = 0;
        game_.reset();
        textures_.reset();
        renderer_.reset();
        if (window_) window_->Kill();
    }

    // The ball, rope and cursor textures, the camera link and the first level.
    bool StartGame() {
        try {
            game_->NewGame();
        } catch (const TLevelLoadError& error) {
            std::cerr << error.Describe() << "\n";
            return false;
        }
        return true;
    }

    // Loads `path` as the next level; the problem, when it cannot load.
    std::string LoadLevel(const std::string& path) {
        game_->UnloadLevel();
        try {
            game_->LoadLevel(path);
        } catch (const TLevelLoadError& error) {
            return error.Describe();
        }
        ReportMessages();  // textures that could not be found
        return {};
    }

    size_t TriangleCount() const {
        size_t vertices = 0;
        for (const TSceneMesh& mesh : game_->level.scene.meshes) vertices += mesh.VertexCount();
        return vertices / 3;
    }

    // What a frame of a waiting level shows: the world, the player aids and
    // the HUD, drawn by the game world as in play.
    void DrawWorldFrame() {
        window_->BeginFrame();
        game_->Draw(false);
        window_->Present();
    }

    void DrawEmptyFrame() {
        window_->BeginFrame();
        window_->Present();
    }

    // The menus' background over the whole window; false when it cannot load.
    bool LoadPicture() { return uploader_->Upload("Menu/background.png", picture_); }
    void DrawPictureFrame() {
        window_->BeginFrame();
        window_->DrawBackground(picture_);
        window_->Present();
    }

private:
    void ReportMessages() {
        for (const TRecordingMessageBox::TShown& message : messages_.shown) {
            std::cerr << message.caption << ": " << message.text << "\n";
        }
        messages_.shown.clear();
    }

    TRecordingMessageBox messages_;
    TSystemClock clock_;
    TEventQueue events_;
    TGLExtensions extensions_;
    std::unique_ptr<TGLWindow> window_;
    std::unique_ptr<TTextureManager> textures_;
    std::unique_ptr<TTextureLoader> uploader_;
    std::unique_ptr<TWindowRenderer> renderer_;
    std::unique_ptr<TGame> game_;
    uint32_t picture_ = 0;
};

