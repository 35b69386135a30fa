#include "program/game_app.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "audio/sound.h"
#include "gfx/gl_extensions.h"
#include "gfx/screenshot.h"
#include "gfx/texture_loader.h"
#include "gfx/texture_manager.h"
#include "guide/level_hints.h"
#include "hud/hud_extras.h"
#include "hud/run_feedback.h"
#include "input/input.h"
#include "input/key_check.h"
#include "menu/menu.h"
#include "platform/gl_window.h"
#include "platform/sdl_audio_device.h"
#include "platform/sdl_event_pump.h"
#include "platform/sdl_gl_proc_loader.h"
#include "platform/sdl_input_devices.h"
#include "platform/sdl_message_box.h"
#include "platform/sdl_pads.h"
#include "platform/window_renderer.h"
#include "progress/level_progress.h"
#include "program/main_loop.h"
#include "shell/clock_source.h"
#include "shell/controls.h"
#include "shell/paths.h"
#include "shell/player_folders.h"
#include "shell/settings.h"
#include "sim/game.h"
#include "records/record_keeper.h"
#include "online/board_link.h"
#include "net/system_transport.h"
#include "replay/replay_viewer.h"

namespace {
// What of the settings the game will not take as written, in one message:
// numbers no run can be played with, keys no keyboard has, one key for two
// actions, pad buttons no pad has. Empty when there is nothing to say.
std::string SettingsWarnings(const TSettingsFile& settings) {
    std::string text = DescribeRefusedSettings(RefusedSettings(settings.Path()));
    TKeySettings keys = settings.Keys();
    std::vector<std::string> keyProblems = CheckKeys(keys);
    ReadPadSettings(settings.Path(), &keyProblems);
    if (!keyProblems.empty()) {
        text += std::string(text.empty() ? "" : "\n\n") + "Some keys in \"settings.ini\" need a look:";
        for (const std::string& problem : keyProblems) text += "\n" + problem;
    }
    return text;
}
}  // namespace

int RunGame(const TGameRunOptions& options) {
    // The game's data is found beside the program, whatever directory it was
    // started from; the player's files are where paths.h says.
    std::string folderProblems;
    if (std::string problem; !EnterDataFolder(problem)) {
        folderProblems = "The game's data cannot be opened (" + problem + ").";
    }
    if (const std::string problems = PreparePlayerFolders(); !problems.empty()) {
        folderProblems += (folderProblems.empty() ? "" : "\n") + problems;
    }
    // Read afresh at each question: a change made with the settings tool
    // counts from the next new game or level.
    const TSettingsFile settings(SettingsPath());
    TSdlMessageBox messages;
    TGLWindow window(messages, ReadVideoSettings(settings.Path()));
    TInput input;
    TSound sound;
    TEventQueue events;
    // The texture caches outlive the game world and the menus, which empty
    // them once more when they are destroyed.
    TTextureManager levelTextures(messages);
    TTextureManager menuTextures(messages);
    TMenu menu;
    TSystemClock clock;
    TGame game(clock);
    TRecordKeeper records(RecordsFolder(), ShippedPlayRules());

    // The failure has been shown (or, without a display, written as one line).
    if (!window.Create()) return 1;

    if (!folderProblems.empty()) {
        // The game plays on; what is not kept is said when it is not.
        std::fprintf(stderr, "vanto: %s\n", folderProblems.c_str());
        messages.Show(folderProblems + "\n\nThe game plays on, but keeps nothing it cannot write.", "Vanto",
                      TMessageButtons::Ok, TMessageIcon::Exclamation);
    }
    // A settings file that is there but cannot be read leaves the game on its
    // own defaults: the player should know why nothing they set counts.
    if (const std::string problem = SettingsProblem(settings.Path()); !problem.empty()) {
        messages.Show("\"settings.ini\" cannot be read: " + problem + ". The game runs on its own defaults.", "Vanto",
                      TMessageButtons::Ok, TMessageIcon::Exclamation);
    } else if (const std::string warnings = SettingsWarnings(settings); !warnings.empty()) {
        std::fprintf(stderr, "vanto: %s\n", warnings.c_str());
        messages.Show(warnings, "Vanto", TMessageButtons::Ok, TMessageIcon::Exclamation);
    }

    TSdlKeyboard keyboard(window.SdlWindow(), &clock);
    TSdlMouse mouse(window.SdlWindow(), &clock);
    // Pads come as the keys and mouse they stand for (input/pad_translator.h).
    TSdlPads pads(keyboard, mouse);
    std::string padReport;
    pads.Init(PadMappingsPath(), padReport);
    if (!padReport.empty()) std::fprintf(stderr, "vanto: %s\n", padReport.c_str());
    TSdlEventPump pump(&keyboard, &mouse, &pads);
    input.Init(&keyboard, &mouse, &messages);  // without devices the game runs without keys
    const TPadSettings padSettings = ReadPadSettings(settings.Path());
    pads.Configure(settings.Keys(), padSettings, TGame::CursorRange());

    TGLExtensions extensions;
    TSdlGLProcLoader procLoader;
    extensions.Detect(procLoader);
    window.SetupAnisotropy(extensions.hasAnisotropic);
    window.multitexture = extensions.hasMultitexture;

    const uint8_t levelCompression = LevelTextureFlags(extensions, window.texcomp);
    const uint8_t menuCompression = MenuTextureFlags(extensions, window.texcomp);
    const auto maxSize = static_cast<uint32_t>(extensions.maxTextureSize);

    levelTextures.Init(levelCompression, extensions.hasGenerateMipmap, maxSize);
    const TTextureLoader uploader(levelCompression, extensions.hasGenerateMipmap, maxSize);
    window.SetTextureLoader(
        [&uploader](const std::string& name, TTextureHandle& texture) { return uploader.Upload(name, texture); });
    window.SetScreenshotWriter([&window](int width, int height) {
        std::string problem;
        const std::string file = TakeScreenshot(width, height, ImageFileType::Png, &problem, ScreenshotFolder());
        const std::string notice =
            file.empty() ? "Screenshot not saved: " + problem : "Screenshot saved: " + DisplayPath(file);
        std::fprintf(stderr, "vanto: %s\n", notice.c_str());
        window.ShowNotice(notice);
    });

    TWindowRenderer renderer(window);
    TGameLinks links;
    links.input = &input;
    links.sound = &sound;
    links.events = &events;
    links.window = &window;
    links.renderer = &renderer;
    links.levelTextures = &levelTextures;
    links.settings = &settings;
    game.SetLinks(links);

    // What is built on the world, in the order it hears of a frame and
    // draws over it: the records and their ghost, the player aids, the HUD's
    // extra lines (and, below, how far the player has come).
    TRunFeedback feedback(&records);
    THudExtras hudExtras(&records);
    game.SetRecorder(&records.Recorder());
    game.AddObserver(&records);
    game.AddObserver(&feedback);
    game.AddObserver(&hudExtras);
    // The board of the world's times, when [Online] names one: new records
    // go to it and their rank comes back over the next level.
    TBoardLink board(records, feedback, (std::filesystem::path(ConfigFolder()) / TBoardTokens::kFileName).string(),
                     (std::filesystem::path(RecordsFolder()) / TSentRecords::kFileName).string(), MakeSystemHttpTransport);
    game.AddObserver(&board);

    // The records screen plays replays through the game's own drawing, the
    // player aids and the HUD over them as over a game.
    TRunFeedback viewerFeedback;
    THudExtras viewerHud;
    TReplayViewer viewer(clock, TReplayViewer::TLinks{&window, &renderer, &levelTextures, {&viewerFeedback, &viewerHud}});
    records.Configure(settings.Records());
    board.Configure(settings.Online());
    menu.SetRecords(&records, &viewer);
    menu.SetBoard(&board);

    // How far the player has come, for "Continue" and the level choice:
    // every level loaded to be played is reached, every end zone finishes it.
    const TMenuSettings menuSettings = ReadMenuSettings(settings.Path());
    TLevelProgress progress(RecordsFolder());
    // A file that cannot be read or saved is told once, not at every level.
    bool progressFailureTold = false;
    const auto tellProgressFailure = [&]() {
        if (progress.Problem().empty() || progressFailureTold) return;
        progressFailureTold = true;
        const std::string notice = "How far you have come cannot be kept in " + progress.FilePath() + ": " +
                                   progress.Problem();
        std::fprintf(stderr, "vanto: %s\n", notice.c_str());
        window.ShowNotice(notice);
    };
    TWorldCallbacks progressKeeper;
    if (menuSettings.levelSelect) {
        progress.Load();
        tellProgressFailure();
        progressKeeper.onLevelEntered = [&](const std::string& level) {
            progress.Reached(level);
            tellProgressFailure();
        };
        progressKeeper.onFinish = [&](const TRunResult&) {
            progress.Finished(game.LevelPath());
            tellProgressFailure();
        };
        game.AddObserver(&progressKeeper);
    }
    menu.Configure(menuSettings, &progress);
    menu.SetControls(&pads, settings.Path(), settings.Keys(), padSettings);

    menuTextures.Init(menuCompression, extensions.hasGenerateMipmap, maxSize);
    menu.Init(&window, &input, &events, &menuTextures);


    TLoopServices services;
    services.windowEvents = &pump;
    services.frame = &window;
    services.input = &input;
    services.sound = &sound;
    services.game = &game;
    services.menu = &menu;
    services.messages = &messages;
    services.viewer = &viewer;
    services.pads = &pads;
    TLevelHints hints(renderer, window, menuSettings.levelSelect ? &progress : nullptr);
    hints.Load();
    services.hints = &hints;
    TMainLoop loop(services);
    // The menu's first frame comes before anything it does not show: the
    // sound starts once the player can see the game.
    bool running = true;
    while (running && loop.framesPresented == 0) running = loop.Pass();
    const auto enough = [&] { return options.framesToDraw > 0 && loop.framesPresented >= options.framesToDraw; };
    if (running && !enough()) {
        sound.Init(std::make_unique<TSdlAudioDevice>(), settings.Path());  // silent without an audio device
        sound.LoadEffects(kEffectsListPath);
        sound.LoadMusicList(MusicListPath());
        if (options.framesToDraw > 0) {
            while (!enough() && loop.Pass()) {
            }
        } else {
            loop.Run();
        }
    }
    sound.Shutdown();
    // Textures go while their GL context is still current.
    game.UnloadLevel();
    levelTextures.Clear();
    menuTextures.Clear();
    window.Kill();
    return 0;
}
