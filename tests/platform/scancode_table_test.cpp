/*
 * Checks DirectInputScanCode, which turns an SDL scancode into a DirectInput key code, from
 * several sides. A fixed list pins the exact code of chosen keys. The other tests sweep key ranges
 * or the whole scancode space for properties a list cannot show: distinct codes, values that fit a
 * byte, zero for keys without a code, and acceptance by IsKnownKey. The tests share nothing but
 * the constant list, so their order does not matter.
 */
#include "platform/sdl_scancodes.h"

#include "input/key_names.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {
struct TKeyCase {
    SDL_Scancode sdl;
    int dik;
};

// Published DirectInput codes of the keys the game and its settings name.
const TKeyCase kKeyCases[] = {
    {SDL_SCANCODE_ESCAPE, 1},      {SDL_SCANCODE_1, 2},         {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_BACKSPACE, 14},  {SDL_SCANCODE_TAB, 15},      {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},          {SDL_SCANCODE_P, 25},        {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},      {SDL_SCANCODE_A, 30},        {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},          {SDL_SCANCODE_H, 35},        {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_GRAVE, 41},      {SDL_SCANCODE_LSHIFT, 42},   {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_M, 50},          {SDL_SCANCODE_SLASH, 53},    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},   {SDL_SCANCODE_F1, 59},       {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},         {SDL_SCANCODE_F7, 65},       {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F10, 68},        {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},       {SDL_SCANCODE_KP_8, 72},     {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},   {SDL_SCANCODE_KP_4, 75},     {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},       {SDL_SCANCODE_KP_PLUS, 78},  {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},       {SDL_SCANCODE_KP_3, 81},     {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},  {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},        {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},     {SDL_SCANCODE_HOME, 199},    {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201},    {SDL_SCANCODE_LEFT, 203},    {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},       {SDL_SCANCODE_DOWN, 208},    {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210},    {SDL_SCANCODE_DELETE, 211},  {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},      {SDL_SCANCODE_APPLICATION, 221},
};
}  // namespace

TEST(ScanCodeTable, KeysGetTheirDirectInputCodes) {
    for (const TKeyCase& key : kKeyCases) {
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run names each
        // wrong key.
        EXPECT_EQ(DirectInputScanCode(key.sdl), key.dik) << SDL_GetScancodeName(key.sdl);
    }
}

TEST(ScanCodeTable, LettersDigitsAndFunctionKeysAreAllDistinct) {
    std::set<int> codes;
    int keys = 0;
    const auto add = [&](SDL_Scancode first, SDL_Scancode last) {
        // The loop runs over int because an enum has no ++, and it relies on SDL numbering the
        // keys of a range without gaps. keys counts the scancodes visited, codes keeps only the
        // different results.
        for (int s = first; s <= last; ++s, ++keys) {
            const int code = DirectInputScanCode(static_cast<SDL_Scancode>(s));
            EXPECT_NE(code, 0) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
            codes.insert(code);
        }
    };
    add(SDL_SCANCODE_A, SDL_SCANCODE_Z);
    // SDL orders the digits 1 to 9 and then 0, so 1 is the first and 0 the last of the range; the
    // keypad digits below follow the same order.
    add(SDL_SCANCODE_1, SDL_SCANCODE_0);
    add(SDL_SCANCODE_F1, SDL_SCANCODE_F12);
    add(SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_0);
    // A shared code leaves the set smaller than the count. 26 letters, 10 digits, 12 function keys
    // and 10 keypad digits must give 58 different codes.
    EXPECT_EQ(static_cast<int>(codes.size()), keys);
}

// Only keys that are one key to DirectInput may share a code: a typo in the
// table would make two keys indistinguishable.
TEST(ScanCodeTable, NoTwoKeysShareACodeUnlessDirectInputJoinsThem) {
    // These groups hold SDL scancodes, not DirectInput codes.
    const std::set<std::set<int>> joined = {
        {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH},
        {SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_SYSREQ},
        {SDL_SCANCODE_MUTE, SDL_SCANCODE_AUDIOMUTE},
    };
    std::map<int, std::set<int>> keysByCode;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const int code = DirectInputScanCode(static_cast<SDL_Scancode>(s));
        EXPECT_GE(code, 0);
        EXPECT_LE(code, 255);
        // Zero means that a key has no code, and many keys have none, so they must not be counted
        // as sharing one.
        if (code != 0) keysByCode[code].insert(s);
    }
    for (const auto& [code, keys] : keysByCode) {
        if (keys.size() > 1) {
            // The whole group is looked up, so a third key landing on the code of a listed pair
            // fails too.
            EXPECT_TRUE(joined.count(keys)) << "code " << code << " shared";
        }
    }
}

TEST(ScanCodeTable, KeysWithoutADirectInputCodeGiveZero) {
    for (SDL_Scancode s : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F20, SDL_SCANCODE_LANG1, SDL_SCANCODE_MODE}) {
        EXPECT_EQ(DirectInputScanCode(s), 0) << SDL_GetScancodeName(s);
    }
    // SDL_NUM_SCANCODES is one past the last valid scancode, so this covers the upper bound of the
    // lookup.
    EXPECT_EQ(DirectInputScanCode(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), 0);
}

// Every code a key is turned into is one the settings' key check knows (and
// names): no key a player can press is refused as "no key of a keyboard".
TEST(ScanCodeTable, EveryCodeAKeyGivesIsAKnownKey) {
    for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
        const int code = DirectInputScanCode(static_cast<SDL_Scancode>(sdl));
        if (code == 0) continue;
        EXPECT_TRUE(IsKnownKey(code)) << SDL_GetScancodeName(static_cast<SDL_Scancode>(sdl)) << " gives " << code;
    }
}
