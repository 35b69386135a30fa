/*
 * Turns the input service's timestamped records into one state per physics tick. The reader keeps
 * a single tick state between calls: Sync sets it to the moment before the latest poll, then Take
 * calls with rising times move records from the timeline's front into it. Held keys and buttons
 * carry over from tick to tick, while presses and movement start afresh.
 */
#include "input/tick_input.h"

bool TTickInput::MouseButtonPressed(int button) const {
    if (button < 0 || button > 3) return false;
    return clicked_[button];
}

void TTickInputReader::Sync(TInput& input) {
    // What is held comes from before the latest poll; that poll's records
    // are played from here on.
    std::deque<TInputRecord>& timeline = input.Timeline();
    auto latest = timeline.begin();
    while (latest != timeline.end() && latest->poll != input.PollCount()) ++latest;
    // If no record carries the latest poll's number, the whole timeline goes.
    timeline.erase(timeline.begin(), latest);
    tick_ = TTickInput{};
    tick_.held_ = input.keyDown;
    for (int i = 0; i < 4; ++i) tick_.mouse_.buttons[i] = input.currentMouse.buttons[i] & 0x80;
    // Walking backwards lets a key's earliest record decide. For a tap, undoing the up writes 1,
    // then undoing the down writes 0, the state before the poll.
    for (auto record = timeline.rbegin(); record != timeline.rend(); ++record) {
        // Undo the latest poll's changes: they happen again when played.
        if (record->kind == TInputRecord::kKey) tick_.held_[TTickInput::Index(record->code)] = record->down ? 0 : 1;
        if (record->kind == TInputRecord::kButton && record->code >= 0 && record->code < 4) {
            tick_.mouse_.buttons[record->code] = record->down ? 0x00 : 0x80;
        }
    }
}

const TTickInput& TTickInputReader::Take(TInput& input, uint32_t before) {
    tick_.pressed_.reset();
    for (bool& clicked : tick_.clicked_) clicked = false;
    tick_.mouse_.x = 0;
    tick_.mouse_.y = 0;
    tick_.mouse_.z = 0;
    std::deque<TInputRecord>& timeline = input.Timeline();
    // Stops at the first record not before the limit, so the timeline must be in time order.
    while (!timeline.empty() && timeline.front().time < before) {
        const TInputRecord& record = timeline.front();
        switch (record.kind) {
            case TInputRecord::kKey: {
                const uint32_t index = TTickInput::Index(record.code);
                tick_.held_[index] = record.down ? 1 : 0;
                // Kept apart from the held state, so a tap that starts and ends inside one tick
                // still counts.
                if (record.down) tick_.pressed_.set(index);
                break;
            }
            case TInputRecord::kButton:
                if (record.code >= 0 && record.code < 4) {
                    tick_.mouse_.buttons[record.code] = record.down ? 0x80 : 0x00;
                    if (record.down) tick_.clicked_[record.code] = true;
                }
                break;
            case TInputRecord::kMotion:
                tick_.mouse_.x += record.dx;
                tick_.mouse_.y += record.dy;
                break;
        }
        timeline.pop_front();
    }
    return tick_;
}

TMouseState TTickInputReader::PendingMotion(const TInput& input) {
    TMouseState motion;
    // Removes nothing, so a later Take still counts this movement.
    for (const TInputRecord& record : input.Timeline()) {
        if (record.kind != TInputRecord::kMotion) continue;
        motion.x += record.dx;
        motion.y += record.dy;
    }
    return motion;
}
