// Message boxes: a fixed English text, a caption, the buttons and the answer.
// The platform shows real ones; tests and the headless driver record them.
#pragma once

#include <string>
#include <vector>

enum class TMessageButtons { Ok, YesNo };
enum class TMessageIcon { None, Information, Exclamation, Error, Question };
enum class TMessageAnswer { Ok, Yes, No };

// `text` with a line break put for a space wherever a line would grow longer
// than `columns` characters, so that a box stays a sensible width; a word
// longer than a line stays whole, and the text's own line breaks stay.
std::string WrapMessageText(const std::string& text, size_t columns = 64);

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // Blocks until the user answers. With Ok buttons the answer is Ok.
    virtual TMessageAnswer Show(const std::string& text, const std::string& caption, TMessageButtons buttons,
                                TMessageIcon icon) = 0;
};

// Records every message and answers from a preset list (then `fallback`).
class TRecordingMessageBox final : public IMessageBox {
public:
    struct TShown {
        std::string text;
        std::string caption;
        TMessageButtons buttons;
        TMessageIcon icon;
    };

    TMessageAnswer Show(const std::string& text, const std::string& caption, TMessageButtons buttons,
                        TMessageIcon icon) override {
        shown.push_back({text, caption, buttons, icon});
        if (buttons == TMessageButtons::Ok) return TMessageAnswer::Ok;
        if (nextAnswer < answers.size()) return answers[nextAnswer++];
        return fallback;
    }

    std::vector<TShown> shown;
    std::vector<TMessageAnswer> answers;
    size_t nextAnswer = 0;
    TMessageAnswer fallback = TMessageAnswer::No;
};
