#include "tests/support/gl_test_context.h"

#include <SDL.h>

#include <cstdlib>

namespace {
class TSdlProcLoader final : public IGLProcLoader {
public:
    void* GetProcAddress(const char* name) const override { return SDL_GL_GetProcAddress(name); }
    const char* WglExtensionsString() const override { return nullptr; }
};
}  // namespace

struct TGLTestContext::TState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    TSdlProcLoader loader;
};

TGLTestContext::TGLTestContext(int width, int height) : state_(std::make_unique<TState>()) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        error_ = "DISPLAY is not set";
        return;
    }
    // The video subsystem stays up for the rest of the process: shutting it
    // down closes the display and unloads the GL driver, whose leftovers
    // would then show up as leaks from unknown code under the sanitizers.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    // The game draws with the fixed-function pipeline: a compatibility
    // context, never a core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    state_->window = SDL_CreateWindow("vanto test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (state_->window == nullptr) {
        error_ = SDL_GetError();
        return;
    }
    state_->context = SDL_GL_CreateContext(state_->window);
    if (state_->context == nullptr) {
        error_ = SDL_GetError();
        return;
    }
    if (SDL_GL_MakeCurrent(state_->window, state_->context) != 0) {
        error_ = SDL_GetError();
        return;
    }
    ok_ = true;
}

TGLTestContext::~TGLTestContext() {
    if (state_->context != nullptr) SDL_GL_DeleteContext(state_->context);
    if (state_->window != nullptr) SDL_DestroyWindow(state_->window);
}

const IGLProcLoader& TGLTestContext::Loader() const {
    return state_->loader;
}
