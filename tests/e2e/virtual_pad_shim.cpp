// Loaded into the game with LD_PRELOAD: a virtual game pad that the test
// plays. After each frame the game shows (SDL_GL_SwapWindow) the shim reads
// the test's script (the file VANTO_TEST_PAD names) and carries out its new
// lines, one after another, until a wait; then it writes how many lines are
// done and how many frames were shown into the file beside it (".ack").
// The pad goes through SDL itself (SDL_JoystickAttachVirtualEx), so the game
// finds it, reads it and loses it as it would a real one.
//
// Lines: "attach" (a pad SDL maps, as an Xbox-style controller), "attach
// unknown" (a joystick SDL cannot map), "detach", "button NAME 0|1" and
// "axis NAME VALUE" (SDL's names: a, dpleft, leftx, righttrigger; values
// from -1 to 1), "wait MS" (of the game's own clock).
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TVirtualPad {
public:
    void AfterFrame() {
        ++frames_;
        const char* script = std::getenv("VANTO_TEST_PAD");
        if (!script) return;
        if (waitUntil_ != 0 && SDL_TICKS_PASSED(SDL_GetTicks(), waitUntil_) == SDL_FALSE) {
            Acknowledge(script);
            return;
        }
        waitUntil_ = 0;
        const std::vector<std::string> lines = Lines(script);
        while (done_ < lines.size() && waitUntil_ == 0) Do(lines[done_++]);
        Acknowledge(script);
    }

private:
    static std::vector<std::string> Lines(const char* path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // A line still being written waits for the next frame.
        if (!lines.empty() && in.eof()) {
            std::ifstream whole(path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
            if (!bytes.empty() && bytes.back() != '\n') lines.pop_back();
        }
        return lines;
    }

    void Do(const std::string& line) {
        std::istringstream words(line);
        std::string verb, name;
        words >> verb >> name;
        if (verb == "attach") {
            Attach(name != "unknown");
        } else if (verb == "detach") {
            Detach();
        } else if (verb == "button" && joystick_) {
            int down = 0;
            words >> down;
            const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
            if (button != SDL_CONTROLLER_BUTTON_INVALID) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
        } else if (verb == "axis" && joystick_) {
            double value = 0;
            words >> value;
            const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
            const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            // SDL reads a virtual pad's trigger over the whole range: -1 is let go.
            if (trigger) value = value * 2 - 1;
            const double scaled = value < 0 ? value * 32768 : value * 32767;
            if (axis != SDL_CONTROLLER_AXIS_INVALID) {
                SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(scaled));
            }
        } else if (verb == "wait") {
            const Uint32 ms = static_cast<Uint32>(std::strtoul(name.c_str(), nullptr, 10));
            waitUntil_ = SDL_GetTicks() + (ms == 0 ? 1 : ms);
        }
    }

    void Attach(bool mapped) {
        Detach();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        if (mapped) {
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = SDL_CONTROLLER_AXIS_MAX;
            desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
            desc.name = "Test Pad";
        } else {
            desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
            desc.naxes = 3;
            desc.nbuttons = 5;
            desc.vendor_id = 0x1234;
            desc.product_id = 0xbeef;
            desc.name = "Test Stick";
        }
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            std::fprintf(stderr, "virtual pad: %s\n", SDL_GetError());
            return;
        }
        instance_ = SDL_JoystickGetDeviceInstanceID(index);
        joystick_ = SDL_JoystickOpen(index);
        // At rest, triggers let go.
        if (joystick_ && mapped) {
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        }
    }

    void Detach() {
        if (instance_ < 0) return;
        if (joystick_) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
        }
        instance_ = -1;
    }

    void Acknowledge(const char* script) const {
        const std::string ack = std::string(script) + ".ack";
        const std::string temporary = ack + ".new";
        if (std::FILE* out = std::fopen(temporary.c_str(), "w")) {
            std::fprintf(out, "%zu %lu\n", done_, frames_);
            std::fclose(out);
            std::rename(temporary.c_str(), ack.c_str());
        }
    }

    size_t done_ = 0;
    unsigned long frames_ = 0;
    Uint32 waitUntil_ = 0;
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID instance_ = -1;
};

TVirtualPad& Pad() {
    static TVirtualPad pad;
    return pad;
}

}  // namespace

extern "C" DECLSPEC void SDLCALL SDL_GL_SwapWindow(SDL_Window* window) {
    using TSwap = void (*)(SDL_Window*);
    static const TSwap real = reinterpret_cast<TSwap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    real(window);
    Pad().AfterFrame();
}
