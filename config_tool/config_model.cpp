/*
 * Holds the tool's settings and two playlists in memory, reads them from settings.ini and two .m3u
 * files, and writes them back. Load sets the three paths, fills the settings and both editors and
 * gathers notes on what could not be read; Save works from that state and the edits made since.
 * The settings file is read again at Save and only the tool's own keys are set in it, while the
 * playlists are written whole from memory. SetDisplayModes has to run before Load, because the
 * resolution is kept as an index into the list it builds.
 */
#include "config_tool/config_model.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "input/control_texts.h"
#include "shell/atomic_file.h"
#include "shell/board_name.h"
#include "shell/controls.h"
#include "shell/input_file.h"
#include "shell/paths.h"
#include "shell/player_folders.h"
#include "shell/profile_file.h"

namespace {

// A key the tool edits and the text it shows when the key is missing. The
// tool's defaults differ from the game's for several keys.
struct TToolKey {
    const char* section;
    const char* key;
    // Text even for numbers, since a default goes through the same parsing as a value from the
    // file.
    const char* toolDefault;
};

namespace key {
constexpr TToolKey width{"Video", "width", "800"};
constexpr TToolKey height{"Video", "height", "600"};
constexpr TToolKey anisoFilter{"Video", "aniso_filter", "0"};
constexpr TToolKey bpp{"Video", "bpp", "16"};
constexpr TToolKey fullscreen{"Video", "fullscreen", "0"};
constexpr TToolKey texcomp{"Video", "texcomp", "0"};
constexpr TToolKey showFps{"Video", "show_fps", "1"};
constexpr TToolKey fpsLimit{"Video", "fps_limit", "0"};
constexpr TToolKey vsync{"Video", "vsync", "1"};
constexpr TToolKey vbo{"Video", "vbo", "1"};
constexpr TToolKey music{"Sound", "music", "1"};
constexpr TToolKey effects{"Sound", "effects", "1"};
constexpr TToolKey musicVolume{"Sound", "music_vol", "1"};
constexpr TToolKey effectVolume{"Sound", "effect_vol", "1"};
constexpr TToolKey board{"Online", "board", ""};
constexpr TToolKey boardName{"Online", "name", ""};
constexpr TToolKey sendRecords{"Online", "send_records", "0"};
}  // namespace key

// No value a file can hold: the key is not there.
constexpr char kAbsent[] = "\x01";

std::string Get(const TProfileDocument& document, const TToolKey& k) {
    return document.Get(k.section, k.key, k.toolDefault);
}
int GetInt(const TProfileDocument& document, const TToolKey& k) { return ParseIntLikeAtoi(Get(document, k)); }
void Set(TProfileDocument& document, const TToolKey& k, const std::string& value) {
    document.Set(k.section, k.key, value);
}
void SetBool(TProfileDocument& document, const TToolKey& k, bool value) { Set(document, k, value ? "1" : "0"); }

// True unless the system says plainly that nothing is there. Links are not followed, so a link to
// a missing file counts as present, and so does a path whose state cannot be found out. Callers
// use this to tell an unreadable file from one that was never made.
bool Exists(const std::string& file) {
    std::error_code error;
    return std::filesystem::symlink_status(file, error).type() != std::filesystem::file_type::not_found;
}

// The file as it is, kept as "<file>.bak" before a save first changes it.
// A backup already there stays: it holds the file from before any change.
// Where the backup should be but none can be made (a folder, a link, no
// right to write), the save stops: the lines it would drop are kept nowhere.
bool KeepFirstBackup(const std::string& file, TFileKind kind, const std::string& newText, std::string& problem) {
    std::string old;
    if (!ReadInputFile(file, kind, old)) return true;  // nothing there to keep
    // A save that changes nothing makes no backup, so the first one is taken at the first real
    // change.
    if (old == newText) return true;
    const std::string backup = file + ".bak";
    std::error_code error;
    // The status of the name itself, not of what a link points to, so a link is never taken for a
    // regular backup.
    const std::filesystem::file_status status = std::filesystem::symlink_status(backup, error);
    if (std::filesystem::is_regular_file(status)) return true;
    if (std::filesystem::exists(status)) {
        problem = "its backup " + backup + " cannot be made: " +
                  (std::filesystem::is_symlink(status) ? "a link is in its place" : "something else is in its place");
        return false;
    }
    if (!WriteFileAtomically(backup, old, &problem)) {
        problem = "its backup cannot be made: " + problem;
        return false;
    }
    return true;
}

// Writes `text` into `file` after keeping its first backup; a line for the
// caller's list of failures when that did not work.
void SaveFile(const std::string& file, TFileKind kind, const std::string& text, std::vector<std::string>& failed) {
    std::error_code error;
    // The folder may not exist yet at a first save. The error is not looked at here; the outcome
    // is judged by the write below.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    std::string problem;
    // The || stops at the first failure, so the file is not touched when its backup could not be
    // kept. In both cases problem holds the reason.
    if (!KeepFirstBackup(file, kind, text, problem) || !WriteFileAtomically(file, text, &problem)) {
        failed.push_back(file + " (" + problem + ")");
    }
}

// The chosen file's name, taken from its bytes as chosen: a path object would
// read them in the system's code page on Windows and give other bytes back.
std::string NameOfChosenFile(const std::string& file) {
#ifdef _WIN32
    const size_t slash = file.find_last_of("/\\");
#else
    // Here a backslash can be part of a name, so only the slash separates.
    const size_t slash = file.find_last_of('/');
#endif
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// A title longer than an entry holds is cut, but never inside a UTF-8
// sequence, so the list shows whole characters.
std::string CutTitle(const std::string& name) {
    if (name.size() <= TPlaylistEntry::kMaxTitle) return name;
    // name[end] is the first byte cut off. While it continues a character, the cut moves back to
    // that character's first byte. With a limit of 4, "abc" and a two-byte letter make 5 bytes;
    // byte 4 is a continuation, so the cut moves to 3 and "abc" stays.
    size_t end = TPlaylistEntry::kMaxTitle;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

}  // namespace

// The selection is set again because the old index may lie past the end of the new list.
void TPlaylistEditor::Assign(std::vector<TPlaylistEntry> entries) {
    entries_ = std::move(entries);
    Select(0);
}

// Keeps the rule the other methods rely on: selected_ is a valid index, or -1 for none. A number
// outside the list becomes -1, so Select(0) on an empty list selects nothing.
void TPlaylistEditor::Select(int index) {
    selected_ = index >= 0 && static_cast<size_t>(index) < entries_.size() ? index : -1;
}

// Leaves the selection alone; TConfigModel::Add calls SelectLast afterwards.
void TPlaylistEditor::Append(TPlaylistEntry entry) { entries_.push_back(std::move(entry)); }

void TPlaylistEditor::SelectLast() { Select(static_cast<int>(entries_.size()) - 1); }

// The selection goes to the first entry, not to a neighbour of the deleted one, and to none once
// the list is empty.
void TPlaylistEditor::DeleteSelected() {
    if (selected_ < 0) return;
    entries_.erase(entries_.begin() + selected_);
    Select(0);
}

// The test covers both no selection and the first entry, which has nothing above it. The selection
// moves with the entry, so repeated calls carry the same one further.
void TPlaylistEditor::MoveSelectedUp() {
    if (selected_ <= 0) return;
    std::swap(entries_[selected_ - 1], entries_[selected_]);
    --selected_;
}

void TPlaylistEditor::MoveSelectedDown() {
    // The next index must still be inside the list: of three entries, the one at index 2 stays
    // where it is.
    if (selected_ < 0 || static_cast<size_t>(selected_) + 1 >= entries_.size()) return;
    std::swap(entries_[selected_], entries_[selected_ + 1]);
    ++selected_;
}

// A failure does not stop the loading: the problems are gathered, parted by a line break, and
// returned for the caller to show, while Load runs in any case.
std::string TConfigModel::LoadTheGamesFiles() {
    std::string problems;
    if (std::string problem; !EnterDataFolder(problem)) problems = "The game's data cannot be opened (" + problem + ").";
    const std::string prepared = PreparePlayerFolders();
    problems += (problems.empty() || prepared.empty() ? "" : "\n") + prepared;
    const std::string folder = ConfigFolder();
    // Without a config folder the files are looked for in the current directory.
    Load(folder.empty() ? std::string(".") : folder);
    return problems;
}

void TConfigModel::Load(const std::string& startDirectory) {
    startDirectory_ = startDirectory;
    settingsFile_ = JoinPath(startDirectory, "settings.ini");
    levelListFile_ = JoinPath(JoinPath(startDirectory, "Levels"), "levels.m3u");
    trackListFile_ = JoinPath(JoinPath(startDirectory, "Music"), "playlist.m3u");
    // The reading below appends to both lists, so what an earlier Load left must go first.
    loadNotes_.clear();
    unreadable_.clear();

    ReadSettings();
    // The pairs hold pointers, so that Assign fills the model's own editors and not copies.
    for (auto [file, editor] : {std::pair{&levelListFile_, &levels}, std::pair{&trackListFile_, &tracks}}) {
        TPlaylist playlist;
        TPlaylistReport report;
        playlist.Read(*file, &report);
        NoteList(*file, report);
        editor->Assign(std::move(playlist.entries));
    }
}

// A list that does not exist gets no note of a problem. One that exists but could not be read goes
// into unreadable_, which Save checks before it writes the lists. Skipped lines are noted because
// Save writes the entries alone, so those lines would vanish.
void TConfigModel::NoteList(const std::string& file, const TPlaylistReport& report) {
    if (!report.problem.empty() && Exists(file)) {
        unreadable_.push_back(file);
        loadNotes_.push_back(file + " cannot be read (" + report.problem + "); saving will not write over it.");
    }
    for (const TPlaylistReport::TLine& line : report.skipped) {
        loadNotes_.push_back(file + ", line " + std::to_string(line.number) + ": " + line.reason + ": \"" +
                             line.text + "\"");
    }
}

namespace {
// "1280x720" as (1280, 720); (0, 0) when it is no size.
std::pair<int, int> ParseResolution(const std::string& text) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return {0, 0};
    // atoi stops at the x, so the whole text gives the width: "1280x720" yields 1280, and the part
    // after the x yields 720.
    return {std::atoi(text.c_str()), std::atoi(text.c_str() + x + 1)};
}
}  // namespace

const std::vector<std::string>& TConfigModel::CommonResolutions() {
    static const std::vector<std::string> kCommon = {
        // 4:3 and 5:4
        "320x240", "640x480", "800x600", "1024x768", "1280x960", "1280x1024", "1600x1200",
        // 16:9
        "1280x720", "1366x768", "1600x900", "1920x1080", "2560x1440", "3840x2160",
        // 16:10
        "1280x800", "1440x900", "1680x1050", "1920x1200", "2560x1600"};
    return kCommon;
}

// Even if no display modes are ever passed in, the list holds the common sizes.
TConfigModel::TConfigModel() { SetDisplayModes({}); }

// Joins the common sizes with those of the display that lie from 320x240 up to 16384 a side. A
// later call can shift the places in the list, and settings.resolution is not adjusted to that.
void TConfigModel::SetDisplayModes(const std::vector<std::pair<int, int>>& modes) {
    constexpr int kLargestSide = 16384;
    std::vector<std::pair<int, int>> sizes;
    for (const std::string& text : CommonResolutions()) sizes.push_back(ParseResolution(text));
    for (const auto& [width, height] : modes) {
        if (width >= 320 && height >= 240 && width <= kLargestSide && height <= kLargestSide) {
            sizes.emplace_back(width, height);
        }
    }
    // Sorted as numbers, by width and then height, so 800x600 comes before 1024x768, which as text
    // would be the other way round. unique drops only equal neighbours and so needs the sorting
    // first.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    resolutions_.clear();
    for (const auto& [width, height] : sizes) resolutions_.push_back(std::to_string(width) + "x" + std::to_string(height));
}

std::string TConfigModel::ControlsText() const {
    const TKeySettings keys = ReadKeySettings(settingsFile_);
    const TPadSettings pad = ReadPadSettings(settingsFile_);
    std::string text;
    for (size_t i = 0; i < kControlCount; ++i) {
        const TControl control = ControlAt(i);
        const TControlTexts texts = ControlTexts(keys, pad, control);
        // Where a control has a mouse text, that is shown and the key is left out.
        text += std::string(ControlInfo(control).label) + ": " + (texts.mouse.empty() ? texts.key : texts.mouse) +
                ", pad " + texts.pad + "\n";
    }
    text += pad.enabled ? "Game pads are on.\n" : "Game pads are off ([Pad] pads=0).\n";
    text += "\nChange them in the game: Controls, in the main menu or the in-game menu.";
    return text;
}

void TConfigModel::ReadSettings() {
    TProfileDocument document;
    if (!document.Load(settingsFile_) && Exists(settingsFile_)) {
        unreadable_.push_back(settingsFile_);
        loadNotes_.push_back(settingsFile_ + " cannot be read (" + document.Problem() +
                             "); saving will not write over it.");
    }
    TToolSettings s;

    // Only a resolution of the list written exactly as the list writes it
    // is selected; anything else leaves the list without a selection.
    const std::string resolution = Get(document, key::width) + "x" + Get(document, key::height);
    const auto found = std::find(resolutions_.begin(), resolutions_.end(), resolution);
    // A width of "0800" with a height of "600" gives "0800x600", which matches nothing, so the
    // index is -1.
    s.resolution = found == resolutions_.end() ? -1 : static_cast<int>(found - resolutions_.begin());

    const int aniso = GetInt(document, key::anisoFilter);
    const auto level = std::find(kAnisoLevels.begin(), kAnisoLevels.end(), aniso);
    // A value that is no level shows as position 0, and the next save writes the level of that
    // position.
    s.anisoPosition = level == kAnisoLevels.end() ? 0 : static_cast<int>(level - kAnisoLevels.begin());

    // A depth other than 16 counts as 32 and is saved so: a bpp of 24 becomes 32.
    s.colour16 = GetInt(document, key::bpp) == 16;
    s.fullscreen = GetInt(document, key::fullscreen) != 0;
    s.texcomp = GetInt(document, key::texcomp) != 0;
    s.showFps = GetInt(document, key::showFps) != 0;
    s.fpsLimit = GetInt(document, key::fpsLimit) != 0;
    s.vsync = GetInt(document, key::vsync) != 0;
    s.vbo = GetInt(document, key::vbo) != 0;
    s.music = GetInt(document, key::music) != 0;
    s.effects = GetInt(document, key::effects) != 0;
    // The volume sliders hold 0 to 100; a value outside sits at the nearer end.
    s.musicVolume = std::clamp(GetInt(document, key::musicVolume), 0, kMaxVolume);
    s.effectVolume = std::clamp(GetInt(document, key::effectVolume), 0, kMaxVolume);
    s.boardAddress = TrimmedText(Get(document, key::board));
    s.playerName = TrimmedText(Get(document, key::boardName));
    s.sendRecords = GetInt(document, key::sendRecords) != 0;
    settings = s;
    // Kept so that Save can tell which online values were changed. Save does not update it, so
    // after a failed save the change still counts at the next try.
    loadedOnline_ = s;
}

// Returns a sentence for the user, or an empty text when both fields will do. Either field may be
// left empty; the address is checked before the name.
std::string TConfigModel::OnlineProblem() const {
    const std::string& address = settings.boardAddress;
    if (!address.empty()) {
        const bool scheme = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
        const size_t host = address.find("//") + 2;
        if (!scheme || host >= address.size() || address.find_first_of(" \t\r\n\"/?#", host) != std::string::npos) {
            return "The board's address is written as http://host:port or https://host:port, such as "
                   "https://board.example.org:8080.";
        }
    }
    if (!settings.playerName.empty()) {
        const std::string problem = BoardNameProblem(settings.playerName);
        if (!problem.empty()) return "Your name on the board: " + problem;
    }
    return {};
}

std::vector<std::string> TConfigModel::Save() const {
    // The file is read again here, so keys written by hand while the dialog
    // was open are kept too. A file that cannot be read whole is never
    // written over: what it holds would be lost.
    std::vector<std::string> failed;
    // A failure with the settings does not stop the method: the lists are still tried, and the
    // result has a line for each file that was not written.
    TProfileDocument document;
    if (!document.Load(settingsFile_) && Exists(settingsFile_)) {
        failed.push_back(settingsFile_ + " (it cannot be read whole: " + document.Problem() +
                         "; it was not written over)");
    }
    const TToolSettings& s = settings;

    // Without a selection the width and height are left as the file has them, so a size the list
    // does not know survives a save.
    if (s.resolution >= 0 && static_cast<size_t>(s.resolution) < resolutions_.size()) {
        const std::string& text = resolutions_[static_cast<size_t>(s.resolution)];
        const size_t x = text.find('x');
        // In "1280x720" the x is at 4, so the width is the first four characters and the height
        // starts at 5.
        Set(document, key::width, text.substr(0, x));
        Set(document, key::height, text.substr(x + 1));
    }
    const int aniso = s.anisoPosition >= 0 && static_cast<size_t>(s.anisoPosition) < kAnisoLevels.size()
                          ? kAnisoLevels[s.anisoPosition]
                          : 0;
    Set(document, key::anisoFilter, std::to_string(aniso));
    Set(document, key::bpp, s.colour16 ? "16" : "32");
    SetBool(document, key::fullscreen, s.fullscreen);
    SetBool(document, key::texcomp, s.texcomp);
    SetBool(document, key::showFps, s.showFps);
    SetBool(document, key::fpsLimit, s.fpsLimit);
    SetBool(document, key::vsync, s.vsync);
    SetBool(document, key::vbo, s.vbo);
    SetBool(document, key::music, s.music);
    SetBool(document, key::effects, s.effects);
    Set(document, key::musicVolume, std::to_string(std::clamp(s.musicVolume, 0, kMaxVolume)));
    Set(document, key::effectVolume, std::to_string(std::clamp(s.effectVolume, 0, kMaxVolume)));
    // The board's keys only where the file has them or the player chose them.
    const auto setOnline = [&](const TToolKey& k, const std::string& value, bool changed) {
        // A file without these keys stays without them while the fields are untouched. A name that
        // was there and is now cleared is written as an empty value.
        if (changed || document.Get(k.section, k.key, kAbsent) != kAbsent) Set(document, k, value);
    };
    setOnline(key::board, s.boardAddress, s.boardAddress != loadedOnline_.boardAddress);
    setOnline(key::boardName, s.playerName, s.playerName != loadedOnline_.playerName);
    setOnline(key::sendRecords, s.sendRecords ? "1" : "0", s.sendRecords != loadedOnline_.sendRecords);

    // At this point failed can hold only the settings file's own reading failure; the keys set in
    // document are then dropped.
    if (failed.empty()) SaveFile(settingsFile_, TFileKind::kSettings, document.Text(), failed);
    for (const auto& [file, entries] : {std::pair{&levelListFile_, &levels.Entries()},
                                        std::pair{&trackListFile_, &tracks.Entries()}}) {
        // The lists are not read again here, so what counts is whether Load could read them.
        if (std::find(unreadable_.begin(), unreadable_.end(), *file) != unreadable_.end()) {
            failed.push_back(*file + " (it could not be read whole when the dialog opened; it was not written over)");
            continue;
        }
        SaveFile(*file, TFileKind::kList, PlaylistText(*entries), failed);
    }
    return failed;
}

TAddResult TConfigModel::AddLevel(const std::string& chosenFile) {
    const std::string name = NameOfChosenFile(chosenFile);
    return Add(levels, JoinPath("Levels", name), chosenFile, kLevelSeconds);
}

TAddResult TConfigModel::AddTrack(const std::string& chosenFile) {
    return Add(tracks, chosenFile, chosenFile, kTrackSeconds);
}

TAddResult TConfigModel::Add(TPlaylistEditor& list, std::string storedPath, const std::string& chosenFile,
                             int32_t seconds) {
    TAddResult result = TAddResult::Added;
    // The stored path ends in the file's name, so this test covers the title made from that name
    // too.
    if (storedPath.find_first_of("\r\n") != std::string::npos) {
        result = TAddResult::LineBreak;
    } else if (storedPath.size() > TPlaylistEntry::kMaxPath) {
        result = TAddResult::PathTooLong;
    } else {
        TPlaylistEntry entry;
        // storedPath is this method's own copy, so moving it leaves chosenFile whole for the
        // title.
        entry.path = std::move(storedPath);
        entry.title = CutTitle(NameOfChosenFile(chosenFile));
        entry.seconds = seconds;
        list.Append(std::move(entry));
    }
    // Done for a refused file as well: the selection then goes to the entry that was last already.
    list.SelectLast();
    return result;
}

std::string DescribeRefusedFile(TAddResult result, const std::string& chosenFile) {
    switch (result) {
        // Nothing was refused, so the text stays empty.
        case TAddResult::Added: break;
        case TAddResult::PathTooLong:
            return "The path of this file is longer than " + std::to_string(TPlaylistEntry::kMaxPath) +
                   " characters, so the list cannot hold it:\n" + chosenFile;
        case TAddResult::LineBreak:
            return "The name of this file holds a line break, so the list cannot hold it:\n" + chosenFile;
    }
    return {};
}

std::string DescribeFailedSave(const std::vector<std::string>& failedFiles) {
    std::string text = "These files could not be written:";
    for (const std::string& file : failedFiles) text += "\n" + file;
    return text;
}

std::string DescribeLoadNotes(const std::vector<std::string>& notes) {
    // The dialog takes the empty text as nothing to show.
    if (notes.empty()) return {};
    std::string text = "Saving will not keep all that these files hold now:";
    for (const std::string& note : notes) text += "\n" + note;
    return text + "\n\nThe first save keeps each file it changes as it is now, with \".bak\" added to its name.";
}
