// The Debian package as Debian's own tools see it: lintian finds no error,
// the desktop entries and the AppStream data validate, the dependencies are
// the shared-library data's, and the tree is the standard one (the data
// without a settings.ini, so that an installed game keeps the player's files
// in the player's folders).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "menu/menu.h"
#include "tests/support/package_file.h"
#include "tests/support/run_program.h"

namespace {

struct TPackage : ::testing::Test {
    void SetUp() override {
        package = PackageIn(VANTO_PACKAGE_DIR);
        if (package.empty()) GTEST_SKIP() << "no package in " << VANTO_PACKAGE_DIR << " (tools/make-package.sh)";
    }
    std::string package;
};

// A command line of words, each quoted for the shell.
TProgramRun RunWords(std::initializer_list<std::string> words) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "'" : " '") + word + "'";
    return RunProgram(line);
}

bool Installed(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace

TEST_F(TPackage, LintianFindsNoError) {
    if (!Installed("lintian")) GTEST_SKIP() << "lintian is not installed";
    const TProgramRun run = RunWords({"lintian", "--fail-on", "error", "--tag-display-limit", "0", package});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("E: "), std::string::npos) << run.output;
}

TEST_F(TPackage, TheDesktopEntriesAndTheAppStreamDataValidate) {
    const std::string source = VANTO_PACKAGING_SOURCE_DIR;
    if (Installed("desktop-file-validate")) {
        for (const char* entry : {"org.vanto.Vanto.desktop", "org.vanto.VantoConfig.desktop"}) {
            const TProgramRun run = RunWords({"desktop-file-validate", source + "/" + entry});
            EXPECT_EQ(run.exitCode, 0) << entry << ": " << run.output;
            EXPECT_TRUE(run.output.empty()) << entry << ": " << run.output;
        }
    }
    if (Installed("appstreamcli")) {
        const TProgramRun run =
            RunWords({"appstreamcli", "validate", "--no-net", source + "/org.vanto.Vanto.metainfo.xml"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }
}

TEST_F(TPackage, TheTreeIsTheStandardOneAndTheDependenciesComeFromTheLibraries) {
    const TProgramRun files = RunWords({"dpkg-deb", "--contents", package});
    ASSERT_EQ(files.exitCode, 0) << files.output;
    for (const char* path :
         {"./usr/games/vanto", "./usr/games/vanto_config", "./usr/share/vanto/Levels/levels.m3u",
          "./usr/share/vanto/Levels/01_first_swing.DME", "./usr/share/vanto/Textures/", "./usr/share/vanto/Music/",
          "./usr/share/applications/org.vanto.Vanto.desktop", "./usr/share/applications/org.vanto.VantoConfig.desktop",
          "./usr/share/metainfo/org.vanto.Vanto.metainfo.xml", "./usr/share/icons/hicolor/256x256/apps/org.vanto.Vanto.png",
          "./usr/share/icons/hicolor/48x48/apps/org.vanto.VantoConfig.png", "./usr/share/doc/vanto/copyright",
          "./usr/share/doc/vanto/changelog.gz"}) {
        EXPECT_NE(files.output.find(std::string(path) + (path[std::strlen(path) - 1] == '/' ? "" : "\n")),
                  std::string::npos)
            << path << " is missing:\n"
            << files.output;
    }
    // Installed, the player's files are the player's: no settings file in the data.
    EXPECT_EQ(files.output.find("share/vanto/settings.ini"), std::string::npos) << files.output;
    EXPECT_EQ(files.output.find("Records"), std::string::npos) << files.output;

    const TProgramRun depends = RunWords({"dpkg-deb", "--field", package, "Depends"});
    ASSERT_EQ(depends.exitCode, 0) << depends.output;
    for (const char* library : {"libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libfreetype6", "libqt6widgets6", "libc6"}) {
        EXPECT_NE(depends.output.find(library), std::string::npos) << library << " in " << depends.output;
    }
}

// One version number everywhere: the package's is the main menu's.
TEST_F(TPackage, CarriesTheVersionTheMenuShows) {
    const TProgramRun version = RunWords({"dpkg-deb", "--field", package, "Version"});
    ASSERT_EQ(version.exitCode, 0) << version.output;
    EXPECT_EQ(version.output, std::string(VANTO_VERSION_TEXT) + "\n");
    const std::string menu = TMenu::kVersionText;
    EXPECT_EQ(menu.substr(menu.size() - std::strlen(VANTO_VERSION_TEXT)), VANTO_VERSION_TEXT) << menu;
}
