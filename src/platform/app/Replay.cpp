/*
 * Records a run of the game as lines of text and plays it back to see whether the game still
 * reaches the same states. RunRecorder writes a header at launch, then each input event with its
 * frame number, and about once a second a hash of the state; an end line closes the file.
 * ParseRecording turns such text into a Recording, and PlayRecording restores the store and seed,
 * launches, and lets Player apply the events before their frames and compare hashes after them. A
 * check holds only the parts that changed since the check before it, so checks have to be written
 * and applied in order.
 */
#include "platform/app/Replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/app/Application.h"
#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace hg {
namespace {

// The first line has to equal this exactly, so any other text is refused before a single entry is
// parsed.
constexpr std::string_view kMagic = "hearthguard replay 1";
constexpr uint64_t kFramesPerSecond = 60;

std::string Hex(uint64_t n) {
    // Sixteen digits and the closing zero. The zero padding matters, because ParseHex refuses a
    // hash of any other length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(n));
    return text;
}

std::string Number(float f) {
    char text[32];
    // to_chars without a precision gives the shortest text that reads back as the very same float,
    // whatever the locale. A replay therefore gets the exact value: 0.1f is written as "0.1" and
    // not as a rounded or longer decimal.
    auto end = std::to_chars(text, text + sizeof text, f).ptr;
    return std::string(text, end);
}

std::string Quoted(std::string_view text) {
    // Escapes what would otherwise end the word or the line early; Words undoes the same four
    // escapes. A name holding a"b is written as "a\"b".
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

const char* PhaseName(PointerPhase phase) {
    switch (phase) {
        case PointerPhase::Began: return "began";
        case PointerPhase::Moved: return "moved";
        case PointerPhase::Held: return "held";
        case PointerPhase::Ended: return "ended";
        case PointerPhase::Hover: return "hover";
    }
    return "hover";
}

std::string FormatEvent(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    // Gives the part of the line after the frame number; the caller writes the number. ParseEvent
    // reads these words back, so a change of form has to be made in both.
    switch (e.kind) {
        case Kind::Key: return std::string("key ") + (e.down ? "down " : "up ") + std::string(Input::KeyName(e.key));
        case Kind::Pointer:
            return "pointer " + std::to_string(e.pointer.id) + " " + PhaseName(e.pointer.phase) + " " +
                   Number(e.pointer.position.x) + " " + Number(e.pointer.position.y);
        case Kind::GamepadX: return "gamepad x " + Number(e.value);
        case Kind::GamepadY: return "gamepad y " + Number(e.value);
        case Kind::ReleaseAll: return "release";
        case Kind::AxisOverride: return "axis " + Quoted(e.axis) + " " + Number(e.value);
        case Kind::ClearAxisOverrides: return "axes cleared";
        case Kind::ScreenSize:
            return "screen " + Number(e.screen.x) + " " + Number(e.screen.y) + " " + Number(e.pixelsPerWindowUnit);
    }
    return {};
}

std::string FormatStored(const StoredPref& value) {
    // The type word is needed because the number alone does not tell: the int 1 and the float 1.0
    // are both written as "1".
    if (const int* i = std::get_if<int>(&value)) return "int " + std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) return "float " + Number(*f);
    return "string " + Quoted(std::get<std::string>(value));
}

// ---- Reading ---------------------------------------------------------------------

// The words of a line; a "quoted" word may hold blanks and \" \\ \n \r.
Result<std::vector<std::string>> Words(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // The only successful way out. A blank line gives an empty list, which callers have to
        // test before they look at the first word.
        if (i >= line.size()) return words;
        std::string word;
        // Only a quote at the start of a word opens a quoted one; inside a plain word it is an
        // ordinary character. A quoted word may be empty, so "" still counts as a word. The line
        // store "my key" int 3 gives four words: store, my key, int and 3.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i >= line.size()) break;
                    char e = line[i++];
                    if (e == 'n') word += '\n';
                    else if (e == 'r') word += '\r';
                    else if (e == '"' || e == '\\') word += e;
                    else return Error{"unknown escape \\" + std::string(1, e) + " in a quoted word"};
                    continue;
                }
                word += c;
            }
            if (!closed) return Error{"a quoted word is not closed"};
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(std::move(word));
    }
}

// Reads a whole word as a T. from_chars stops at the first character it cannot use, so the end is
// compared too: "12x" is refused rather than read as 12. Blanks and a leading plus are not
// accepted, and a number out of T's range is an error. The text in `what` opens the error message.
template <class T>
Result<T> Parse(const std::string& word, const char* what) {
    T value{};
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) {
        return Error{std::string(what) + " expected, got \"" + word + "\""};
    }
    return value;
}

Result<uint64_t> ParseHex(const std::string& word) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    // Exactly 16 digits fill 64 bits, so a value of the right length cannot overflow, and a hash
    // that was cut short is noticed.
    if (word.size() != 16 || ec != std::errc() || end != word.data() + word.size()) {
        return Error{"a hash of 16 hex digits expected, got \"" + word + "\""};
    }
    return value;
}

Result<float> ParseFinite(const std::string& word, const char* what) {
    auto value = Parse<float>(word, what);
    // from_chars also reads "inf" and "nan" as floats. They are stopped here, so the clamps in
    // ParseEvent only get numbers they can order.
    if (value && !std::isfinite(value.Value())) return Error{std::string(what) + " expected, got \"" + word + "\""};
    return value;
}

Result<void> Arity(const std::vector<std::string>& words, size_t count, const char* form) {
    // The count takes in every word of the line, the frame number or key too: "12 key down <Key>"
    // has 4.
    if (words.size() != count) return Error{std::string("expected \"") + form + "\""};
    return Success();
}

Result<InputEvent> ParseEvent(const std::vector<std::string>& w) {
    using Kind = InputEvent::Kind;
    InputEvent e;
    // Needs at least two words, which Reader::Entry makes sure of; w[0] is the frame number,
    // already read there. Errors carry no position, as ParseRecording puts the file name and line
    // in front.
    const std::string& kind = w[1];
    if (kind == "key") {
        if (auto ok = Arity(w, 4, "<frame> key down|up <Key>"); !ok) return ok.GetError();
        if (w[2] != "down" && w[2] != "up") return Error{"key down or key up expected, got \"" + w[2] + "\""};
        auto key = Input::KeyFromName(w[3]);
        if (!key) return Error{"unknown key \"" + w[3] + "\""};
        e.kind = Kind::Key;
        e.down = w[2] == "down";
        e.key = *key;
        return e;
    }
    if (kind == "pointer") {
        if (auto ok = Arity(w, 6, "<frame> pointer <id> began|moved|ended|hover <x> <y>"); !ok) return ok.GetError();
        auto id = Parse<int>(w[2], "a pointer id");
        if (!id) return id.GetError();
        const std::pair<const char*, PointerPhase> phases[] = {{"began", PointerPhase::Began},
                                                               {"moved", PointerPhase::Moved},
                                                               {"ended", PointerPhase::Ended},
                                                               {"hover", PointerPhase::Hover}};
        auto phase = std::find_if(std::begin(phases), std::end(phases), [&](const auto& p) { return w[3] == p.first; });
        if (phase == std::end(phases)) return Error{"unknown pointer phase \"" + w[3] + "\""};
        auto x = ParseFinite(w[4], "a pixel position");
        auto y = ParseFinite(w[5], "a pixel position");
        if (!x) return x.GetError();
        if (!y) return y.GetError();
        e.kind = Kind::Pointer;
        e.pointer = {id.Value(), phase->second, Vec2(x.Value(), y.Value())};
        return e;
    }
    if (kind == "gamepad") {
        if (auto ok = Arity(w, 4, "<frame> gamepad x|y <value>"); !ok) return ok.GetError();
        if (w[2] != "x" && w[2] != "y") return Error{"gamepad x or gamepad y expected, got \"" + w[2] + "\""};
        auto v = ParseFinite(w[3], "a stick value");
        if (!v) return v.GetError();
        e.kind = w[2] == "x" ? Kind::GamepadX : Kind::GamepadY;
        // A value beyond the stick's range is pulled in rather than refused, so 1.5 counts as 1.
        e.value = std::clamp(v.Value(), -1.0f, 1.0f);
        return e;
    }
    if (kind == "release") {
        if (auto ok = Arity(w, 2, "<frame> release"); !ok) return ok.GetError();
        e.kind = Kind::ReleaseAll;
        return e;
    }
    if (kind == "axis") {
        if (auto ok = Arity(w, 4, "<frame> axis \"<Name>\" <value>"); !ok) return ok.GetError();
        auto v = ParseFinite(w[3], "an axis value");
        if (!v) return v.GetError();
        e.kind = Kind::AxisOverride;
        e.axis = w[2];
        e.value = std::clamp(v.Value(), -1.0f, 1.0f);
        return e;
    }
    if (kind == "axes") {
        if (w.size() != 3 || w[2] != "cleared") return Error{"expected \"<frame> axes cleared\""};
        e.kind = Kind::ClearAxisOverrides;
        return e;
    }
    if (kind == "screen") {
        if (auto ok = Arity(w, 5, "<frame> screen <width> <height> <scale>"); !ok) return ok.GetError();
        auto width = ParseFinite(w[2], "a width in pixels");
        auto height = ParseFinite(w[3], "a height in pixels");
        auto scale = ParseFinite(w[4], "a pixel scale");
        if (!width) return width.GetError();
        if (!height) return height.GetError();
        if (!scale) return scale.GetError();
        e.kind = Kind::ScreenSize;
        e.screen = Vec2(width.Value(), height.Value());
        e.pixelsPerWindowUnit = scale.Value();
        return e;
    }
    return Error{"unknown entry \"" + kind + "\""};
}

// Builds a Recording one line at a time. What it carries from line to line is the order: lastFrame
// never goes down, so events and checks end up sorted by frame, which Player and FormatRecording
// rely on.
struct Reader {
    Recording recording;
    bool ended = false;
    uint64_t lastFrame = 0;

    Result<void> Header(const std::vector<std::string>& w) {
        // Takes the entries without a frame number, in any order. A repeated seed, content, start
        // or screen replaces the earlier one, while store lines add up.
        const std::string& key = w[0];
        if (key == "seed") {
            if (auto ok = Arity(w, 2, "seed <number>"); !ok) return ok;
            auto seed = Parse<uint64_t>(w[1], "a seed");
            if (!seed) return seed.GetError();
            recording.seed = seed.Value();
        } else if (key == "content") {
            if (auto ok = Arity(w, 2, "content <version>"); !ok) return ok;
            recording.contentVersion = w[1];
        } else if (key == "start") {
            if (auto ok = Arity(w, 2, "start <build index>"); !ok) return ok;
            auto index = Parse<int>(w[1], "a build index");
            if (!index) return index.GetError();
            if (index.Value() < 0) return Error{"a build index is 0 or more"};
            recording.buildIndex = index.Value();
        } else if (key == "screen") {
            if (auto ok = Arity(w, 3, "screen <width> <height>"); !ok) return ok;
            auto width = ParseFinite(w[1], "a width in pixels");
            auto height = ParseFinite(w[2], "a height in pixels");
            if (!width) return width.GetError();
            if (!height) return height.GetError();
            recording.screen = Vec2(width.Value(), height.Value());
        } else if (key == "store") {
            if (auto ok = Arity(w, 4, "store \"<key>\" int|float|string <value>"); !ok) return ok;
            if (w[2] == "int") {
                auto v = Parse<int>(w[3], "a whole number");
                if (!v) return v.GetError();
                recording.store.emplace_back(w[1], v.Value());
            } else if (w[2] == "float") {
                auto v = ParseFinite(w[3], "a number");
                if (!v) return v.GetError();
                recording.store.emplace_back(w[1], v.Value());
            } else if (w[2] == "string") {
                // Words has already taken off the quotes and escapes, so the text is stored as it
                // is.
                recording.store.emplace_back(w[1], w[3]);
            } else {
                return Error{"a stored value is int, float or string, got \"" + w[2] + "\""};
            }
        } else {
            return Error{"unknown entry \"" + key + "\""};
        }
        return Success();
    }

    Result<void> Entry(const std::vector<std::string>& w) {
        if (w[0] == "end") {
            if (auto ok = Arity(w, 2, "end <frames>"); !ok) return ok;
            auto frames = Parse<uint64_t>(w[1], "a number of frames");
            if (!frames) return frames.GetError();
            // The end may fall on the last entry's frame but not before it: after an entry for
            // frame 120, "end 120" is accepted and "end 119" is not.
            if (frames.Value() < lastFrame) return Error{"the run ends before its last entry's frame"};
            recording.frames = frames.Value();
            ended = true;
            return Success();
        }
        // The first character alone decides: a digit starts a frame entry, anything else goes to
        // Header. The empty test is needed because a quoted word can be empty.
        if (w[0].empty() || w[0][0] < '0' || w[0][0] > '9') return Header(w);
        auto frame = Parse<uint64_t>(w[0], "a frame number");
        if (!frame) return frame.GetError();
        if (frame.Value() == 0) return Error{"frames count from 1"};
        // Equal frames pass, since one frame may have several events and a check with many parts.
        if (frame.Value() < lastFrame) return Error{"frame " + w[0] + " comes after frame " + std::to_string(lastFrame)};
        if (w.size() < 2) return Error{"an entry after the frame number expected"};
        lastFrame = frame.Value();
        if (w[1] == "hash") {
            if (auto ok = Arity(w, 3, "<frame> hash <16 hex digits>"); !ok) return ok;
            // As frames never go down, a check for this frame can only be the last one, so there
            // is no need to search.
            if (!recording.checks.empty() && recording.checks.back().frame == lastFrame) {
                return Error{"a second hash for frame " + w[0]};
            }
            auto total = ParseHex(w[2]);
            if (!total) return total.GetError();
            recording.checks.push_back({lastFrame, total.Value(), {}, {}});
            return Success();
        }
        if (w[1] == "part" || w[1] == "gone") {
            // part and gone lines add to the check opened by the hash line of the same frame, so
            // that line has to come first.
            if (recording.checks.empty() || recording.checks.back().frame != lastFrame) {
                return Error{w[1] + " belongs after the hash of its frame"};
            }
            RecordedCheck& check = recording.checks.back();
            if (w[1] == "gone") {
                if (auto ok = Arity(w, 3, "<frame> gone \"<name>\""); !ok) return ok;
                check.gone.push_back(w[2]);
                return Success();
            }
            if (auto ok = Arity(w, 4, "<frame> part <16 hex digits> \"<name>\""); !ok) return ok;
            auto hash = ParseHex(w[2]);
            if (!hash) return hash.GetError();
            check.changed.push_back({w[3], hash.Value()});
            return Success();
        }
        auto event = ParseEvent(w);
        if (!event) return event.GetError();
        recording.events.push_back({lastFrame, std::move(event.Value())});
        return Success();
    }
};

// The part hashes of a recording as its checks so far left them.
using PartMap = std::map<std::string, uint64_t, std::less<>>;

void ApplyCheck(PartMap& parts, const RecordedCheck& check) {
    // Brings the map from one check to the next, so no check may be skipped. With a=1 and b=2
    // known, a check that has b gone and a changed to 3 leaves only a=3.
    for (const std::string& name : check.gone) parts.erase(name);
    for (const StatePart& part : check.changed) parts[part.name] = part.hash;
}

// The first part of `now` that the recording does not have as it is, else the first
// recorded part that is gone.
std::string FirstDifference(const StateHash& now, const PartMap& recorded) {
    // Goes through the parts in the order the state lists them, so the answer is the first one
    // there that differs and not the first by name.
    for (const StatePart& part : now.parts) {
        auto found = recorded.find(part.name);
        if (found == recorded.end()) return part.name + " (not in the recording)";
        if (found->second != part.hash) return part.name;
    }
    for (const auto& entry : recorded) {
        const std::string& name = entry.first;
        if (std::none_of(now.parts.begin(), now.parts.end(), [&](const StatePart& p) { return p.name == name; })) {
            return name + " (gone in the replay)";
        }
    }
    // Reached when both sides have the same names with the same hashes. The caller only asks after
    // the totals differed, so what is left is the order in which the parts were counted.
    return "the order of the objects";
}

}  // namespace

std::string ContentVersion(const std::string& contentDir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(contentDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    // Directory iteration has no fixed order, and the hash depends on order, so without the sort
    // the same files could give different versions.
    std::sort(files.begin(), files.end());
    // The 64-bit FNV-1a hash, fed with each file's name and then its bytes. With no files found it
    // stays at this start value.
    uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            hash ^= static_cast<unsigned char>(data[i]);
            hash *= 0x100000001b3ull;
        }
    };
    std::vector<char> buffer(64 * 1024);
    for (const fs::path& file : files) {
        // The relative path with forward slashes makes the version independent of where the
        // content lies and of the platform's separator.
        const std::string name = fs::relative(file, contentDir, ec).generic_string();
        // The + 1 takes in the name's closing zero, which marks where the name ends. Otherwise a
        // file "ab" holding "c" would hash like a file "a" holding "bc".
        add(name.data(), name.size() + 1);
        std::ifstream in(file, std::ios::binary);
        // The last read of a file usually comes up short and fails, yet its bytes count, hence the
        // gcount test. A file of 100 KiB gives 64 KiB, then 36 KiB from a failed read, then
        // nothing, which ends the loop.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
            add(buffer.data(), static_cast<size_t>(in.gcount()));
        }
    }
    return Hex(hash);
}

Result<Recording> ParseRecording(std::string_view text, std::string_view name) {
    Reader reader;
    int line = 0;
    bool sawMagic = false;
    auto fail = [&](const std::string& message) {
        return Error{std::string(name) + ":" + std::to_string(line) + ": " + message};
    };
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view body = text.substr(0, end);
        // Without a final newline, find gives npos and the rest of the text is the last line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++line;
        if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
        if (!sawMagic) {
            if (body != kMagic) return fail("not a recorded run (its first line is not \"" + std::string(kMagic) + "\")");
            sawMagic = true;
            continue;
        }
        // After the end line only blank lines may follow; even a # line is an error there.
        if (reader.ended) {
            if (body.find_first_not_of(" \t") == std::string_view::npos) continue;
            return fail("nothing may follow the end line");
        }
        auto words = Words(body);
        if (!words) return fail(words.ErrorMessage());
        if (words->empty() || words.Value()[0].starts_with("#")) continue;
        if (auto ok = reader.Entry(words.Value()); !ok) return fail(ok.ErrorMessage());
    }
    if (!sawMagic) return Error{std::string(name) + ": empty, not a recorded run"};
    // The end line is written last, so its absence shows that the run was never finished or the
    // file was cut.
    if (!reader.ended) return Error{std::string(name) + ": the recording has no end line (cut short?)"};
    return std::move(reader.recording);
}

Result<Recording> ReadRecording(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) return Error{"cannot read the recording " + path + ": " + ec.message()};
    // Only a regular file has a size that can be trusted to match what is read, and the size is
    // tested against the limit before memory is taken for it.
    if (!std::filesystem::is_regular_file(status)) return Error{"the recording " + path + " is not a regular file"};
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) return Error{"cannot read the recording " + path + ": " + ec.message()};
    if (size > kLargestRecording) {
        return Error{"the recording " + path + " has " + std::to_string(size) + " bytes, more than a recording may (" +
                     std::to_string(kLargestRecording) + ")"};
    }
    std::ifstream file(path, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that did not open, or gave fewer bytes than its size promised, is caught by the
    // count. An empty file passes and gets its own message from ParseRecording.
    if (file.bad() || static_cast<uint64_t>(file.gcount()) != size) return Error{"cannot read the recording " + path};
    return ParseRecording(text, path);
}

namespace {

void WriteHeader(std::ostream& out, const Recording& r) {
    // The content version is written without quotes, so it has to be one word without blanks, as
    // Hex gives. Both the live recorder and FormatRecording write their header here.
    out << kMagic << "\nseed " << r.seed << "\ncontent " << r.contentVersion << "\nstart " << r.buildIndex
        << "\nscreen " << Number(r.screen.x) << " " << Number(r.screen.y) << "\n";
    for (const auto& [key, value] : r.store) out << "store " << Quoted(key) << " " << FormatStored(value) << "\n";
}

void WriteCheck(std::ostream& out, const RecordedCheck& check) {
    // The hash line goes first, because Reader::Entry adds the gone and part lines to the check it
    // opens.
    out << check.frame << " hash " << Hex(check.total) << "\n";
    for (const std::string& name : check.gone) out << check.frame << " gone " << Quoted(name) << "\n";
    for (const StatePart& part : check.changed) {
        out << check.frame << " part " << Hex(part.hash) << " " << Quoted(part.name) << "\n";
    }
}

}  // namespace

std::string FormatRecording(const Recording& r) {
    std::ostringstream out;
    WriteHeader(out, r);
    size_t e = 0;
    // Merges two lists, each already sorted by frame. A frame's events are written before its
    // check, the order in which Player uses them: with events at 3, 60 and 61 and a check at 60,
    // the lines run 3, 60, the check, 61.
    auto eventsUpTo = [&](uint64_t frame) {
        for (; e < r.events.size() && r.events[e].frame <= frame; ++e) {
            out << r.events[e].frame << " " << FormatEvent(r.events[e].event) << "\n";
        }
    };
    for (const RecordedCheck& check : r.checks) {
        eventsUpTo(check.frame);
        WriteCheck(out, check);
    }
    // Events after r.frames are left out, as the reader refuses an end line that comes before the
    // last entry's frame.
    eventsUpTo(r.frames);
    out << "end " << r.frames << "\n";
    return out.str();
}

// ---- Recording ---------------------------------------------------------------------

struct RunRecorder::Impl {
    std::string path;
    std::ofstream file;
    uint64_t seed = 1;
    std::string contentVersion;
    // Moves one way only: Launched starts the recording and Finish ends it. Calls that come at
    // another stage do nothing.
    enum class Stage { Waiting, Recording, Done } stage = Stage::Waiting;
    // The parts as the last check saw them. Comparing with them lets a check write only what
    // changed; for the first check the map is empty, so every part is written.
    PartMap lastParts;
    uint64_t lastSecond = 0;
    uint64_t lastCheckFrame = 0;

    void Line(const std::string& text) { file << text << "\n"; }

    void Check() {
        const uint64_t frame = Time::FrameCount();
        // Frame 0 is before the first step and the reader refuses it. The second test matters when
        // Finish follows a check made in the same frame, as a second hash for one frame is refused
        // too.
        if (frame == 0 || frame == lastCheckFrame) return;
        lastCheckFrame = frame;
        const StateHash state = HashState();
        RecordedCheck check{frame, state.total, {}, {}};
        PartMap parts;
        for (const StatePart& part : state.parts) {
            parts[part.name] = part.hash;
            auto before = lastParts.find(part.name);
            if (before == lastParts.end() || before->second != part.hash) check.changed.push_back(part);
        }
        for (const auto& [name, hash] : lastParts) {
            if (!parts.contains(name)) check.gone.push_back(name);
        }
        lastParts = std::move(parts);
        WriteCheck(file, check);
        // Hands the finished check to the system, so a process that dies later leaves its lines up
        // to here in the file.
        file.flush();
    }

    void Finish() {
        if (stage != Stage::Recording) return;
        Check();
        // The observer goes before the end line is written, since an event recorded after that
        // line would make the file unreadable.
        Input::ObserveEvents({});
        Line("end " + std::to_string(Time::FrameCount()));
        file.flush();
        // A stream stays failed once a write has failed, so this one test covers the whole
        // recording.
        if (!file) Log::Error("the recording " + path + " could not be written in full");
        stage = Stage::Done;
    }
};

RunRecorder::RunRecorder(std::unique_ptr<Impl> i) : impl(std::move(i)) {}

RunRecorder::~RunRecorder() {
    // Without an engine there is no state to hash, so the file is left without its end line. The
    // observer still has to go, as it holds a reference to the Impl about to be freed. After
    // Quitting the stage is Done and neither line acts.
    if (impl->stage == Impl::Stage::Recording && Engine::CurrentOrNull()) impl->Finish();
    if (impl->stage == Impl::Stage::Recording) Input::ObserveEvents({});
}

Result<std::unique_ptr<RunRecorder>> RunRecorder::Create(const std::string& path, uint64_t seed,
                                                         std::string contentVersion) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->seed = seed;
    impl->contentVersion = std::move(contentVersion);
    // Opened here rather than at launch, so a path that cannot be written is reported before the
    // run starts. What the file held before is lost at this point.
    impl->file.open(path, std::ios::binary | std::ios::trunc);
    if (!impl->file) return Error{"cannot write the recording " + path};
    return std::unique_ptr<RunRecorder>(new RunRecorder(std::move(impl)));
}

void RunRecorder::Launched(int buildIndex) {
    Impl& r = *impl;
    // Only the first launch is recorded; a later one in the same process changes nothing.
    if (r.stage != Impl::Stage::Waiting) return;
    r.stage = Impl::Stage::Recording;
    Recording header;
    header.seed = r.seed;
    header.contentVersion = r.contentVersion;
    header.buildIndex = buildIndex;
    header.screen = Input::ScreenSize();
    // The stored prefs are part of the start state, and PutStore puts them back before a replay
    // launches.
    for (const std::string& key : Prefs::Keys()) {
        if (auto value = Prefs::Stored(key)) header.store.emplace_back(key, *value);
    }
    WriteHeader(r.file, header);
    r.file.flush();
    Input::ObserveEvents([&r](const InputEvent& event, bool thisFrame) {
        // An event meant for the coming frame gets that frame's number: with 41 frames counted it
        // is written as 42, and Player applies it when 41 frames are counted and the 42nd is about
        // to run.
        const uint64_t frame = Time::FrameCount() + (thisFrame ? 0 : 1);
        r.Line(std::to_string(frame) + " " + FormatEvent(event));
    });
}

void RunRecorder::AfterFrame() {
    Impl& r = *impl;
    if (r.stage != Impl::Stage::Recording) return;
    // Each second of game time, and each second of frames while time runs slow or stands.
    const auto second = static_cast<uint64_t>(Time::GameTime() + 1e-9);
    // The 1e-9 added above makes up for a sum of frame times that lands just under a whole second.
    // If game time reaches 1.0 at frame 60, a check is made there; if time then stands still, the
    // next follows at frame 120, from the frame count alone.
    if (second <= r.lastSecond && Time::FrameCount() < r.lastCheckFrame + kFramesPerSecond) return;
    r.lastSecond = second;
    r.Check();
}

void RunRecorder::Quitting() { impl->Finish(); }

// ---- Playing back ------------------------------------------------------------------

std::string ReplayOutcome::Describe() const {
    std::string text;
    if (matched) {
        text = "the state matched the recording at all " + std::to_string(checks) + " check(s) over " +
               std::to_string(frames) + " frames";
    } else if (quitEarly) {
        text = "the game quit at frame " + std::to_string(frame) + ", before the recording's end";
    } else {
        text = "the state differs at frame " + std::to_string(frame) + ", first at \"" + part + "\"";
    }
    if (!contentNote.empty()) text += " (" + contentNote + ")";
    return text;
}

namespace {

// Feeds a recording's events in before their frames and checks the state after them.
struct Player final : FrameObserver {
    // Both references belong to PlayRecording and its caller, and have to outlive the player.
    const Recording& recording;
    ReplayOutcome& outcome;
    PartMap recorded;
    size_t nextEvent = 0;
    size_t nextCheck = 0;
    bool differs = false;

    Player(const Recording& r, ReplayOutcome& o) : recording(r), outcome(o) {}

    void BeforeFrame() override {
        const uint64_t frame = Time::FrameCount() + 1;
        // The count still names the last finished frame, so the coming one is one more. Using <=
        // rather than == keeps an event whose frame has passed from blocking those behind it.
        for (; nextEvent < recording.events.size() && recording.events[nextEvent].frame <= frame; ++nextEvent) {
            Input::Apply(recording.events[nextEvent].event);
        }
    }

    void AfterFrame() override {
        const uint64_t frame = Time::FrameCount();
        outcome.frames = frame;
        // After the first difference no further check is made, since later ones would mostly show
        // what followed from it.
        if (differs || nextCheck >= recording.checks.size() || recording.checks[nextCheck].frame != frame) return;
        const RecordedCheck& check = recording.checks[nextCheck++];
        // Applied before the comparison, so that `recorded` describes this very frame when
        // FirstDifference looks for the part.
        ApplyCheck(recorded, check);
        const StateHash now = HashState();
        if (now.total == check.total) {
            ++outcome.checks;
            return;
        }
        differs = true;
        outcome.frame = frame;
        outcome.part = FirstDifference(now, recorded);
    }
};

void PutStore(const Recording& recording) {
    // Replaces the whole store: a key the recording does not have must be absent in the replay
    // too. Whatever the prefs held before is gone afterwards.
    Prefs::DeleteAll();
    for (const auto& entry : recording.store) {
        const std::string& key = entry.first;
        std::visit(
            [&key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) Prefs::SetInt(key, v);
                if constexpr (std::is_same_v<T, float>) Prefs::SetFloat(key, v);
                if constexpr (std::is_same_v<T, std::string>) Prefs::SetString(key, v);
            },
            entry.second);
    }
}

}  // namespace

Result<ReplayOutcome> PlayRecording(App& app, const Recording& recording, const std::string& contentDir,
                                    bool paceInWindow) {
    HG_ASSERT(!app.Running());
    ReplayOutcome outcome;
    if (!contentDir.empty()) {
        const std::string version = ContentVersion(contentDir);
        // Other content does not stop the replay, as the states may still agree. The note goes
        // into the outcome so that a difference can be read in its light. An empty contentDir
        // skips the comparison.
        if (version != recording.contentVersion) {
            outcome.contentNote = "recorded on content " + recording.contentVersion + ", played on " + version;
            Log::Warning("the replay was " + outcome.contentNote);
        }
    }
    // The store has to be open before PutStore replaces it, and store, seed and statics all have
    // to be set before Launch, whose code may already read them.
    if (auto opened = app.OpenData(); !opened) return opened.GetError();
    PutStore(recording);
    app.SetSeed(recording.seed);
    // Statics start where a new process has them, as the recording's launch did.
    Registry::SnapshotStatics();
    Registry::RestoreStatics();

    Player player(recording, outcome);
    // Puts live input and the former observer back on every way out below, a failed launch or an
    // interruption included. Being declared after `player`, it is destroyed first, so the app
    // never keeps a pointer to a dead observer.
    struct Attached {
        App& app;
        FrameObserver* before;
        Attached(App& a, FrameObserver& observer) : app(a), before(a.GetFrameObserver()) {
            Input::SetLiveInput(false);
            app.SetFrameObserver(&observer);
        }
        ~Attached() {
            app.SetFrameObserver(before);
            Input::SetLiveInput(true);
        }
    } attached(app, player);
    if (auto launched = app.Launch(recording.buildIndex); !launched) return launched.GetError();
    // Starts from the size in the header; later changes arrive as screen events through Player.
    Input::SetScreenSize(recording.screen);
    const bool paced = paceInWindow && Application::HasWindow();

    using Clock = std::chrono::steady_clock;
    const auto frameTime =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Engine::kFixedFrame));
    auto deadline = Clock::now();
    for (uint64_t frame = 1; frame <= recording.frames && !player.differs; ++frame) {
        if (App::Interrupted()) return Error{"interrupted at frame " + std::to_string(frame)};
        if (!app.Step()) {
            // A difference found in the frame that also quit counts as a difference, not as an
            // early quit.
            if (player.differs) break;
            outcome.frame = frame;
            // Quitting on the last recorded frame is a match. For a recording of 600 frames, a
            // quit at 600 matches and one at 599 is early.
            outcome.quitEarly = frame < recording.frames;
            outcome.matched = !outcome.quitEarly;
            return outcome;
        }
        if (paced) {
            deadline += frameTime;
            const auto now = Clock::now();
            if (deadline > now) {
                std::this_thread::sleep_until(deadline);
            } else {
                // A late frame moves the schedule instead of being caught up, so after a stall of
                // 200 ms the game goes on at its normal pace and does not rush.
                deadline = now;
            }
        }
    }
    // Reached when every frame was played or Player stopped the loop, in which case it has already
    // set the frame and part. A recording without checks matches with a count of 0.
    outcome.matched = !player.differs;
    return outcome;
}

}  // namespace hg
