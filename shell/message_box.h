// Message boxes: a fixed English text, a caption, the buttons and the answer.
// The platform shows real ones; tests and the headless driver record them.
#pragma once

#include <string>
#include <vector>

enum class TMessageButtons { Ok, YesNo };
enum class TMessageIcon { None, Information, Exclamation, Error, Question };
enum class TMessageAnswer { Ok, Yes, No };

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
