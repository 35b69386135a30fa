// Every file the game and its tools read from outside (settings, lists,
// levels, pictures, sounds, music, Tiled maps, replays, scripts) is opened
// here and nowhere else. Only a regular file is read: a FIFO would block the
// open for ever and a device would never end, so the open never waits and the
// kind of file is checked before a byte is read. Each kind has a size limit,
// generous for real content, so that no file can take memory without bound.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

enum class TFileKind {
    kSettings,  // settings.ini: 1 MiB
    kList,      // level, music and effect lists: 16 MiB
    kLevel,     // scene files: 512 MiB
    kPicture,   // textures and menu pictures: 256 MiB
    kSound,     // effects and zone sounds: 64 MiB
    kMusic,     // music tracks: 128 MiB
    kMap,       // Tiled maps the level compiler reads: 256 MiB
    kReplay,    // recorded runs and records: 64 MiB
    kScript,    // the simulator's input scripts: 16 MiB
};

// The most bytes a file of `kind` may hold.
uint64_t MaxFileBytes(TFileKind kind);
// "1 MiB", "256 MiB", "1 GiB".
std::string DescribeBytes(uint64_t bytes);

class TInputFile {
public:
    // Opens `path` for reading when it is a regular file of at most
    // MaxFileBytes(kind); otherwise the file is closed and Problem() says why.
    static TInputFile Open(const std::string& path, TFileKind kind);

    explicit operator bool() const { return file_ != nullptr; }
    std::FILE* Handle() const { return file_.get(); }
    uint64_t Size() const { return size_; }
    // Why the file could not be opened, as the end of a sentence such as
    // "it is not a regular file" or "no such file or directory".
    const std::string& Problem() const { return problem_; }

    // Reads the rest of the file into `content`; false on a read error.
    bool ReadAll(std::string& content);
    // Closes; false when closing reported an error.
    bool Close();
    // Hands the open file over to the caller, who closes it.
    std::FILE* Release() { return file_.release(); }

private:
    struct TCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, TCloser> file_;
    uint64_t size_ = 0;
    std::string problem_;
};

// The whole file in `content`. False when it cannot be opened (the reason in
// `problem` when given) or read.
bool ReadInputFile(const std::string& path, TFileKind kind, std::string& content, std::string* problem = nullptr);
