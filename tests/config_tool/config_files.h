// Files the settings tool's tests open: the same on every platform's dialog.
#pragma once

namespace config_files {

// Every key the tool edits, away from its defaults, among keys it never
// writes.
inline constexpr char kEveryKeyChanged[] =
    "[Video]\r\nwidth=640\r\nheight=480\r\naniso_filter=2\r\nbpp=32\r\nfullscreen=1\r\ntexcomp=1\r\nshow_fps=0\r\n"
    "fps_limit=1\r\nvsync=0\r\nvbo=0\r\ns_mipmap=1\r\n[Sound]\r\nmusic=0\r\neffects=1\r\nmusic_vol=30\r\n"
    "effect_vol=90\r\nrandom=1\r\n[Keys]\r\nreset=87\r\n";

inline constexpr char kThreeLevels[] =
    "#EXTM3U\r\n#EXTINF:0,one.DME\r\nLevels/one.DME\r\n#EXTINF:0,two.DME\r\nLevels/two.DME\r\n"
    "#EXTINF:0,three.DME\r\nLevels/three.DME\r\n";

// Bindings away from the game's own, and the lines the Controls button
// then shows.
inline constexpr char kBindingsChanged[] = "[Keys]\r\nleft=44\r\n[Pad]\r\npads=1\r\nshoot=a\r\nghost=none\r\n";
inline constexpr const char* kBindingsShown[] = {
    "Shoot the hook: Left button, pad A\n", "Let go: Right button, pad LT\n", "Swing left: Z, pad D-pad left\n",
    "In-game menu: Escape, pad Start\n",    "Ghost on or off: G, pad -\n",     "Game pads are on.\n",
};

}  // namespace config_files
