// vanto_levelc: compiles a level drawn in Tiled (.tmj) into a level file.
//
//   vanto_levelc [--textures DIR] [--zone-sounds LIST] MAP.tmj OUTPUT.DME
//
// With --textures, every texture the level names must exist in DIR (the
// game directory's Textures/); with --zone-sounds, every SOUND zone's number
// must name an entry of LIST (the game directory's effects/effects.m3u). Warnings go to stderr; a level that cannot be
// compiled exits 1 with a message naming the layer and the object, and
// leaves OUTPUT as it was.
#include <cstdio>
#include <string>
#include <vector>

#include "audio/playlist.h"
#include "shell/text_lines.h"
#include "tools/levelc/level_compiler.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: vanto_levelc [--textures DIR] [--zone-sounds LIST] MAP.tmj OUTPUT.DME\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    TCompileOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--textures" && i + 1 < argc) {
            options.texturesDir = argv[++i];
        } else if (arg == "--zone-sounds" && i + 1 < argc) {
            TPlaylist sounds;
            std::string problem;
            const std::string list = argv[++i];
            TPlaylistReport report;
            if (!sounds.Read(list, &report)) {
                std::fprintf(stderr, "vanto_levelc: cannot read %s: %s\n", list.c_str(), report.problem.c_str());
                return 2;
            }
            options.zoneSoundCount = static_cast<int>(sounds.Count());
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return Usage();

    std::string error;
    std::vector<std::string> warnings;
    const bool compiled = CompileLevelFile(files[0], files[1], options, error, warnings);
    for (const std::string& warning : warnings) {
        std::fprintf(stderr, "vanto_levelc: warning: %s\n", Printable(warning).c_str());
    }
    if (!compiled) {
        std::fprintf(stderr, "vanto_levelc: %s\n", Printable(error).c_str());
        return 1;
    }
    return 0;
}
