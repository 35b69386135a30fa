// Level files ("DME"): the scene reader, then the game on every file the
// reader accepts. A level the reader lets through must not crash or hang
// the game world either: it is loaded as the only level of a new game and
// played for a few frames of input.
#include <cstdint>
#include <filesystem>

#include "fuzz/fuzz_workspace.h"
#include "shell/paths.h"
#include "level/scene.h"
#include "headless/headless_game.h"

namespace {

// What every user of a loaded scene relies on.
void CheckLoadedScene(const TScene& scene) {
    for (const TSceneMaterial& material : scene.materials) {
        for (int slot = 0; slot < kMapSlotCount; ++slot) {
            FUZZ_CHECK(material.mapSlot[slot] == kNoMap || material.mapSlot[slot] < material.maps.size());
        }
    }
    for (const THelperRecord& helper : scene.helpers) {
        FUZZ_CHECK(helper.shape != nullptr);
        FUZZ_CHECK(helper.kindCode == helper.shape->KindCode());
    }
    for (const TSceneShape& shape : scene.shapes) {
        for (const TSceneSpline& spline : shape.splines) FUZZ_CHECK(spline.points.size() <= kSceneMaxCount);
    }
    for (const TSceneMesh& mesh : scene.meshes) {
        FUZZ_CHECK(mesh.materialIndex < scene.materials.size());
        FUZZ_CHECK(mesh.positions.size() % 3 == 0);
        FUZZ_CHECK(mesh.normals.size() == mesh.positions.size());
        for (const TSceneUVSet& uvSet : mesh.uvSets) FUZZ_CHECK(uvSet.coords.size() == mesh.positions.size());
        for (const TSceneTexMap& map : scene.materials[mesh.materialIndex].maps) {
            FUZZ_CHECK(map.uvSet < mesh.uvSets.size());
        }
    }
    for (const TTransparentMesh& entry : scene.transparentOrder) {
        FUZZ_CHECK(entry.meshIndex >= 0 && static_cast<size_t>(entry.meshIndex) < scene.meshes.size());
        FUZZ_CHECK(scene.meshes[static_cast<size_t>(entry.meshIndex)].transparent);
    }
}

// A few frames of a player: start the run, shoot at the aim point, swing,
// reel in and out, let go, restart.
std::vector<TScriptFrame> PlayerFrames() {
    constexpr int kEnter = 28, kLeft = 30, kRight = 32, kUp = 17, kDown = 31, kReset = 88;
    std::vector<TScriptFrame> frames(12);
    frames[0].taps = {kEnter};
    frames[1].mouseX = 40;
    frames[1].mouseY = -120;
    frames[1].buttons[0] = 2;
    frames[2].keysDown = {kLeft, kUp};
    frames[5].keysUp = {kLeft, kUp};
    frames[5].keysDown = {kRight, kDown};
    frames[7].keysUp = {kRight, kDown};
    frames[8].buttons[1] = 2;
    frames[10].taps = {kReset};
    frames[11].taps = {kEnter};
    return frames;
}

struct TSceneWorkspace {
    TSceneWorkspace() {
        // The game reads its files relative to the current directory; no
        // settings file, so every value is the game's default.
        workspace.Write("Levels/levels.m3u", "#EXTM3U\r\n#EXTINF:0,fuzz.DME\r\nLevels/fuzz.DME\r\n");
        std::filesystem::current_path(workspace.Path());
    }
    TTempDir workspace;
    const std::vector<TScriptFrame> frames = PlayerFrames();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TSceneWorkspace setup;
    const std::string path = WriteInput(setup.workspace, "Levels/fuzz.DME", data, size);

    TScene scene;
    const int32_t result = scene.Load(path);
    FUZZ_CHECK(result >= kSceneLoaded && result <= kSceneInconsistent);
    if (result != kSceneLoaded) return 0;
    CheckLoadedScene(scene);

    THeadlessGame game{TSettingsFile(SettingsPath())};
    try {
        game.NewGame();
        for (const TScriptFrame& frame : setup.frames) {
            game.Frame(frame);
            game.Game().Draw(false);
        }
    } catch (const TLevelLoadError&) {
        // The message the player sees; not a fault.
    }
    return 0;
}
