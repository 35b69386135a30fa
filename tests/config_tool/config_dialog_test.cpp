// Drives the real dialog on Qt's offscreen platform: controls are found by
// name and clicked as a user would.
#include "config_tool/config_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "config_tool/about_box.h"
#include "config_tool/dialog_services.h"
#include "tests/config_tool/config_files.h"
#include "tests/support/temp_dir.h"

namespace {

// Answers file choices from a script instead of opening a file dialog.
class TScriptedFileChooser final : public IFileChooser {
public:
    // Keeps what it was asked for and hands out the answers in order. With none left it gives an
    // empty string, which is also what Qt's file dialog gives when the user cancels.
    QString ChooseFile(QWidget*, const QString& caption, const QString& filter) override {
        captions.push_back(caption);
        filters.push_back(filter);
        if (answers.empty()) return {};
        const QString answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<QString> answers;
    QStringList captions;
    QStringList filters;
};

using config_files::kThreeLevels;
// Written just as the tool saves a playlist, line ends included, so that a test can compare the
// saved file byte for byte.
const char kThreeTracks[] =
    "#EXTM3U\r\n#EXTINF:8,t1\r\n/music/t1.ogg\r\n#EXTINF:8,t2\r\n/music/t2.ogg\r\n#EXTINF:8,t3\r\n/music/t3.mp3\r\n";

// Qt allows one application object at a time, so the suite shares one, while each test has its own
// folder, model and dialog. A test writes its lists into dir_, calls Open, works the controls and
// then reads the files back.
class ConfigDialogTest : public testing::Test {
protected:
    // The application ends with the suite, before static destruction takes
    // away what Qt's own shutdown still needs.
    static void SetUpTestSuite() {
        // QApplication keeps a reference to argc and the argv pointer for as long as it lives, so
        // these must outlast SetUpTestSuite.
        static int argc = 1;
        static char name[] = "config_tool_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite() { application_.reset(); }

    // With empty settings no file is written at all, which is the case of a first start. Lists
    // must be in the folder before this call, because the model reads them here. A second call
    // loads the folder again and replaces the dialog.
    void Open(const std::string& settings) {
        if (!settings.empty()) dir_.Write("settings.ini", settings);
        model_.Load(dir_.Path().string());
        dialog_ = std::make_unique<TConfigDialog>(model_, chooser_, messages_);
        dialog_->show();
    }

    template <typename TWidget>
    TWidget* Find(const char* name) {
        // The type has to match as well as the name. EXPECT is used because ASSERT cannot stand in
        // a function that returns a value.
        auto* widget = dialog_->findChild<TWidget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Near the left edge: a check box stretched by its layout takes clicks
    // only on its box and its text, not in the middle of the widget.
    void Click(const char* name) {
        QAbstractButton* button = Find<QAbstractButton>(name);
        // Narrow buttons are clicked in the middle: one 12 pixels wide at 6, one 200 wide at 8.
        const QPoint at(std::min(8, button->width() / 2), button->height() / 2);
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
    }

    void ClickItem(const char* listName, int row) {
        QListWidget* list = Find<QListWidget>(listName);
        // The viewport, not the list itself, takes the mouse events of the rows, and
        // visualItemRect gives its rectangle in the viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    static QStringList Texts(QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }

    TTempDir dir_;
    TConfigModel model_;
    TScriptedFileChooser chooser_;
    TRecordingMessageBox messages_;
    // Made from the model, the chooser and the messages above, and declared after them, so it is
    // destroyed while they still exist.
    std::unique_ptr<TConfigDialog> dialog_;

    static std::unique_ptr<QApplication> application_;
};

std::unique_ptr<QApplication> ConfigDialogTest::application_;

TEST_F(ConfigDialogTest, OpensWithTheToolDefaultsWithoutASettingsFile) {
    Open("");
    EXPECT_EQ(dialog_->windowTitle(), "V.A.N.T.O Config");
    EXPECT_FALSE(dialog_->windowIcon().isNull());
    EXPECT_TRUE(Find<QPushButton>("saveButton")->isDefault());
    EXPECT_EQ(Find<QComboBox>("resolution")->currentText(), "800x600");
    EXPECT_TRUE(Find<QRadioButton>("colour16")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("fullscreen")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("texcomp")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("showFps")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("vbo")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("music")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("effects")->isChecked());
    EXPECT_EQ(Find<QSlider>("musicVolume")->value(), 1);
    EXPECT_EQ(Find<QSlider>("effectVolume")->value(), 1);
    EXPECT_EQ(Find<QSlider>("anisoFilter")->value(), 0);
    EXPECT_EQ(Find<QListWidget>("levelList")->count(), 0);
}

TEST_F(ConfigDialogTest, ResolutionInTheListIsSelected) {
    Open("[Video]\r\nwidth=1024\r\nheight=768\r\n");
    EXPECT_EQ(Find<QComboBox>("resolution")->currentText(), "1024x768");
}

TEST_F(ConfigDialogTest, ResolutionNotInTheListSelectsNothingAndIsKept) {
    Open("[Video]\r\nwidth=1234\r\nheight=567\r\n");
    // An index of -1 means that no entry is selected. The save must then keep the size that was
    // loaded and not take one from the empty selection.
    EXPECT_EQ(Find<QComboBox>("resolution")->currentIndex(), -1);
    Click("saveButton");
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(dir_.Read("settings.ini").rfind("[Video]\r\nwidth=1234\r\nheight=567\r\n", 0), 0u);
}

TEST_F(ConfigDialogTest, AnisotropicFilterEightSitsAtTheFourthPositionAndSavesEight) {
    Open("[Video]\r\naniso_filter=8\r\n");
    // The slider holds a position and not the factor: position 3 stands for 8, which is 2 to the
    // power of 3, and position 4 for 16.
    EXPECT_EQ(Find<QSlider>("anisoFilter")->value(), 3);
    Click("saveButton");
    EXPECT_NE(dir_.Read("settings.ini").find("\r\naniso_filter=8\r\n"), std::string::npos);
}

TEST_F(ConfigDialogTest, UnusualColourDepthChecks32AndSaves32) {
    Open("[Video]\r\nbpp=24\r\n");
    // 24 is neither of the two choices. The dialog settles on 32 when it loads, and saving writes
    // what the button shows, so the 24 is gone afterwards.
    EXPECT_TRUE(Find<QRadioButton>("colour32")->isChecked());
    Click("saveButton");
    EXPECT_NE(dir_.Read("settings.ini").find("\r\nbpp=32\r\n"), std::string::npos);
}

TEST_F(ConfigDialogTest, ControlsChangeWhatIsSaved) {
    // Every click turns a default over, so the outcome depends on the defaults: full screen was
    // off and becomes 1, the frame counter was on and becomes 0.
    Open("");
    QComboBox* resolution = Find<QComboBox>("resolution");
    resolution->setCurrentIndex(resolution->findText("1600x1200"));
    Click("colour32");
    Click("fullscreen");
    Click("showFps");
    Click("fpsLimit");
    Click("vsync");
    Find<QSlider>("anisoFilter")->setValue(4);
    Find<QSlider>("musicVolume")->setValue(80);
    Click("effects");
    Click("saveButton");
    // The whole file is compared, so the settings no control touched are checked too: texcomp,
    // vbo, music and effect_vol keep their defaults. The anisotropic filter at position 4 is saved
    // as 16.
    EXPECT_EQ(dir_.Read("settings.ini"),
              "[Video]\r\nwidth=1600\r\nheight=1200\r\naniso_filter=16\r\nbpp=32\r\nfullscreen=1\r\ntexcomp=0\r\n"
              "show_fps=0\r\nfps_limit=1\r\nvsync=0\r\nvbo=1\r\n[Sound]\r\nmusic=1\r\neffects=0\r\nmusic_vol=80\r\n"
              "effect_vol=1\r\n");
}

TEST_F(ConfigDialogTest, ALevelChosenElsewhereIsStoredInTheLevelsFolder) {
    dir_.Write("Levels/levels.m3u", kThreeLevels);
    Open("");
    // The level lies outside the Levels folder, and the test creates no such file: what is checked
    // is the entry made from the path.
    chooser_.answers.push_back(QString::fromStdString((dir_.Path() / "my maps" / "Bonus.DME").string()));
    Click("addLevel");
    EXPECT_EQ(chooser_.captions, QStringList{"Level file choosing"});
    QListWidget* list = Find<QListWidget>("levelList");
    EXPECT_EQ(Texts(list), (QStringList{"one.DME", "two.DME", "three.DME", "Bonus.DME"}));
    // The new entry goes to the end of the list and becomes the selected one.
    EXPECT_EQ(list->currentRow(), 3);

    Click("saveButton");
    // The folder "my maps" is dropped and the entry points into Levels. The three entries before
    // it are written back unchanged.
    EXPECT_EQ(dir_.Read("Levels/levels.m3u"), std::string(kThreeLevels) + "#EXTINF:0,Bonus.DME\r\nLevels/Bonus.DME\r\n");
}

TEST_F(ConfigDialogTest, ATrackKeepsItsFullPath) {
    Open("");
    chooser_.answers.push_back("/home/me/Music/theme.mp3");
    Click("addTrack");
    EXPECT_EQ(chooser_.captions, QStringList{"Track file choosing"});
    Click("saveButton");
    // Unlike a level, a track is saved with the path as chosen; only its title is cut down to the
    // file name.
    EXPECT_EQ(dir_.Read("Music/playlist.m3u"), "#EXTM3U\r\n#EXTINF:8,theme.mp3\r\n/home/me/Music/theme.mp3\r\n");
}

TEST_F(ConfigDialogTest, CancellingTheChoiceSelectsTheLastEntry) {
    dir_.Write("Levels/levels.m3u", kThreeLevels);
    Open("");
    // The chooser has no answer queued, so this is a cancelled choice: no entry is added and no
    // message is shown, but the selection still moves to the last row.
    Click("addLevel");
    EXPECT_EQ(Find<QListWidget>("levelList")->count(), 3);
    EXPECT_EQ(Find<QListWidget>("levelList")->currentRow(), 2);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ConfigDialogTest, AFileWhosePathIsTooLongIsRefusedWithAMessage) {
    Open("");
    // The folder and the extension add 11 characters to a name that already has kMaxPath of them,
    // so the path is over the limit whole.
    chooser_.answers.push_back(QString("/music/") + QString(TPlaylistEntry::kMaxPath, 'x') + ".ogg");
    Click("addTrack");
    EXPECT_EQ(Find<QListWidget>("trackList")->count(), 0);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find("longer than 255 characters"), std::string::npos);
}

TEST_F(ConfigDialogTest, ArrowsMoveTheSelectedTrack) {
    dir_.Write("Music/playlist.m3u", kThreeTracks);
    Open("");
    QListWidget* list = Find<QListWidget>("trackList");
    // The middle track is the one to pick, since it can move both up and down.
    ClickItem("trackList", 1);
    ASSERT_EQ(list->currentRow(), 1);

    Click("trackUp");
    EXPECT_EQ(Texts(list), (QStringList{"t2", "t1", "t3"}));
    // The selection goes with the track and does not stay on the row, so that further clicks keep
    // moving the same one.
    EXPECT_EQ(list->currentItem()->text(), "t2");
    Click("trackDown");
    EXPECT_EQ(Texts(list), (QStringList{"t1", "t2", "t3"}));
    EXPECT_EQ(list->currentItem()->text(), "t2");

    // Moved once more, because up and down have cancelled out and the saved order would otherwise
    // be the one loaded.
    Click("trackUp");
    Click("saveButton");
    EXPECT_EQ(dir_.Read("Music/playlist.m3u"),
              "#EXTM3U\r\n#EXTINF:8,t2\r\n/music/t2.ogg\r\n#EXTINF:8,t1\r\n/music/t1.ogg\r\n#EXTINF:8,t3\r\n"
              "/music/t3.mp3\r\n");
}

TEST_F(ConfigDialogTest, DeletingTheMiddleLevelSelectsTheFirst) {
    dir_.Write("Levels/levels.m3u", kThreeLevels);
    Open("");
    ClickItem("levelList", 1);
    Click("deleteLevel");
    QListWidget* list = Find<QListWidget>("levelList");
    EXPECT_EQ(Texts(list), (QStringList{"one.DME", "three.DME"}));
    // After a deletion the selection goes to the top of the list, not to the neighbour of the
    // deleted entry.
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(ConfigDialogTest, SavingUnchangedRewritesTheSameFiles) {
    const std::string settings = config_files::kEveryKeyChanged;
    dir_.Write("Levels/levels.m3u", kThreeLevels);
    dir_.Write("Music/playlist.m3u", kThreeTracks);
    Open(settings);
    Click("saveButton");
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog_->isVisible());
    // Every file must come back byte for byte, so that pressing save without a change costs the
    // user nothing.
    EXPECT_EQ(dir_.Read("settings.ini"), settings);
    EXPECT_EQ(dir_.Read("Levels/levels.m3u"), kThreeLevels);
    EXPECT_EQ(dir_.Read("Music/playlist.m3u"), kThreeTracks);
}

TEST_F(ConfigDialogTest, ExitEscapeAndTheCloseBoxDiscardEveryChange) {
    enum class TWay { ExitButton, Escape, CloseBox };
    for (TWay way : {TWay::ExitButton, TWay::Escape, TWay::CloseBox}) {
        // Each way out gets a folder, model and dialog of its own, so that nothing done in one
        // round can be seen in the next.
        TTempDir dir;
        dir.Write("settings.ini", "[Video]\r\nfullscreen=0\r\n");
        dir.Write("Levels/levels.m3u", kThreeLevels);
        TConfigModel model;
        model.Load(dir.Path().string());
        TConfigDialog dialog(model, chooser_, messages_);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QCheckBox*>("fullscreen"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>("deleteLevel"), Qt::LeftButton);
        switch (way) {
            case TWay::ExitButton: QTest::mouseClick(dialog.findChild<QPushButton*>("exitButton"), Qt::LeftButton); break;
            case TWay::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
            case TWay::CloseBox: dialog.close(); break;
        }
        SCOPED_TRACE(static_cast<int>(way));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dir.Read("settings.ini"), "[Video]\r\nfullscreen=0\r\n");
        EXPECT_EQ(dir.Read("Levels/levels.m3u"), kThreeLevels);
        // A save writes the playlist even when it is empty and makes its folder for that, so a
        // missing Music folder shows that no save took place.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Music"));
    }
}

TEST_F(ConfigDialogTest, AFailedSaveSaysSoAndKeepsTheDialogOpen) {
    // With a plain file in the place of the Music folder, the playlist inside it cannot be
    // written.
    dir_.Write("Music", "a file where the folder should be");
    Open("");
    Click("saveButton");
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_NE(dialog_->result(), QDialog::Accepted);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find("playlist.m3u"), std::string::npos);
}

// A save that would lose lines does not happen: a settings file too large to
// read whole, one whose backup cannot be made, a read-only one. The dialog
// says why and stays open, and the file is as it was.
TEST_F(ConfigDialogTest, ASaveThatWouldLoseLinesSaysWhyAndWritesNothingOverThem) {
#ifdef _WIN32
    GTEST_SKIP() << "links and modes are the POSIX system's";
#else
    // The Physics and Keys sections have no controls in the dialog to set them, so their lines
    // exist nowhere but in this file.
    const std::string settings = "[Video]\r\nwidth=800\r\n[Physics]\r\ngravity=-0.5\r\n[Keys]\r\nleft=75\r\n";
    struct TCase {
        const char* name;
        std::string bytes;
        std::function<void(const TTempDir&)> prepare;
        const char* reason;
    };
    const TCase cases[] = {
        {"a file one byte over what can be read", settings + "; " + std::string(1024 * 1024, 'x'),
         [](const TTempDir&) {}, "cannot be read whole"},
        {"a folder where the backup goes", settings,
         [](const TTempDir& dir) { std::filesystem::create_directories(dir.File("settings.ini.bak")); }, "backup"},
        {"a dangling link where the backup goes", settings,
         [](const TTempDir& dir) { std::filesystem::create_symlink("nowhere", dir.File("settings.ini.bak")); },
         "backup"},
        {"a read-only file", settings,
         [](const TTempDir& dir) {
             std::filesystem::permissions(dir.File("settings.ini"), std::filesystem::perms::owner_read |
                                                                         std::filesystem::perms::group_read |
                                                                         std::filesystem::perms::others_read);
         },
         "read-only"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away what the case before has left. The backup may be a folder, hence remove_all,
        // and a link is itself removed rather than followed. The read-only file can go too, since
        // POSIX asks for write permission on the folder, not on the file.
        std::filesystem::remove_all(dir_.File("settings.ini.bak"));
        std::filesystem::remove(dir_.File("settings.ini"));
        Open(c.bytes);
        // Comes after Open, which writes the settings file: a file already read-only could not be
        // changed to suit the next case, and the obstacle is there only when the save begins.
        c.prepare(dir_);
        // Drops whatever loading may have said, so that the single message counted below is the
        // save's own.
        messages_.shown.clear();
        Find<QCheckBox>("fullscreen")->click();  // a change, so that a backup is due
        Click("saveButton");
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_NE(dialog_->result(), QDialog::Accepted);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_NE(messages_.shown[0].text.find("settings.ini"), std::string::npos) << messages_.shown[0].text;
        EXPECT_NE(messages_.shown[0].text.find(c.reason), std::string::npos) << messages_.shown[0].text;
        EXPECT_EQ(dir_.Read("settings.ini"), c.bytes);
        dialog_->close();
    }
#endif
}

TEST_F(ConfigDialogTest, ControlsShowsTheBindingsTheSettingsHold) {
    Open(config_files::kBindingsChanged);
    Click("controlsButton");
    ASSERT_EQ(messages_.shown.size(), 1u);
    const std::string& text = messages_.shown[0].text;
    // The bindings come in one message, and each expected line must be somewhere in it.
    for (const char* line : config_files::kBindingsShown) EXPECT_NE(text.find(line), std::string::npos) << line << text;
    EXPECT_EQ(dir_.Read("settings.ini"), config_files::kBindingsChanged);  // only shown
}

TEST_F(ConfigDialogTest, AboutBoxShowsTheToolsNameAndVersion) {
    Open("");
    QString caption;
    QString text;
    // The about box runs modally; it is read and closed from inside its own loop.
    QTimer::singleShot(0, [&] {
        // By the time the timer fires, the click on the about button is inside the box's own event
        // loop, so the box is the active modal widget.
        QWidget* modal = QApplication::activeModalWidget();
        auto* about = qobject_cast<TAboutBox*>(modal);
        // Anything else that is modal is closed, because otherwise the click below would never
        // return. The two texts then stay empty and the expectations after it fail.
        if (about == nullptr) {
            if (modal != nullptr) modal->close();
            return;
        }
        caption = about->windowTitle();
        text = about->findChild<QLabel*>("aboutText")->text();
        QTest::mouseClick(about->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    // Returns only once the box has been closed, so caption and text are filled in by the next
    // line, and the references the timer holds to them are still good when it runs.
    Click("aboutButton");
    EXPECT_EQ(caption, "About V.A.N.T.O Config");
    EXPECT_EQ(text, "V.A.N.T.O Config Version 1.0");
    EXPECT_TRUE(dialog_->isVisible());
}

}  // namespace

TEST_F(ConfigDialogTest, SaysWhatSavingWillNotKeepBeforeTheDialogIsUsed) {
    dir_.Write("Music/playlist.m3u", "#EXTM3U\r\n#EXTINF:8,a\r\na.ogg\r\n#EXTVLCOPT:start-time=3\r\n");
    Open("");
    // Opening the dialog does not bring up the message by itself; it takes this call.
    dialog_->TellWhatSavingWillNotKeep();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find("line 4: a comment line"), std::string::npos) << messages_.shown[0].text;
    EXPECT_NE(messages_.shown[0].text.find(".bak"), std::string::npos);

    // The second round has the same playlist without its fourth line. The messages are cleared
    // first, so that an empty list speaks for this round alone.
    messages_.shown.clear();
    dir_.Write("Music/playlist.m3u", "#EXTM3U\r\n#EXTINF:8,a\r\na.ogg\r\n");
    Open("");
    dialog_->TellWhatSavingWillNotKeep();
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ConfigDialogTest, TheBoardsAddressAndNameAreTypedInAndANameTheBoardWouldRefuseIsSaid) {
    Open("[Online]\r\nboard=\r\nname=\r\nsend_records=1\r\n");
    EXPECT_TRUE(Find<QCheckBox>("sendRecords")->isChecked());
    QLineEdit* address = Find<QLineEdit>("boardAddress");
    QLineEdit* name = Find<QLineEdit>("playerName");
    // The field stops at the same length as the board, which allows a name of 24 characters and
    // refuses one of 25.
    EXPECT_EQ(name->maxLength(), 24);
    QTest::keyClicks(address, "http://127.0.0.1:8080");
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // last "e" would be read as part of \xa9.
    name->setText(QString::fromUtf8("Ren\xc3\xa9" "e"));  // pasted: no key types it
    Click("saveButton");
    // Refused with why; nothing written, the dialog still open.
    EXPECT_TRUE(dialog_->isVisible());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text,
              "Your name on the board: A name is made of printable characters (letters, digits, signs, spaces).");
    EXPECT_EQ(dir_.Read("settings.ini"), "[Online]\r\nboard=\r\nname=\r\nsend_records=1\r\n");
    // Spaces round a name are left out.
    name->clear();
    QTest::keyClicks(name, " Ann ");
    // The box was loaded ticked, so this click clears it and send_records is saved as 0.
    Click("sendRecords");
    Click("saveButton");
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    const std::string saved = dir_.Read("settings.ini");
    // The address was typed before the refused save and is still in its field, so it is written
    // now together with the corrected name.
    EXPECT_NE(saved.find("[Online]\r\nboard=http://127.0.0.1:8080\r\nname=Ann\r\nsend_records=0\r\n"), std::string::npos)
        << saved;
}
