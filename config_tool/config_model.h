// The configuration tool's state and rules, apart from any widget: what the
// dialog shows when it opens, how its two lists are edited, and what saving
// writes. The dialog maps its controls onto this model and nothing else.
#pragma once

#include <array>
#include <utility>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/playlist.h"

// One edited playlist and its selected entry, kept in step with a list box.
// The selection is -1 when nothing is selected.
class TPlaylistEditor {
public:
    // Replaces the entries and selects the first (none when empty).
    void Assign(std::vector<TPlaylistEntry> entries);
    // Any index outside the list selects nothing.
    void Select(int index);
    // Appends the entry; the caller then selects what it wants shown.
    void Append(TPlaylistEntry entry);
    // Selects the last entry (none when empty).
    void SelectLast();

    // Removes the selected entry, keeping the order of the others, and
    // selects the first. Nothing happens when nothing is selected.
    void DeleteSelected();
    // Swap the selected entry with its neighbour above or below; the
    // selection follows the entry. Nothing happens at either end, with
    // fewer than two entries, or when nothing is selected.
    void MoveSelectedUp();
    void MoveSelectedDown();

    const std::vector<TPlaylistEntry>& Entries() const { return entries_; }
    int Selected() const { return selected_; }

private:
    std::vector<TPlaylistEntry> entries_;
    int selected_ = -1;
};

// The "Video" and "Sound" choices as the dialog's controls hold them.
struct TToolSettings {
    int resolution = -1;     // index into TConfigModel::Resolutions(), -1 for none
    int anisoPosition = 0;   // index into TConfigModel::kAnisoLevels
    bool colour16 = true;    // 16-bit colour, else 32-bit
    bool fullscreen = false;
    bool texcomp = false;
    bool showFps = true;
    bool fpsLimit = false;   // cap the frame rate at 60
    bool vsync = true;       // wait for the display's refresh
    bool vbo = true;
    bool music = true;
    bool effects = true;
    int musicVolume = 1;     // 0 to kMaxVolume
    int effectVolume = 1;    // 0 to kMaxVolume
    // [Online]: the board of the world's times, the player's name there, and
    // whether a new record goes to it as soon as it is kept.
    std::string boardAddress;
    std::string playerName;
    bool sendRecords = false;
};

enum class TAddResult {
    Added,
    PathTooLong,   // the stored path would not fit TPlaylistEntry::kMaxPath
    LineBreak,     // the name holds a CR or LF, which would split the playlist line
};

// The tool's caption, on its dialog and on its message boxes.
inline constexpr char kConfigCaption[] = "V.A.N.T.O Config";

// What every form of the dialog tells the user, in the same words:
// why a chosen file was not added (empty when it was);
std::string DescribeRefusedFile(TAddResult result, const std::string& chosenFile);
// which files a save could not write (the lines Save returned);
std::string DescribeFailedSave(const std::vector<std::string>& failedFiles);
// what a save would not keep of the files as they are (the load notes),
// empty when it keeps everything.
std::string DescribeLoadNotes(const std::vector<std::string>& notes);

class TConfigModel {
public:
    // The sizes the resolution list always offers: 4:3 and 5:4 from
    // 320 x 240 to 1600 x 1200, and today's 16:9 and 16:10 screens.
    static const std::vector<std::string>& CommonResolutions();

    TConfigModel();

    // Before Load: the display's own modes (width, height), which the list
    // offers too; sizes below 320 x 240 or above 16384 are left out.
    void SetDisplayModes(const std::vector<std::pair<int, int>>& modes);
    // The resolution list, "WIDTHxHEIGHT", by width then height, each once.
    const std::vector<std::string>& Resolutions() const { return resolutions_; }
    static constexpr std::array<int, 5> kAnisoLevels = {0, 2, 4, 8, 16};
    static constexpr int kMaxVolume = 100;
    // The lengths the tool gives new entries; the game reads neither.
    static constexpr int32_t kLevelSeconds = 0;
    static constexpr int32_t kTrackSeconds = 8;

    // Fixes the directory every file is read from and written to (a file
    // dialog may change the current directory later), then reads the
    // settings with the tool's defaults and both playlists. Missing or
    // malformed files give defaults and empty lists; LoadNotes() says what
    // of them a save would not keep.
    void Load(const std::string& startDirectory);
    // Load with the files the game reads, by the game's own rule
    // (shell/paths.h): the tool's data folder becomes the current directory,
    // an installed game's player folders are made (with the shipped files at
    // the first start), and the configuration folder is loaded. Returns what
    // could not be set up, empty when all is well.
    std::string LoadTheGamesFiles();

    // One line for each thing a save would lose: a file that exists but
    // cannot be read (a save writes it anew), and each line of a list that
    // no entry holds (comments, paths too long, a path without its #EXTINF
    // line). Empty when saving keeps everything.
    const std::vector<std::string>& LoadNotes() const { return loadNotes_; }

    // Writes the fourteen "Video" and "Sound" keys (width and height only
    // when a resolution is selected; every other key and line stays as the
    // file has it) and the three "Online" keys when the file has them or they
    // were changed and rewrites both playlists, creating their folders when
    // missing. Before a file is first replaced with different content, it is
    // kept as "<file>.bak"; a backup already there is never replaced, so the
    // file as it was before the tool ever changed it stays, and a file whose
    // backup cannot be made is not written. A file that exists but cannot be
    // read whole (too large, not text, no right), and a read-only one, is not
    // written over. Returns one line for each file that could not be written,
    // naming it and the reason.
    std::vector<std::string> Save() const;
    // Why the "Online" choices cannot be saved (an address that is not a
    // board's, a name a board would refuse), or empty when they can.
    std::string OnlineProblem() const;

    // A level is stored as "Levels/" + the chosen file's name, wherever it
    // was chosen; a track keeps the chosen full path. Each is appended with
    // the file's name as its title. Whether added or refused, the last entry
    // is selected afterwards.
    TAddResult AddLevel(const std::string& chosenFile);
    TAddResult AddTrack(const std::string& chosenFile);

    // The keys, mouse buttons and pad buttons the game plays with, as the
    // settings file has them: a line for each control, then where they are
    // changed (in the game, which checks a new binding against the others).
    std::string ControlsText() const;

    const std::string& StartDirectory() const { return startDirectory_; }
    const std::string& SettingsFile() const { return settingsFile_; }
    const std::string& LevelListFile() const { return levelListFile_; }
    const std::string& TrackListFile() const { return trackListFile_; }

    TToolSettings settings;
    TPlaylistEditor levels;
    TPlaylistEditor tracks;

private:
    void ReadSettings();

    // The "Online" choices as the file had them, so that an unchanged save
    // leaves a file without them as it was.
    TToolSettings loadedOnline_;

    std::vector<std::string> resolutions_;
    static TAddResult Add(TPlaylistEditor& list, std::string storedPath, const std::string& chosenFile,
                          int32_t seconds);

    void NoteList(const std::string& file, const TPlaylistReport& report);

    std::vector<std::string> loadNotes_;
    // The files that were there but could not be read whole: never written over.
    std::vector<std::string> unreadable_;
    std::string startDirectory_;
    std::string settingsFile_;
    std::string levelListFile_;
    std::string trackListFile_;
};
