// The level compiler's input: Tiled maps (.tmj). The map reader, then the
// compiler on every map the reader accepts, then the game's scene reader on
// the level file the compiler stores. Bad maps must end in a TLevelError
// that names the problem: any other exception would reach the user as
// "cannot compile the level" without saying why.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_workspace.h"
#include "level/scene.h"
#include "level/scene_writer.h"
#include "tools/levelc/level_compiler.h"
#include "tools/levelc/tiled_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TTempDir workspace;
    const std::string text(reinterpret_cast<const char*>(data), size);

    TCompiledLevel level;
    try {
        level = CompileLevel(ParseTiledMap(text), TCompileOptions{});
    } catch (const TLevelError&) {
        return 0;
    }

    std::string bytes;
    if (!EncodeScene(level.scene, bytes)) return 0;  // refused with a message by the tool
    const std::string path = workspace.Write("level.DME", bytes);
    TScene check;
    FUZZ_CHECK(check.Load(path) == kSceneLoaded);
    FUZZ_CHECK(check.shapes.size() == level.scene.shapes.size());
    FUZZ_CHECK(check.meshes.size() == level.scene.meshes.size());
    FUZZ_CHECK(check.helpers.size() == level.scene.helpers.size());
    return 0;
}
