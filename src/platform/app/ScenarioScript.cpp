/*
 * Turns scenario text into a ParsedScenario, a list of commands plus a list of errors by line
 * number, and runs nothing. ParseScenario cuts the script into lines, drops comments and passes
 * each line to ParseLine, which picks a grammar by the first word and fills one ScenarioCommand;
 * `expect` lines go on to ParseExpect. Values go through ParseScenarioLiteral and object paths
 * through ParseScenarioPath. Type names and module words are looked up in Registry and
 * ScenarioCommands during the parse, so both must be filled before it starts. A bad line adds one
 * error and the parse goes on to the next.
 */
#include "platform/app/ScenarioScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace hg {
namespace {

// Keywords the language names whose work a module provides (ScenarioCommands).
constexpr std::array<std::string_view, 8> kModuleCommands = {"click", "press", "release", "drag",
                                                             "axis",  "key",   "ads",     "screenshot"};
// Words that get "is not available yet" after `expect` when no module handles them. Without this
// list they would be read as the start of a path and give a misleading error.
constexpr std::array<std::string_view, 2> kModuleChecks = {"event", "eventcount"};

// Lists inside lists deeper than this are refused: nothing the game takes needs more, and
// parsing is recursive.
constexpr int kDeepestList = 16;

// '\n' is not in the set: ParseScenario has cut the script at it before a line gets here.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The result points into the caller's characters and must not outlive them. Text of spaces alone
// comes back empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Script text in a message: quoted on one line (control characters escaped), long text cut.
std::string Quote(std::string_view s) {
    constexpr size_t kLongest = 60;
    // The limit counts bytes. The loop below steps back while the first byte left out is a UTF-8
    // continuation byte, so no character is split: a three-byte character at offsets 59 to 61 is
    // dropped whole and 59 bytes are shown.
    size_t shown = std::min(s.size(), kLongest);
    while (shown < s.size() && shown > 0 && (static_cast<unsigned char>(s[shown]) & 0xC0) == 0x80) --shown;
    std::string out = "\"";
    for (char c : s.substr(0, shown)) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters; the cast keeps UTF-8 text unescaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            Log::AppendEscapedByte(out, byte);
        } else {
            out += c;
        }
    }
    if (shown < s.size()) out += "...";
    return out + "\"";
}

template <size_t N>
bool OneOf(const std::array<std::string_view, N>& words, std::string_view word) {
    for (auto w : words) {
        if (w == word) return true;
    }
    return false;
}

// The first `c` outside a "string", or npos.
size_t FindOutsideQuotes(std::string_view s, std::string_view chars, size_t from = 0) {
    // The scan starts outside a string, so `from` must not lie inside one. A quote that is not
    // closed hides the rest of the text, and the result is npos.
    bool quoted = false;
    for (size_t i = from; i < s.size(); ++i) {
        char c = s[i];
        if (quoted) {
            if (c == '\\') {
                // Skips the escaped character, so in "a\"#b" the inner quote does not end the
                // string and the # stays hidden.
                ++i;
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (chars.find(c) != std::string_view::npos) {
            return i;
        }
    }
    return std::string_view::npos;
}

// A # starts a comment wherever it stands outside quotes, even in the middle of a word; a value or
// key that holds one has to be quoted.
std::string_view StripComment(std::string_view line) {
    size_t hash = FindOutsideQuotes(line, "#");
    return hash == std::string_view::npos ? line : line.substr(0, hash);
}

// A cursor over text it does not own. Parse reads one value and leaves `pos` at the stop
// character, or just past the closing quote or bracket; the caller checks what follows. Lists call
// Parse again for each item, so one scanner and one `pos` serve all nesting levels.
class LiteralScanner {
public:
    explicit LiteralScanner(std::string_view text) : s(text) {}

    void SkipSpaces() {
        while (pos < s.size() && IsSpace(s[pos])) ++pos;
    }
    bool AtEnd() const { return pos >= s.size(); }
    // Does no bounds check: call AtEnd first.
    char Peek() const { return s[pos]; }
    void Advance() { ++pos; }
    std::string_view Remaining() const { return s.substr(pos); }

    // One value; bare words and numbers end at any of `stops` (or the end).
    Result<ScenarioLiteral> Parse(std::string_view stops) {
        SkipSpaces();
        if (AtEnd()) return Error{"a value is missing"};
        if (Peek() == '"') return ParseString();
        if (Peek() == '[') return ParseList();
        // A bare token runs across spaces up to a stop character, so the first item of `[big box,
        // 3]` is `big box`. With no stops it takes the rest of the text.
        size_t start = pos;
        while (pos < s.size() && stops.find(s[pos]) == std::string_view::npos) {
            // Catches text such as ab"c", where a string starts in the middle of a bare token.
            if (s[pos] == '"') return Error{"a quote inside " + Quote(s.substr(start, pos - start))};
            ++pos;
        }
        std::string_view token = Trim(s.substr(start, pos - start));
        if (token.empty()) return Error{"a value is missing"};
        ScenarioLiteral lit;
        lit.text = std::string(token);
        // The match is exact: `True` is not a bool and ends up as a bare word.
        if (token == "true" || token == "false") {
            lit.value = Value(token == "true");
        } else if (token == "none") {
            lit.value = Value();
        } else if (LooksNumeric(token)) {
            auto number = ParseNumber(token);
            if (!number) return number.GetError();
            lit.value = number.Value();
        } else {
            // A bare word and a quoted string both hold a string value; this flag is what tells
            // them apart. `wait` and both prefs forms use it to refuse unquoted text.
            lit.word = true;
            lit.value = Value(std::string(token));
        }
        return lit;
    }

private:
    // Looks for a digit after an optional sign and an optional point: `-.5` and `3abc` count, `-x`
    // does not. Such a token must then parse whole, so `3abc` is an error instead of a word. The
    // token must not be empty, which Parse has checked.
    static bool LooksNumeric(std::string_view t) {
        size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
        if (i < t.size() && t[i] == '.') ++i;
        return i < t.size() && t[i] >= '0' && t[i] <= '9';
    }

    // std::from_chars accepts a leading minus but no plus, so the plus is dropped first. The
    // original token is still the one quoted in errors.
    static Result<Value> ParseNumber(std::string_view t) {
        std::string_view digits = t[0] == '+' ? t.substr(1) : t;
        const char* first = digits.data();
        const char* last = digits.data() + digits.size();
        // A point or an exponent makes the value a double, and anything else must fit an int: `2`
        // is an int, `2.0` and `2e0` are doubles, and `3000000000` is refused, not widened.
        if (digits.find_first_of(".eE") == std::string_view::npos) {
            int n = 0;
            auto [end, ec] = std::from_chars(first, last, n);
            if (ec == std::errc::result_out_of_range) return Error{Quote(t) + " is out of the int range"};
            if (ec == std::errc() && end == last) return Value(n);
        } else {
            double d = 0;
            auto [end, ec] = std::from_chars(first, last, d);
            // Requiring `end == last` refuses trailing characters, as in `1.5x`. A number too
            // large for a double, such as `1e999`, fails through `ec`.
            if (ec == std::errc() && end == last && std::isfinite(d)) return Value(d);
        }
        return Error{Quote(t) + " is not a number"};
    }

    // `value` gets the text with escapes resolved, while `text` keeps the source as written,
    // quotes and backslashes included.
    Result<ScenarioLiteral> ParseString() {
        size_t start = pos++;
        std::string out;
        while (pos < s.size()) {
            char c = s[pos++];
            if (c == '"') {
                ScenarioLiteral lit;
                lit.value = Value(out);
                lit.text = std::string(s.substr(start, pos - start));
                return lit;
            }
            // A backslash that is the last character is taken as plain text; the loop then ends
            // and the missing quote is reported.
            if (c == '\\' && pos < s.size()) {
                char e = s[pos++];
                switch (e) {
                    case 'n': out += '\n'; break;
                    case 't': out += '\t'; break;
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    default: return Error{std::string("unknown escape \\") + e + " in a string"};
                }
            } else {
                out += c;
            }
        }
        return Error{"a string is not closed with \""};
    }

    Result<ScenarioLiteral> ParseList() {
        // `depth` counts the lists already open, so sixteen levels parse and the seventeenth
        // opening bracket is refused.
        if (depth == kDeepestList) return Error{"lists nest deeper than " + std::to_string(kDeepestList)};
        ++depth;
        auto list = ParseListItems();
        // Runs after a failed item too, because errors come back as values. A return before it
        // would leave the count too high.
        --depth;
        return list;
    }

    // Expects `pos` at the opening bracket. `[]` gives an empty list, while `[1,]` fails because
    // Parse finds no value before the closing bracket.
    Result<ScenarioLiteral> ParseListItems() {
        size_t start = pos++;
        ValueList items;
        SkipSpaces();
        if (!AtEnd() && Peek() == ']') {
            ++pos;
        } else {
            while (true) {
                auto item = Parse(",]");
                if (!item) return item;
                // Keeps the value and drops the `word` flag, so `[a]` and `["a"]` give the same
                // list.
                items.push_back(item.Value().value);
                SkipSpaces();
                if (AtEnd()) return Error{"a list is not closed with ]"};
                char c = s[pos++];
                if (c == ']') break;
                // Reached after a quoted string or an inner list, as in `["a" 2]`; a bare item
                // runs on to a comma, a bracket or the end.
                if (c != ',') return Error{"expected , or ] in a list"};
            }
        }
        ScenarioLiteral lit;
        lit.value = Value(std::move(items));
        lit.text = std::string(s.substr(start, pos - start));
        return lit;
    }

    std::string_view s;
    size_t pos = 0;
    int depth = 0;  // lists open at `pos`
};

// The whole text must be a number from 0 that fits an int. `3.5` and `3x` stop before the end,
// `+3` and empty text do not parse, and `-1` parses but fails the sign check.
Result<int> ParseCount(std::string_view text, std::string_view keyword, std::string_view what) {
    int n = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 0) {
        return Error{std::string(keyword) + " needs " + std::string(what) + ", got " + Quote(text)};
    }
    return n;
}

bool IsIdentifier(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Views into the line being split, so it must outlive them.
struct Comparison {
    std::string_view subject;
    CompareOp op = CompareOp::Equal;
    std::string_view value;
};

// Cuts at the first operator character outside quotes: `Box.x <= 3` gives `Box.x`, LessEqual and
// `3`. An empty subject is let through, since `scene == 1` has none after its keyword; an empty
// value is an error.
Result<Comparison> SplitComparison(std::string_view text) {
    size_t at = FindOutsideQuotes(text, "=!<>~");
    if (at == std::string_view::npos) return Error{"expected a comparison: ==, !=, <, <=, >, >= or ~="};
    Comparison out;
    size_t length = 1;
    char c = text[at];
    bool equalsNext = at + 1 < text.size() && text[at + 1] == '=';
    if (equalsNext) {
        length = 2;
        switch (c) {
            case '=': out.op = CompareOp::Equal; break;
            case '!': out.op = CompareOp::NotEqual; break;
            case '<': out.op = CompareOp::LessEqual; break;
            case '>': out.op = CompareOp::GreaterEqual; break;
            // The search finds one of five characters and the other four have cases, so this is
            // `~=`.
            default: out.op = CompareOp::Near; break;
        }
    } else if (c == '<') {
        out.op = CompareOp::Less;
    } else if (c == '>') {
        out.op = CompareOp::Greater;
    } else {
        return Error{Quote(std::string(1, c)) + " is not a comparison: use ==, !=, <, <=, >, >= or ~="};
    }
    out.subject = Trim(text.substr(0, at));
    out.value = Trim(text.substr(at + length));
    if (out.value.empty()) return Error{"the expected value is missing"};
    return out;
}

// A prefs key: a bare key or a "quoted key".
Result<std::string> ParseKey(std::string_view text, std::string_view keyword) {
    text = Trim(text);
    if (text.empty()) return Error{std::string(keyword) + " needs a key"};
    if (text.front() == '"') {
        auto lit = ParseScenarioLiteral(text);
        if (!lit) return lit.GetError();
        // Text that opens with a quote parses to a string or fails, so the value converted here is
        // a string.
        return lit.Value().value.ToString().Value();
    }
    if (text.find_first_of(" \t") != std::string_view::npos) {
        return Error{"the key " + Quote(text) + " holds a space: write it in quotes"};
    }
    return std::string(text);
}

Result<std::string> ParseQuotedLine(std::string_view text, std::string_view keyword) {
    text = Trim(text);
    if (text.empty() || text.front() != '"') {
        return Error{std::string(keyword) + " needs a \"quoted line\""};
    }
    auto lit = ParseScenarioLiteral(text);
    if (!lit) return lit.GetError();
    return lit.Value().value.ToString().Value();
}

// Splits at the first ( outside quotes, then at the last dot before it: `Box:Door.Open(2, "a")`
// gives the path `Box:Door`, the member `Open` and the arguments `2` and "a".
Result<void> ParseInvocation(std::string_view rest, ScenarioCommand& cmd, std::string_view keyword) {
    std::string usage = std::string(keyword) + " needs Path.Name(arguments)";
    size_t open = FindOutsideQuotes(rest, "(");
    if (open == std::string_view::npos) return Error{usage};
    // A ( was found, so `rest` is not empty. Once this holds, the ) lies after the (, and the
    // length `rest.size() - open - 2` below cannot wrap around.
    if (rest.back() != ')') return Error{"the arguments are not closed with )"};
    std::string_view head = Trim(rest.substr(0, open));
    size_t dot = head.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return Error{usage};
    std::string_view member = Trim(head.substr(dot + 1));
    if (!IsIdentifier(member)) return Error{Quote(member) + " is not an operation name"};
    auto path = ParseScenarioPath(head.substr(0, dot));
    if (!path) return path.GetError();
    cmd.path = std::move(path.Value());
    cmd.member = std::string(member);

    LiteralScanner args(rest.substr(open + 1, rest.size() - open - 2));
    args.SkipSpaces();
    // `Name()` skips the loop and has no arguments. After a comma another value must follow, so
    // `(1,)` is refused here instead of passing as one argument.
    while (!args.AtEnd()) {
        auto arg = args.Parse(",");
        if (!arg) return arg.GetError();
        cmd.args.push_back(std::move(arg.Value()));
        args.SkipSpaces();
        if (args.AtEnd()) break;
        if (args.Peek() != ',') return Error{"expected , between arguments"};
        args.Advance();
        args.SkipSpaces();
        if (args.AtEnd()) return Error{"an argument is missing after ,"};
    }
    if (cmd.args.size() > 2) return Error{"operations take at most two arguments"};
    return Success();
}

Result<void> NeedsBool(const ScenarioLiteral& value, std::string_view form) {
    if (value.value.Kind() != ValueKind::Bool) {
        return Error{std::string(form) + " compares with true or false, got " + value.text};
    }
    return Success();
}

Result<void> OnlyEquality(CompareOp op, std::string_view form) {
    if (op != CompareOp::Equal && op != CompareOp::NotEqual) {
        return Error{std::string(form) + " compares with == or != only"};
    }
    return Success();
}

Result<void> ParseExpect(std::string_view rest, ScenarioCommand& cmd) {
    cmd.kind = ScenarioCommand::Kind::Expect;
    if (rest.empty()) return Error{"expect needs something to check"};
    size_t wordEnd = 0;
    while (wordEnd < rest.size() && ((rest[wordEnd] >= 'a' && rest[wordEnd] <= 'z'))) ++wordEnd;
    std::string_view word = rest.substr(0, wordEnd);
    // Separates a keyword from a path that starts with the same letters: `textBox.x` and
    // `text/Label.x` are paths, while `quit==true` is the keyword even without a space.
    bool standsAlone = wordEnd == rest.size() || IsSpace(rest[wordEnd]) ||
                       std::string_view("=!<>~\"").find(rest[wordEnd]) != std::string_view::npos;
    std::string_view after = Trim(rest.substr(wordEnd));

    // Parses the right side into `cmd.value` and `cmd.op` and hands back the split, so each form
    // below reads its own kind of subject from it.
    auto comparison = [&](std::string_view text) -> Result<Comparison> {
        auto split = SplitComparison(text);
        if (!split) return split;
        auto value = ParseScenarioLiteral(split.Value().value);
        if (!value) return value.GetError();
        cmd.value = std::move(value.Value());
        cmd.op = split.Value().op;
        return split;
    };
    // Builds the text that names the measured thing: `text Panel/Title == "Hi"` gives `text
    // Panel/Title`.
    auto subjectOf = [&](std::string_view measured) {
        cmd.subject = measured.empty() ? std::string(word) : std::string(word) + " " + std::string(measured);
    };

    if (standsAlone && (word == "text" || word == "active" || word == "interactable")) {
        auto split = comparison(after);
        if (!split) return split.GetError();
        auto path = ParseScenarioPath(split.Value().subject);
        if (!path) return path.GetError();
        cmd.path = std::move(path.Value());
        subjectOf(split.Value().subject);
        if (word == "text") {
            cmd.form = ExpectForm::Text;
            return Success();
        }
        cmd.form = word == "active" ? ExpectForm::Active : ExpectForm::Interactable;
        if (auto ok = OnlyEquality(cmd.op, word); !ok) return ok;
        return NeedsBool(cmd.value, word);
    }
    if (standsAlone && word == "prefs") {
        auto split = comparison(after);
        if (!split) return split.GetError();
        auto key = ParseKey(split.Value().subject, "expect prefs");
        if (!key) return key.GetError();
        cmd.key = key.Value();
        cmd.form = ExpectForm::Prefs;
        subjectOf(split.Value().subject);
        // `none` and numbers are not words, so they pass; a string written without its quotes is
        // caught here.
        if (cmd.value.word) return Error{"stored values are numbers, \"strings\" or none, got " + cmd.value.text};
        return Success();
    }
    if (standsAlone && (word == "scene" || word == "timescale" || word == "quit")) {
        auto split = comparison(after);
        if (!split) return split.GetError();
        // These words name the measured thing by themselves, so `scene Main == 1` is refused.
        if (!split.Value().subject.empty()) {
            return Error{"expect " + std::string(word) + " takes a comparison right after it"};
        }
        subjectOf({});
        ValueKind kind = cmd.value.value.Kind();
        if (word == "scene") {
            cmd.form = ExpectForm::Scene;
            // A bare word is a string value as well, so `scene == Main` parses like the quoted
            // name.
            if (kind != ValueKind::Int && kind != ValueKind::String) {
                return Error{"expect scene compares with a build index or a \"scene name\""};
            }
        } else if (word == "timescale") {
            cmd.form = ExpectForm::TimeScale;
            if (kind != ValueKind::Int && kind != ValueKind::Float) {
                return Error{"expect timescale compares with a number"};
            }
        } else {
            cmd.form = ExpectForm::Quit;
            if (auto ok = OnlyEquality(cmd.op, word); !ok) return ok;
            return NeedsBool(cmd.value, word);
        }
        return Success();
    }
    if (standsAlone && (word == "log" || word == "opened")) {
        // No operator follows these two; anything after the closing quote is an error from
        // ParseScenarioLiteral.
        auto line = ParseQuotedLine(after, "expect " + std::string(word));
        if (!line) return line.GetError();
        cmd.key = line.Value();
        cmd.form = word == "log" ? ExpectForm::Log : ExpectForm::Opened;
        subjectOf(after);
        return Success();
    }
    if (standsAlone && word == "logcount") {
        // The split ignores operators inside quotes, so in `logcount "a == b" == 2` the count
        // compared is 2 and the line is `a == b`.
        auto split = comparison(after);
        if (!split) return split.GetError();
        auto line = ParseQuotedLine(split.Value().subject, "expect logcount");
        if (!line) return line.GetError();
        cmd.key = line.Value();
        cmd.form = ExpectForm::LogCount;
        subjectOf(split.Value().subject);
        if (cmd.value.value.Kind() != ValueKind::Int) {
            return Error{"expect logcount compares with a whole number, got " + cmd.value.text};
        }
        return Success();
    }
    if (standsAlone && !word.empty()) {
        // Module checks are registered under the full key, "expect " with the word. They are
        // looked up after the words above, so a module cannot replace one of those. The text after
        // the word goes to the handler unparsed, and the kind set at the top changes from Expect
        // to Module.
        if (const ScenarioCommandHandler* handler = ScenarioCommands::Find("expect " + std::string(word))) {
            cmd.kind = ScenarioCommand::Kind::Module;
            cmd.handler = handler;
            cmd.isCheck = true;
            cmd.rest = std::string(after);
            subjectOf(after);
            return Success();
        }
        if (OneOf(kModuleChecks, word)) return Error{"expect " + std::string(word) + " is not available yet"};
    }
    // What is left is a path compared with a value. A lone lowercase word that no module handles
    // also lands here, so `coins == 3` reads `coins` as a path.
    auto split = comparison(rest);
    if (!split) return split.GetError();
    auto path = ParseScenarioPath(split.Value().subject);
    if (!path) return path.GetError();
    cmd.path = std::move(path.Value());
    cmd.form = ExpectForm::Value;
    cmd.subject = std::string(split.Value().subject);
    return Success();
}

// `body` must be trimmed and not empty, which ParseScenario ensures; the keyword then has at least
// one character. The line number is filled in by the caller.
Result<ScenarioCommand> ParseLine(std::string_view body) {
    ScenarioCommand cmd;
    cmd.text = std::string(body);
    size_t space = 0;
    while (space < body.size() && !IsSpace(body[space])) ++space;
    std::string_view keyword = body.substr(0, space);
    std::string_view rest = Trim(body.substr(space));
    using Kind = ScenarioCommand::Kind;

    if (keyword == "fresh" || keyword == "restart" || keyword == "start") {
        if (!rest.empty()) return Error{std::string(keyword) + " takes nothing after it"};
        cmd.kind = keyword == "fresh" ? Kind::Fresh : keyword == "restart" ? Kind::Restart : Kind::Start;
        return cmd;
    }
    if (keyword == "load" || keyword == "frames") {
        auto n = ParseCount(rest, keyword, keyword == "load" ? "a build index" : "a number of frames");
        if (!n) return n.GetError();
        cmd.kind = keyword == "load" ? Kind::Load : Kind::Frames;
        cmd.count = n.Value();
        return cmd;
    }
    if (keyword == "wait") {
        // The time passes through a float, so its product with 60 can land just above a whole
        // number. `wait 0.1` gives about 6.00000009, which the small amount taken off below brings
        // back to 6 frames instead of 7; `wait 0.51` gives 30.6 and so 31.
        auto lit = ParseScenarioLiteral(rest);
        auto seconds = lit ? lit.Value().value.ToFloat() : Result<float>(Error{});
        // The upper bound keeps the frame count within an int: 1,000,000 seconds are 60,000,000
        // frames.
        if (!lit || lit.Value().word || !seconds || seconds.Value() < 0 || seconds.Value() > 1e6f) {
            return Error{"wait needs seconds (a number from 0), got " + Quote(rest)};
        }
        // Whole 1/60 s frames covering the time; the guard keeps 0.5 s at 30 frames.
        cmd.count = static_cast<int>(std::ceil(static_cast<double>(seconds.Value()) * 60.0 - 1e-6));
        cmd.kind = Kind::Wait;
        return cmd;
    }
    if (keyword == "prefs") {
        // The first = outside quotes ends the key, so a key that holds one must be quoted.
        size_t eq = FindOutsideQuotes(rest, "=");
        if (eq == std::string_view::npos) return Error{"prefs needs Key = value"};
        auto key = ParseKey(rest.substr(0, eq), "prefs");
        if (!key) return key.GetError();
        auto value = ParseScenarioLiteral(rest.substr(eq + 1));
        if (!value) return value.GetError();
        ValueKind kind = value.Value().value.Kind();
        // `none` has an empty value and is not a word, so it passes. In `prefs A == 1` the value
        // is the bare word `= 1`, which is refused here.
        if (value.Value().word || kind == ValueKind::List) {
            return Error{"prefs values are numbers, \"strings\", true, false or none, got " + value.Value().text};
        }
        cmd.kind = Kind::Prefs;
        cmd.key = key.Value();
        cmd.value = std::move(value.Value());
        return cmd;
    }
    if (keyword == "call" || keyword == "routine") {
        cmd.kind = keyword == "call" ? Kind::Call : Kind::Routine;
        if (auto ok = ParseInvocation(rest, cmd, keyword); !ok) return ok.GetError();
        return cmd;
    }
    if (keyword == "set") {
        size_t eq = FindOutsideQuotes(rest, "=");
        if (eq == std::string_view::npos) return Error{"set needs Path = value"};
        // Without this check `set A.b == 1` would go on with the bare word `= 1` as its value.
        // Other bare words are accepted by `set`.
        if (eq + 1 < rest.size() && rest[eq + 1] == '=') return Error{"set takes a single ="};
        auto path = ParseScenarioPath(rest.substr(0, eq));
        if (!path) return path.GetError();
        auto value = ParseScenarioLiteral(rest.substr(eq + 1));
        if (!value) return value.GetError();
        cmd.kind = Kind::Set;
        cmd.path = std::move(path.Value());
        cmd.value = std::move(value.Value());
        return cmd;
    }
    if (keyword == "expect") {
        if (auto ok = ParseExpect(rest, cmd); !ok) return ok.GetError();
        return cmd;
    }
    if (keyword == "replay") {
        if (rest.empty()) return Error{"replay needs a recorded run's file, as in: replay run.hgr"};
        cmd.kind = Kind::Replay;
        // The file name is the rest of the line as written: spaces belong to it, and so would
        // quotes.
        cmd.key = std::string(rest);
        cmd.subject = "replay " + cmd.key;
        return cmd;
    }
    // Looked up after the built-in keywords, so a module cannot take one over. The command keeps
    // the handler's pointer, which must stay valid for as long as the command is used.
    if (const ScenarioCommandHandler* handler = ScenarioCommands::Find(keyword)) {
        cmd.kind = Kind::Module;
        cmd.handler = handler;
        cmd.rest = std::string(rest);
        return cmd;
    }
    if (OneOf(kModuleCommands, keyword)) return Error{std::string(keyword) + " is not available yet"};
    return Error{"unknown command " + Quote(keyword)};
}

}  // namespace

// Returns string literals, so the caller frees nothing. An operator added without a case here
// would print as ==.
const char* CompareOpText(CompareOp op) {
    switch (op) {
        case CompareOp::Equal: return "==";
        case CompareOp::NotEqual: return "!=";
        case CompareOp::Less: return "<";
        case CompareOp::LessEqual: return "<=";
        case CompareOp::Greater: return ">";
        case CompareOp::GreaterEqual: return ">=";
        case CompareOp::Near: return "~=";
    }
    return "==";
}

// The text must hold exactly one value. With no stop characters a bare token takes everything,
// commas included, so leftover text can follow only a string or a list, as in `"a" b`.
Result<ScenarioLiteral> ParseScenarioLiteral(std::string_view text) {
    LiteralScanner scanner(text);
    auto lit = scanner.Parse("");
    if (!lit) return lit;
    scanner.SkipSpaces();
    if (!scanner.AtEnd()) return Error{"unexpected " + Quote(scanner.Remaining()) + " after the value"};
    return lit;
}

// Splits a path into steps: with Text a component type, `Canvas/Panel:Text.size[0]` gives Root
// `Canvas`, Child `Panel`, Component `Text`, Member `size` and Index 0. Only types and statics are
// looked up here; objects and members are kept by name.
Result<ScenarioPath> ParseScenarioPath(std::string_view raw) {
    std::string_view text = Trim(raw);
    ScenarioPath path;
    path.text = std::string(text);
    if (text.empty()) return Error{"a path is missing"};
    size_t pos = 0;
    // Reads from `pos` to the next separator and trims the result, so a name may hold spaces
    // inside but not / : . or brackets.
    auto readName = [&](const char* what) -> Result<std::string> {
        size_t start = pos;
        while (pos < text.size() && std::string_view("/:.[]").find(text[pos]) == std::string_view::npos) ++pos;
        std::string_view name = Trim(text.substr(start, pos - start));
        if (name.empty()) return Error{std::string("a ") + what + " is missing in the path " + Quote(text)};
        return std::string(name);
    };
    auto readType = [&]() -> Result<const TypeDesc*> {
        auto name = readName("type");
        if (!name) return name.GetError();
        const TypeDesc* type = Registry::Find(name.Value());
        if (!type) return Error{"unknown type " + Quote(name.Value())};
        if (!type->IsComponent()) return Error{Quote(name.Value()) + " is not a component type"};
        return type;
    };
    auto push = [&](PathStep step) {
        // `end` is the offset in `path.text` just past this step, so the text up to it spells the
        // path so far. Push a step after `pos` has moved past it.
        step.end = pos;
        path.steps.push_back(std::move(step));
    };

    if (text[0] == ':') {
        ++pos;
        auto type = readType();
        if (!type) return type.GetError();
        push({PathStep::Kind::AnyComponent, "", type.Value()});
    } else {
        auto name = readName("name");
        if (!name) return name.GetError();
        bool isStatic = false;
        if (pos < text.size() && text[pos] == '.') {
            // A first name before a dot may be a type with a static or an object with a member.
            // The static wins if the type has one by that name.
            if (const TypeDesc* type = Registry::Find(name.Value())) {
                size_t afterType = pos;
                ++pos;
                auto member = readName("static");
                const StaticDesc* found = member ? type->FindStatic(member.Value()) : nullptr;
                if (found) {
                    PathStep step{PathStep::Kind::Static, member.Value(), type};
                    step.staticField = found;
                    push(std::move(step));
                    isStatic = true;
                } else {
                    // Goes back to the dot, so the loop below reads it again as a member; a
                    // missing name after the dot is reported there too.
                    pos = afterType;
                }
            }
        }
        if (!isStatic) {
            // `A/B` starts at a Root step, while `A`, `A:Type` and `A.x` start at a Named step.
            bool fromRoot = pos < text.size() && text[pos] == '/';
            push({fromRoot ? PathStep::Kind::Root : PathStep::Kind::Named, name.Value()});
        }
    }
    while (pos < text.size()) {
        char c = text[pos++];
        if (c == '/') {
            auto name = readName("name");
            if (!name) return name.GetError();
            push({PathStep::Kind::Child, name.Value()});
        } else if (c == ':') {
            auto type = readType();
            if (!type) return type.GetError();
            push({PathStep::Kind::Component, "", type.Value()});
        } else if (c == '.') {
            auto name = readName("field");
            if (!name) return name.GetError();
            push({PathStep::Kind::Member, name.Value()});
        } else if (c == '[') {
            size_t close = text.find(']', pos);
            if (close == std::string_view::npos) return Error{"an index is not closed with ] in " + Quote(text)};
            auto index = ParseCount(Trim(text.substr(pos, close - pos)), "an index", "a whole number");
            // Replaces ParseCount's message with one that shows the whole path.
            if (!index) return Error{"an index needs a whole number in " + Quote(text)};
            pos = close + 1;
            PathStep step{PathStep::Kind::Index};
            step.index = index.Value();
            push(std::move(step));
        } else {
            // Reached by a stray ] or by text right after an index, as in `a[0]b`; names stop at
            // the separators handled above.
            return Error{"unexpected " + Quote(std::string(1, c)) + " in the path " + Quote(text)};
        }
    }
    return path;
}

ParsedScenario ParseScenario(std::string_view script) {
    // The mark is not a space to Trim, so if left in place it would become part of the first
    // keyword and make it unknown.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (script.substr(0, kByteOrderMark.size()) == kByteOrderMark) script.remove_prefix(kByteOrderMark.size());
    ParsedScenario parsed;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= script.size()) {
        // A line ends at LF, CRLF or a lone CR.
        size_t end = script.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = script.size();
        std::string_view line = script.substr(start, end - start);
        // CRLF is stepped over as one ending, so it does not add an empty line to the count.
        start = end + (script.substr(end, 2) == "\r\n" ? 2 : 1);
        ++lineNumber;
        std::string_view body = Trim(StripComment(line));
        if (body.empty()) continue;
        auto cmd = ParseLine(body);
        if (!cmd) {
            // Carries on so that one parse reports the bad lines together, in script order.
            parsed.errors.push_back({lineNumber, cmd.ErrorMessage()});
            continue;
        }
        cmd.Value().line = lineNumber;
        parsed.commands.push_back(std::move(cmd.Value()));
    }
    // A script of blank lines and comments is an error too, reported at its last line.
    if (parsed.commands.empty() && parsed.errors.empty())
        parsed.errors.push_back({lineNumber, "the scenario has no commands"});
    return parsed;
}

}  // namespace hg
