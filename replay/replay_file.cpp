/*
 * Packs a recorded attempt into one checksummed block of bytes and unpacks it again, refusing
 * anything inconsistent. The Transfer templates name the fields once, and three visitors run
 * through them: one writes, one reads, one checks the numbers that were read. EncodeReplay runs
 * the writer over copies and SealReplayBody puts the header in front. DecodeReplay goes the other
 * way in a fixed order: header, sizes, checksum, fields, ranges, then the operation count; it
 * hands the result over only when all of that has passed. The file functions add reading and
 * atomic saving around these two.
 */
#include "replay/replay_file.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <type_traits>
#include <cstring>
#include <deque>
#include <vector>

#include "audio/playlist.h"
#include "shell/atomic_file.h"
#include "shell/input_file.h"
#include "shell/settings.h"
#include "replay/byte_stream.h"
#include "replay/replay_ops.h"

namespace {

// Writes every field of an attempt's state, in the order Transfer visits
// them, in the newest format.
class TStateWriter {
public:
    // Keeps a reference, so the byte writer must outlive this visitor.
    explicit TStateWriter(TByteWriter& out) : out_(out) {}

    // With the newest version here the format 1 branches in the Transfer templates are never taken
    // when writing. A replay read from a format 1 file is therefore written back in the newest
    // format.
    uint32_t Version() const { return TReplay::kVersion; }

    void operator()(double value) { out_.F64(value); }
    void operator()(float value) { out_.F32(value); }
    void operator()(int32_t value) { out_.SignedVarint(value); }
    void operator()(int64_t value) { out_.SignedVarint(value); }
    void operator()(uint32_t value) { out_.Varint(value); }
    void operator()(uint8_t value) { out_.U8(value); }
    void operator()(bool value) { out_.Bool(value); }
    void operator()(const std::string& text) { out_.String(text); }
    void operator()(const std::array<uint8_t, 256>& table) {
        out_.Bytes(std::string_view(reinterpret_cast<const char*>(table.data()), table.size()));
    }
    void operator()(const std::bitset<256>& bits) {
        for (size_t byte = 0; byte < 32; ++byte) {
            uint8_t value = 0;
            // Index n lands in byte n / 8 as bit n % 8: index 10 sets the value 4 in the second
            // byte. The reader unpacks by the same rule.
            for (size_t bit = 0; bit < 8; ++bit) value |= static_cast<uint8_t>(bits[byte * 8 + bit] ? 1 << bit : 0);
            out_.U8(value);
        }
    }
    template <typename TContainer, typename TVisit>
    void Sequence(TContainer& items, uint64_t /*limit*/, TVisit&& visit) {
        // The count goes first, because nothing marks the end of the items.
        out_.Varint(items.size());
        for (auto& item : items) visit(item);
    }
    bool Ok() const { return true; }

private:
    TByteWriter& out_;
};

// Reads them back from a file of format `version`; a field out of its
// range fails the read.
class TStateReader {
public:
    TStateReader(TByteReader& in, uint32_t version) : in_(in), version_(version) {}

    uint32_t Version() const { return version_; }

    void operator()(double& value) { value = in_.F64(); }
    void operator()(float& value) { value = in_.F32(); }
    void operator()(int32_t& value) {
        const int64_t wide = in_.SignedVarint();
        // A value such as 2147483648 fits the varint but not the field. The failure is only
        // flagged here; the narrowed value is still stored, and DecodeReplay drops the whole state
        // when it tests Ok().
        if (wide < INT32_MIN || wide > INT32_MAX) in_.Fail();
        value = static_cast<int32_t>(wide);
    }
    void operator()(int64_t& value) { value = in_.SignedVarint(); }
    void operator()(uint32_t& value) { value = static_cast<uint32_t>(in_.Count(UINT32_MAX)); }
    void operator()(uint8_t& value) { value = in_.U8(); }
    void operator()(bool& value) { value = in_.Bool(); }
    void operator()(std::string& text) { text = in_.String(TPlaylistEntry::kMaxPath); }
    void operator()(std::array<uint8_t, 256>& table) {
        const std::string_view bytes = in_.Bytes(table.size());
        // After a failed read the view is empty, so copying the table's full size from it would
        // read memory that is not there.
        if (in_.Ok()) std::memcpy(table.data(), bytes.data(), table.size());
    }
    void operator()(std::bitset<256>& bits) {
        bits.reset();
        for (size_t byte = 0; byte < 32; ++byte) {
            const uint8_t value = in_.U8();
            for (size_t bit = 0; bit < 8; ++bit) bits[byte * 8 + bit] = (value >> bit) & 1;
        }
    }
    template <typename TContainer, typename TVisit>
    void Sequence(TContainer& items, uint64_t limit, TVisit&& visit) {
        // Every item takes at least one byte: a count beyond the bytes left is damage.
        const uint64_t count = in_.Count(std::min<uint64_t>(limit, in_.Remaining()));
        items.clear();
        // Stops at the first failed read instead of filling the container with default items up to
        // the count.
        for (uint64_t i = 0; i < count && in_.Ok(); ++i) {
            // The item is added first and then filled in place, since the visit takes a reference
            // to it.
            items.emplace_back();
            visit(items.back());
        }
    }
    bool Ok() const { return in_.Ok(); }

private:
    TByteReader& in_;
    uint32_t version_;
};

// Looks at every number of a state that was read: each must be finite and
// of a size a run can reach (the physics keeps positions far below it), so
// that no conversion the game makes from them overflows.
class TStateCheck {
public:
    static constexpr double kLargest = kLargestSettingNumber;

    // The state is already in memory, so the format 1 leftovers, which are not kept in it, must
    // not be visited again.
    uint32_t Version() const { return TReplay::kVersion; }

    void operator()(double value) { Look(value); }
    void operator()(float value) { Look(value); }
    // A double or float argument prefers the plain overloads above, so this one takes the
    // integers, flags, texts and tables and lets them pass. Ranges that matter for those are
    // tested in the reader or at the end of DecodeReplay.
    template <typename T>
    void operator()(const T&) {}
    template <typename TContainer, typename TVisit>
    void Sequence(TContainer& items, uint64_t /*limit*/, TVisit&& visit) {
        for (auto& item : items) visit(item);
    }
    bool Ok() const { return ok_; }

private:
    // One bad number settles the answer, as ok_ is never set back to true. NaN and the infinities
    // fail isfinite before their size is looked at.
    void Look(double value) { ok_ = ok_ && std::isfinite(value) && std::fabs(value) <= kLargest; }
    bool ok_ = true;
};

// From here on the order of the calls is the layout of the file, for writing and reading alike.
// Moving, adding or dropping a call shifts every later field, so such a change needs a new format
// number and a branch on Version() for the files already written.
template <typename TArchive>
void TransferVec(TArchive& a, TVec2& v) { a(v.x); a(v.y); }
template <typename TArchive>
void TransferVec(TArchive& a, TVec2f& v) { a(v.x); a(v.y); }
template <typename TArchive>
void TransferVec(TArchive& a, TVec3& v) { a(v.x); a(v.y); a(v.z); }

template <typename TArchive>
void TransferTimer(TArchive& a, TTimerState& t) {
    a(t.frameTime);
    a(t.fps);
    a(t.frequency);
    a(t.current);
    a(t.previous);
    a(t.lastRateTime);
    a(t.accumulated);
    a(t.frames);
    a(t.highResolution);
}

template <typename TArchive>
void TransferMouse(TArchive& a, TMouseState& m) {
    a(m.x);
    a(m.y);
    a(m.z);
    // The number of buttons is fixed by the array, so no count is stored.
    for (uint8_t& button : m.buttons) a(button);
}

template <typename TArchive>
void TransferBody(TArchive& a, TBaseObject& body) {
    a(body.radius);
    a(body.kind);
    TransferVec(a, body.position);
    TransferVec(a, body.previousPosition);
    TransferVec(a, body.velocity);
    a(body.mass);
}

template <typename TArchive>
void TransferRope(TArchive& a, TRope& rope) {
    TransferBody(a, rope);
    a(rope.flying);
    a(rope.attached);
    a(rope.freeLength);
    a(rope.totalLength);
    a(rope.minLength);
    a(rope.maxLength);
    a(rope.ropeIn);
    a(rope.ropeOut);
    a(rope.shootPower);
    // The limit is 1048576 bends. It bounds what a damaged count can make the reader allocate,
    // together with the bytes that are left.
    a.Sequence(rope.bends, uint64_t{1} << 20, [&](TBend& bend) {
        a(bend.shapeIndex);
        a(bend.splineIndex);
        a(bend.pointIndex);
        TransferVec(a, bend.position);
    });
    a(rope.shootRequest);
    a(rope.shootBearing);
}

template <typename TArchive>
void TransferCamera(TArchive& a, TCamera& camera) {
    TransferVec(a, camera.translation);
    a(camera.maxSpeedRadius);
    a(camera.minSpeedRadius);
    a(camera.maxSpeed);
    a(camera.depth);
    TransferVec(a, camera.velocity);
    if (a.Version() == 1) {
        // Format 1 stored the view's rotation and interpolation factor,
        // which only drawing reads: they are the game's own, not the file's.
        TCamera::TRotation rotation;
        double interpolationFactor = 1.0;
        // The five doubles take 40 bytes and are read only to get past them; without this
        // previousTranslation would be read from the wrong place.
        for (double* value : {&rotation.angle, &rotation.x, &rotation.y, &rotation.z, &interpolationFactor}) a(*value);
    }
    // Set for every visitor, so a camera read from either format ends up the same. When writing,
    // this changes EncodeReplay's copy and not the caller's replay.
    camera.rotation = TCamera::kViewRotation;
    camera.interpolationFactor = 1.0;
    TransferVec(a, camera.previousTranslation);
}

template <typename TArchive>
void TransferSettings(TArchive& a, TAttemptState& s) {
    TKeySettings& k = s.keys;
    // The list's order is the stored order, so a new key cannot simply be put in the middle.
    for (int* key : {&k.left, &k.right, &k.up, &k.down, &k.lock, &k.nextSong, &k.prevSong, &k.playSong, &k.stopSong,
                     &k.startGame, &k.reset, &k.ghost}) {
        a(*key);
    }
    a(s.hud.showFps);
    a(s.hud.fpsLimit);
    a(s.hud.feedback);
    TPhysicsSettings& p = s.physics;
    for (float* value : {&p.ropePush, &p.ropeIn, &p.ropeOut, &p.gravity, &p.minLength, &p.maxLength, &p.shootPower,
                         &p.hookMass, &p.ballMass, &p.bhMaxForce, &p.bhRadius, &p.magnetMaxForce, &p.magnetRadius}) {
        a(*value);
    }
    a(p.timeBetweenShoot);
    // Its upper bound is tested in DecodeReplay, once the whole state is read.
    a(p.catchUp);
}

template <typename TArchive>
void TransferKeyEvent(TArchive& a, TKeyEvent& event) {
    a(event.scanCode);
    a(event.data);
    a(event.timeStamp);
    a(event.sequence);
}

template <typename TArchive>
void TransferInput(TArchive& a, TInputState& input) {
    a(input.keyDown);
    if (a.Version() == 1) {
        // Format 1 stored the whole buffer, then how much of it is held.
        for (TKeyEvent& event : input.events) TransferKeyEvent(a, event);
        // In this format the count comes after the events, so it cannot shorten the loop above.
        a(input.eventCount);
    } else {
        // A count beyond the buffer is refused once the whole state is read.
        a(input.eventCount);
        // The second condition keeps a damaged count, which may be as large as 4294967295, from
        // indexing past the buffer.
        for (uint32_t i = 0; i < input.eventCount && i < input.events.size(); ++i) TransferKeyEvent(a, input.events[i]);
    }
    // Nothing reads the buffer beyond its count.
    for (size_t i = input.eventCount; i < input.events.size(); ++i) input.events[i] = TKeyEvent{};
    TransferMouse(a, input.previousMouse);
    TransferMouse(a, input.currentMouse);
    a(input.keepTimeline);
    a(input.pollCount);
    a.Sequence(input.timeline, TInput::kTimelineCapacity, [&](TInputRecord& record) {
        a(record.time);
        a(record.poll);
        // The enum goes through a byte because the visitors have no overload that could read into
        // it. For the writer and the check, storing it back leaves it unchanged.
        uint8_t kind = record.kind;
        a(kind);
        record.kind = static_cast<TInputRecord::TKind>(kind);
        a(record.code);
        a(record.down);
        a(record.dx);
        a(record.dy);
    });
}

// One field of the world's part (VisitWorldFields) of a state.
template <typename TArchive>
void TransferField(TArchive& a, TPlayer& ball) {
    TransferBody(a, ball);
    a(ball.swingRequest);
}
template <typename TArchive>
void TransferField(TArchive& a, TRope& rope) { TransferRope(a, rope); }
template <typename TArchive>
void TransferField(TArchive& a, TCamera& camera) { TransferCamera(a, camera); }
template <typename TArchive>
void TransferField(TArchive& a, TVec2f& v) { TransferVec(a, v); }
template <typename TArchive>
void TransferField(TArchive& a, TTimerState& timer) { TransferTimer(a, timer); }
// Limited to numbers and flags, so a world field of a new struct type stops the build here until
// it gets its own overload.
template <typename TArchive, typename TNumber, typename = std::enable_if_t<std::is_arithmetic_v<TNumber>>>
void TransferField(TArchive& a, TNumber& value) { a(value); }

template <typename TArchive>
void TransferAttempt(TArchive& a, TAttemptState& s) {
    a(s.levelPath);
    a(s.lastEndId);
    // One byte for each zone flag, at most 16777216 of them.
    a.Sequence(s.zonesInside, uint64_t{1} << 24, [&](uint8_t& inside) { a(inside); });
    TransferSettings(a, s);
    VisitWorldFields(
        [&](auto& field) {
            TransferField(a, field);
            // The visitor sees fields of many types, so the address is what identifies `now`. The
            // extra double has to be taken directly after it, or every later field of a format 1
            // file would be read eight bytes too early.
            if (a.Version() == 1 && static_cast<const void*>(&field) == &s.now) {
                // Format 1 stored the world's interpolation factor here: always 1.
                double interpolationFactor = 1.0;
                a(interpolationFactor);
            }
        },
        s);

    s.tickInput.VisitFields([&](auto& field) {
        using TField = std::remove_reference_t<decltype(field)>;
        // A mouse state and an array of four flags are not single values the visitors accept, so
        // they are taken apart here; everything else goes to the visitor whole.
        if constexpr (std::is_same_v<TField, TMouseState>) {
            TransferMouse(a, field);
        } else if constexpr (std::is_same_v<TField, bool[4]>) {
            for (bool& flag : field) a(flag);
        } else {
            a(field);
        }
    });
    TransferInput(a, s.input);
    // At most 65536 events are accepted when reading.
    a.Sequence(s.pendingEvents, uint64_t{1} << 16, [&](TGameEvent& event) {
        a(event.kind);
        a(event.sample);
        a(event.slot);
        a(event.volume);
    });
}

template <typename TArchive>
void TransferResult(TArchive& a, TRunResult& result) {
    a(result.seconds);
    a(result.collisions);
    a(result.runTicks);
    a(result.endId);
    TransferVec(a, result.ballPosition);
    TransferVec(a, result.ballVelocity);
}

}  // namespace

std::string SealReplayBody(std::string_view body) {
    TByteWriter header;
    // kMagic has nine characters with its terminating zero; only the eight letters are stored.
    header.Bytes(std::string_view(TReplay::kMagic, 8));
    header.U32(TReplay::kVersion);
    // With the 8 bytes of magic, 4 of version and 32 of digest, this makes the 52 bytes of
    // kHeaderSize. DecodeReplay finds the body by that constant, so the two must change together.
    header.U64(body.size());
    const TSha256Digest digest = TSha256::Of(body);
    header.Bytes(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
    return header.Written() + std::string(body);
}

std::string EncodeReplay(const TReplay& replay) {
    TByteWriter body;
    body.Bytes(std::string_view(reinterpret_cast<const char*>(replay.levelDigest.data()), replay.levelDigest.size()));
    TStateWriter writer(body);
    // Result and start are copied because the Transfer templates take references they may write
    // through: the camera's view and the unused key events are reset on the way.
    TRunResult result = replay.result;
    TransferResult(writer, result);
    TAttemptState start = replay.start;
    TransferAttempt(writer, start);
    // Stored beside the operations so that DecodeReplay can count them again and compare.
    body.Varint(replay.opCount);
    body.String(replay.ops);
    return SealReplayBody(body.Written());
}

// Each failure sets `problem` and returns before `replay` is touched. The order of the tests picks
// the most telling reason: a newer format is reported before the body's size or checksum is looked
// at.
bool DecodeReplay(std::string_view bytes, TReplay& replay, std::string& problem) {
    const std::string_view magic(TReplay::kMagic, 8);
    if (bytes.empty()) {
        problem = "it is empty";
        return false;
    }
    // Compares only as many bytes as there are: a file holding just VAN passes here and is then
    // reported as cut short, while XYZ is no replay at all.
    if (bytes.substr(0, 8) != magic.substr(0, std::min<size_t>(bytes.size(), 8))) {
        problem = "it is not a Vanto replay";
        return false;
    }
    if (bytes.size() < TReplay::kHeaderSize) {
        problem = "it is cut short";
        return false;
    }
    // The size test above guarantees the 44 bytes read here (4 + 8 + 32), so these reads cannot
    // fail.
    TByteReader header(bytes.substr(8, TReplay::kHeaderSize - 8));
    const uint32_t version = header.U32();
    const uint64_t bodySize = header.U64();
    const std::string_view digest = header.Bytes(32);
    if (version > TReplay::kVersion) {
        problem = "it was recorded by a newer version of Vanto (format " + std::to_string(version) +
                  ", this version plays format " + std::to_string(TReplay::kVersion) + ")";
        return false;
    }
    if (version == 0) {
        problem = "it is of an unknown format (version 0)";
        return false;
    }
    const std::string_view body = bytes.substr(TReplay::kHeaderSize);
    if (body.size() < bodySize) {
        problem = "it is cut short (" + std::to_string(body.size()) + " of " + std::to_string(bodySize) +
                  " bytes after the header)";
        return false;
    }
    if (body.size() > bodySize) {
        problem = "it is damaged (" + std::to_string(body.size() - bodySize) + " bytes follow its end)";
        return false;
    }
    const TSha256Digest actual = TSha256::Of(body);
    // Comes before any field is read, so accidental damage is reported as such and not as some odd
    // field further on.
    if (std::memcmp(actual.data(), digest.data(), actual.size()) != 0) {
        problem = "it is damaged (its content does not match its checksum)";
        return false;
    }

    TReplay read;
    TByteReader in(body);
    const std::string_view levelDigest = in.Bytes(read.levelDigest.size());
    // A failed read leaves an empty view, which must not be copied from; the failure itself is
    // reported after all fields are read.
    if (in.Ok()) std::memcpy(read.levelDigest.data(), levelDigest.data(), read.levelDigest.size());
    TStateReader reader(in, version);
    TransferResult(reader, read.result);
    TransferAttempt(reader, read.start);
    read.opCount = in.Varint();
    // The text lies inside the body, so the body's size is a limit no whole file can exceed.
    read.ops = in.String(body.size());
    // Bytes left over are refused as well: they mean the fields did not line up with what was
    // written.
    if (!in.Ok() || !in.AtEnd()) {
        problem = "it is damaged (its content cannot be read at byte " +
                  std::to_string(TReplay::kHeaderSize + in.Position()) + ")";
        return false;
    }
    // Runs the same templates over the values just read, and only after the read succeeded.
    TStateCheck check;
    TransferResult(check, read.result);
    TransferAttempt(check, read.start);
    if (!check.Ok()) {
        problem = "it is damaged (it holds a number no run can reach)";
        return false;
    }
    const TAttemptState& start = read.start;
    // The clock readings are milliseconds of a 32-bit tick count.
    constexpr double kLatestMilliseconds = 4294967295.0;
    // Written as a negated range so that NaN would be refused too. lastTick is held to the same
    // upper end as `now`; runTicks is only kept from being negative.
    if (!(start.now >= 0 && start.now <= kLatestMilliseconds) || start.step.lastTick < 0 || start.step.runTicks < 0 ||
        start.step.lastTick > static_cast<int64_t>(kLatestMilliseconds) || start.physics.catchUp > TPhysicsSettings::kMaxCatchUp) {
        problem = "it is damaged (its clock or its catch-up cannot be)";
        return false;
    }
    if (read.start.levelPath.empty()) {
        problem = "it is damaged (it names no level)";
        return false;
    }
    // Completes TransferInput, which reads no more events than fit but keeps the count as stored.
    // A full buffer is accepted.
    if (start.input.eventCount > TInput::kEventCapacity) {
        problem = "it is damaged (its input holds more key events than the game buffers)";
        return false;
    }
    // Every count against what follows it: the operations are those it counts.
    TReplayOpReader ops(read.ops);
    uint64_t found = 0;
    // Decodes the whole text only to count it, which also finds an operation that cannot be read.
    for (TReplayOp op; ops.Next(op);) ++found;
    if (ops.Damaged() || found != read.opCount) {
        problem = ops.Damaged() ? std::string("it is damaged (its operations cannot be read)")
                                : "it is damaged (it holds " + std::to_string(found) + " operations, not the " +
                                      std::to_string(read.opCount) + " it counts)";
        return false;
    }
    // The only place the caller's replay changes, so it keeps its old content after any failure.
    replay = std::move(read);
    return true;
}

bool ReadReplayFile(const std::string& path, TReplay& replay, std::string& problem) {
    std::string bytes;
    // The reason for a failed read comes from ReadInputFile; DecodeReplay gives its own for the
    // content.
    if (!ReadInputFile(path, TFileKind::kReplay, bytes, &problem)) return false;
    return DecodeReplay(bytes, replay, problem);
}

bool WriteReplayFile(const std::string& path, const TReplay& replay, std::string& problem) {
    return WriteReplayBytes(path, EncodeReplay(replay), problem);
}

bool WriteReplayBytes(const std::string& path, std::string_view bytes, std::string& problem) {
    return WriteFileAtomically(path, bytes, &problem);
}

bool LevelFileDigest(const std::string& path, TSha256Digest& digest, std::string& problem) {
    std::string bytes;
    if (!ReadInputFile(path, TFileKind::kLevel, bytes, &problem)) return false;
    // Taken over the file's raw bytes, so even a changed line ending gives another fingerprint.
    // The digest stays as it was when the file cannot be read.
    digest = TSha256::Of(bytes);
    return true;
}
