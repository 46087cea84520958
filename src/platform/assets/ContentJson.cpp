// JSON content read straight into Values, through the parser's event interface:
// the nesting is counted while the text is read, so a hostile file is refused
// before it can exhaust the stack, and no library value ever exists to dump.
#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <unordered_set>

#include "platform/assets/Content.h"
#include "platform/core/Log.h"

namespace hg::Content {
namespace {

constexpr size_t kKeysScanned = 16;  // larger objects find repeated keys through a set

// Reads the text for the parser and remembers how far it got, so a refusal of our
// own (too deep, too large, a repeated key) names the line and column it stopped at.
class Cursor {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    Cursor(const char* at, const char** reached) : at(at), reached(reached) {}
    reference operator*() const { return *at; }
    Cursor& operator++() {
        *reached = ++at;
        return *this;
    }
    Cursor operator++(int) {
        Cursor before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const Cursor& a, const Cursor& b) { return a.at == b.at; }

private:
    const char* at;
    const char** reached;
};

std::string LineAndColumn(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// The parser's message without its own prefix and place:
// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." -> "syntax error ...".
std::string Reason(const nlohmann::json::exception& e) {
    std::string_view what = e.what();
    if (auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
    if (what.starts_with("parse error")) {
        if (auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    // The last token comes from the file: it may be long or hold a raw newline.
    constexpr std::string_view kLastRead = "; last read: '";
    const size_t last = what.find(kLastRead);
    if (last == std::string_view::npos) return std::string(what);
    std::string_view token = what.substr(last + kLastRead.size());
    std::string_view after;
    if (const size_t close = token.rfind('\''); close != std::string_view::npos) {
        after = token.substr(close + 1);
        token = token.substr(0, close);
    }
    return std::string(what.substr(0, last)) + "; last read: " + Quote(token) + std::string(after);
}

// Builds the Value while the parser walks the text. Every open array and object is
// a frame of its own, so the build never recurses.
class ValueBuilder {
public:
    using json = nlohmann::json;

    ValueBuilder(const char* begin, const char* const* reached) : begin(begin), reached(reached) {}

    bool null() { return Put(Value()); }
    bool boolean(bool v) { return Put(Value(v)); }
    bool number_integer(json::number_integer_t n) {
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            return Put(Value(static_cast<double>(n)));
        }
        return Put(Value(static_cast<int>(n)));
    }
    bool number_unsigned(json::number_unsigned_t n) {
        if (n > static_cast<json::number_unsigned_t>(std::numeric_limits<int>::max())) {
            return Put(Value(static_cast<double>(n)));
        }
        return Put(Value(static_cast<int>(n)));
    }
    bool number_float(json::number_float_t n, const json::string_t& written) {
        if (std::fabs(n) > FLT_MAX) {
            // The parser has read one character past the number: name where it starts.
            return Refuse("the number " + written.substr(0, 24) + (written.size() > 24 ? "..." : "") +
                              " is beyond a float's range",
                          written.size());
        }
        return Put(Value(n));
    }
    bool string(json::string_t& s) { return Put(Value(std::move(s))); }
    bool binary(json::binary_t&) { return Refuse("holds binary data"); }

    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(json::string_t& k) {
        Frame& frame = frames.back();
        if (frame.record.size() < kKeysScanned) {
            for (const auto& [existing, value] : frame.record) {
                if (existing == k) return Refuse("the key " + Quote(k) + " is given twice");
            }
        } else {
            if (!frame.keys) {
                frame.keys = std::make_unique<std::unordered_set<std::string>>();
                for (const auto& [existing, value] : frame.record) frame.keys->insert(existing);
            }
            if (!frame.keys->insert(k).second) return Refuse("the key " + Quote(k) + " is given twice");
        }
        frame.record.emplace_back(std::move(k), Value());
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const json::exception& e) {
        if (e.id == 406) {
            // A number too large for a double: named where it starts.
            problemOffset = position > lastToken.size() ? position - lastToken.size() : 0;
            problem = "a number beyond a float's range";
        } else {
            problemOffset = position > 0 ? position - 1 : 0;  // the character it stopped at
            problem = Reason(e);
        }
        return false;
    }

    Value root;
    std::string problem;       // empty while the text reads well
    size_t problemOffset = 0;  // bytes into the text

private:
    struct Frame {
        bool isRecord;
        ValueList list;
        ValueRecord record;  // the last entry waits for its value while a key is open
        std::unique_ptr<std::unordered_set<std::string>> keys;
    };

    // At the last character the parser read, or `backUp` characters before it.
    bool Refuse(std::string why, size_t backUp = 0) {
        problem = std::move(why);
        const size_t read = *reached > begin ? static_cast<size_t>(*reached - begin) : 0;
        problemOffset = read > backUp ? read - backUp - 1 : 0;
        return false;
    }

    bool Open(bool isRecord) {
        if (frames.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            return Refuse("nests deeper than " + std::to_string(kMaxJsonDepth) + " arrays and objects");
        }
        frames.push_back(Frame{isRecord, {}, {}, nullptr});
        return true;
    }

    bool Close() {
        Frame frame = std::move(frames.back());
        frames.pop_back();
        return Put(frame.isRecord ? Value(std::move(frame.record)) : Value(std::move(frame.list)));
    }

    bool Put(Value v) {
        if (frames.empty()) {
            root = std::move(v);
        } else if (frames.back().isRecord) {
            frames.back().record.back().second = std::move(v);
        } else {
            frames.back().list.push_back(std::move(v));
        }
        return true;
    }

    const char* begin;
    const char* const* reached;
    std::vector<Frame> frames;
};

}  // namespace

Error Problem(std::string_view relativePath, std::string_view place, std::string_view what) {
    std::string message = Label(relativePath);
    if (!place.empty()) message += ": " + std::string(place);
    message += ": " + std::string(what);
    return Error{std::move(message)};
}

Result<Value> ParseJson(std::string_view text, std::string_view label) {
    const char* reached = text.data();
    ValueBuilder builder(text.data(), &reached);
    const Cursor begin(text.data(), &reached);
    const Cursor end(text.data() + text.size(), &reached);
    try {
        nlohmann::json::sax_parse(begin, end, &builder);
    } catch (const nlohmann::json::exception& e) {
        builder.problem = Reason(e);
        builder.problemOffset = static_cast<size_t>(reached - text.data());
    }
    if (builder.problem.empty()) return std::move(builder.root);
    return Error{std::string(label) + ": " + LineAndColumn(text, builder.problemOffset) + ": " + builder.problem};
}

Result<Value> ReadJson(std::string_view relativePath) {
    auto checked = Check(relativePath);
    if (!checked) return checked.GetError();
    auto text = ReadText(checked.Value());
    if (!text) return text.GetError();
    return ParseJson(text.Value(), Label(checked.Value()));
}

std::string Quote(std::string_view text) { return Value(std::string(text)).Describe(); }

std::string PointerPart(std::string_view key) {
    constexpr size_t kLongest = 64;
    std::string out;
    for (char c : key) {
        if (out.size() >= kLongest) return out + "...";
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else if (c == '\n') {
            out += "\\n";  // a key cannot start a log line of its own
        } else if (u < 0x20 || u == 0x7f) {
            Log::AppendEscapedByte(out, u);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace hg::Content
