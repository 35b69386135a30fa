/*
 * Turns script text into a list of frames, one line at a time. Each line is cut at '#', split into
 * words and handled by its first word: tick sets the length of a frame, frame and frames add to
 * the list, and ApplyToken fills the frame from the words that follow. The first bad line ends the
 * parse with its number in the error, and the frames added before it stay in the script.
 */
#include "headless/input_script.h"

#include <charconv>
#include <set>
#include <sstream>

namespace {

// Takes the whole text or fails: "12x", an empty text and a number too large for int are refused,
// and so is a leading plus, which from_chars does not accept.
bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool ParseButton(const std::string& name, int& button) {
    if (name == "left") button = 0;
    else if (name == "right") button = 1;
    else return false;
    return true;
}

// One token of a frame line.
bool ApplyToken(const std::string& token, TScriptFrame& frame) {
    int value = 0;
    if (token.rfind("mouse:", 0) == 0) {
        const std::string rest = token.substr(6);
        const size_t comma = rest.find(',');
        return comma != std::string::npos && ParseInt(rest.substr(0, comma), frame.mouseX) &&
               ParseInt(rest.substr(comma + 1), frame.mouseY);
    }
    if (token.rfind("aim:", 0) == 0) {
        const std::string rest = token.substr(4);
        const size_t comma = rest.find(',');
        frame.aim = true;
        return comma != std::string::npos && ParseInt(rest.substr(0, comma), frame.aimX) &&
               ParseInt(rest.substr(comma + 1), frame.aimY);
    }
    if (token.rfind("click:", 0) == 0) {
        int button = 0;
        if (!ParseButton(token.substr(6), button)) return false;
        frame.buttons[button] = 2;
        return true;
    }
    // The sign is tested before the plain number below, so "-30" releases key 30 and is not read
    // as a negative tap; "+left" holds a button the same way.
    if (token.size() > 1 && (token[0] == '+' || token[0] == '-')) {
        const std::string rest = token.substr(1);
        int button = 0;
        if (ParseButton(rest, button)) {
            frame.buttons[button] = token[0] == '+' ? 1 : -1;
            return true;
        }
        if (!ParseInt(rest, value) || value < 0 || value > 255) return false;
        (token[0] == '+' ? frame.keysDown : frame.keysUp).push_back(value);
        return true;
    }
    if (ParseInt(token, value) && value >= 0 && value <= 255) {
        frame.taps.push_back(value);
        return true;
    }
    return false;
}

}  // namespace

bool ParseInputScript(const std::string& text, TInputScript& script, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    std::set<int> held;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string command;
        // Blank and comment-only lines are skipped after being counted, so the number in an error
        // is that of the line in the text.
        if (!(words >> command)) continue;

        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        if (command == "tick") {
            double ms = 0.0;
            if (!(words >> ms) || !(ms > 0.0)) return fail("tick needs a positive number of milliseconds");
            script.tickMilliseconds = ms;
            continue;
        }
        int count = 1;
        if (command == "frames") {
            std::string countText;
            if (!(words >> countText) || !ParseInt(countText, count) || count < 1) {
                return fail("frames needs a positive count");
            }
        } else if (command != "frame") {
            return fail("unknown command \"" + command + "\"");
        }
        TScriptFrame frame;
        std::string token;
        while (words >> token) {
            if (!ApplyToken(token, frame)) return fail("bad token \"" + token + "\"");
        }
        // No keyboard lets go of a key it does not hold; the game's input
        // would read such a key as held after a resync.
        for (const int key : frame.keysDown) held.insert(key);
        // Presses of the same frame are already in the set, so "+30 -30" on one line passes, while
        // a second release of 30 fails.
        for (const int key : frame.keysUp) {
            if (held.erase(key) == 0) return fail("key " + std::to_string(key) + " is released but not held");
        }
        // For "frames 3 +30 mouse:5,0" this frame presses and moves once and two empty ones
        // follow; 30 stays down because nothing releases it.
        script.frames.push_back(frame);
        // The rest of a "frames" block holds what the first frame set up.
        for (int i = 1; i < count; ++i) script.frames.push_back(TScriptFrame{});
    }
    return true;
}
