/*
 * Reads a dynamically typed value out as a concrete type, prints it for messages and compares two
 * of them. The readers test which alternative the variant holds and, when none fits, go through
 * Mismatch, which puts Describe's text into the error. Describe and DescribeInto call each other
 * to print nested lists and records. Everything that switches on Kind() relies on ValueKind
 * listing its names in the same order as the variant's alternatives, since the kind is the
 * variant's index cast to the enum.
 */
#include "platform/core/Value.h"

#include <charconv>
#include <cmath>

#include "platform/core/Log.h"

namespace hg {

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::None: return "none";
        case ValueKind::Bool: return "a bool";
        case ValueKind::Int: return "an int";
        case ValueKind::Float: return "a float";
        case ValueKind::String: return "a string";
        case ValueKind::Vec2: return "a 2-vector";
        case ValueKind::Vec3: return "a 3-vector";
        case ValueKind::Vec4: return "a 4-vector";
        case ValueKind::Color: return "a colour";
        case ValueKind::Ref: return "a reference";
        case ValueKind::List: return "a list";
        case ValueKind::Record: return "a record";
    }
    return "a value";
}

// Describe supplies the found part, so the message shows the value itself and not its kind: ToInt
// on the string x gives: expects an int, got "x".
Error Value::Mismatch(const char* expected) const {
    return Error{std::string("expects ") + expected + ", got " + Describe()};
}

Result<bool> Value::ToBool() const {
    if (auto* b = std::get_if<bool>(&data)) return *b;
    return Mismatch("a bool");
}

Result<int> Value::ToInt() const {
    // Exact match only: a float holding 2.0 is refused, as is a bool.
    if (auto* i = std::get_if<int>(&data)) return *i;
    return Mismatch("an int");
}

Result<float> Value::ToFloat() const {
    if (auto* f = std::get_if<float>(&data)) return *f;
    // Floats hold every int only up to 2^24 in magnitude; beyond that the result may be rounded,
    // so 16777217 reads as 16777216.
    if (auto* i = std::get_if<int>(&data)) return static_cast<float>(*i);
    return Mismatch("a float");
}

Result<std::string> Value::ToString() const {
    if (auto* s = std::get_if<std::string>(&data)) return *s;
    return Mismatch("a string");
}

namespace {
// Reads a list of `n` numbers into out[0..n).
bool NumbersFromList(const ValueList& items, size_t n, float* out) {
    if (items.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        // Going through ToFloat lets ints and floats mix in one list. A failure part way leaves
        // the earlier slots of `out` written, so callers use the array only after a true result.
        auto f = items[i].ToFloat();
        if (!f) return false;
        out[i] = f.Value();
    }
    return true;
}
}  // namespace

Result<Vec2> Value::ToVec2() const {
    if (auto* v = std::get_if<Vec2>(&data)) return *v;
    if (auto* l = std::get_if<std::shared_ptr<ValueList>>(&data)) {
        float n[2];
        if (NumbersFromList(**l, 2, n)) return Vec2(n[0], n[1]);
    }
    return Mismatch("a 2-vector [x, y]");
}

Result<Vec3> Value::ToVec3() const {
    if (auto* v = std::get_if<Vec3>(&data)) return *v;
    if (auto* l = std::get_if<std::shared_ptr<ValueList>>(&data)) {
        float n[3];
        if (NumbersFromList(**l, 3, n)) return Vec3(n[0], n[1], n[2]);
    }
    return Mismatch("a 3-vector [x, y, z]");
}

Result<Vec4> Value::ToVec4() const {
    if (auto* v = std::get_if<Vec4>(&data)) return *v;
    if (auto* l = std::get_if<std::shared_ptr<ValueList>>(&data)) {
        float n[4];
        if (NumbersFromList(**l, 4, n)) return Vec4(n[0], n[1], n[2], n[3]);
    }
    return Mismatch("a 4-vector [x, y, z, w]");
}

Result<Color> Value::ToColor() const {
    if (auto* c = std::get_if<Color>(&data)) return *c;
    if (auto* l = std::get_if<std::shared_ptr<ValueList>>(&data)) {
        float n[4] = {1, 1, 1, 1};
        // A list of three fails the first call on its size, before anything is written, so n[3]
        // keeps its 1 and the colour is opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1). Components are
        // not clamped.
        if (NumbersFromList(**l, 4, n) || NumbersFromList(**l, 3, n)) return Color{n[0], n[1], n[2], n[3]};
    }
    return Mismatch("a colour [r, g, b] or [r, g, b, a]");
}

Result<ObjectId> Value::ToRef() const {
    if (auto* r = std::get_if<ObjectId>(&data)) return *r;
    if (IsNone()) return ObjectId{};
    return Mismatch("a reference");
}

Result<const ValueList*> Value::ToList() const {
    // The pointer looks into the shared list and owns nothing: it is good only while some Value
    // still holds that list.
    if (auto* l = std::get_if<std::shared_ptr<ValueList>>(&data)) return static_cast<const ValueList*>(l->get());
    return Mismatch("a list");
}

Result<const ValueRecord*> Value::ToRecord() const {
    if (auto* r = std::get_if<std::shared_ptr<ValueRecord>>(&data)) return static_cast<const ValueRecord*>(r->get());
    return Mismatch("a record");
}

// Linear search in file order, so the first of two equal names wins. The result points into the
// record and lives no longer than it does.
const Value* Value::Field(std::string_view name) const {
    auto* r = std::get_if<std::shared_ptr<ValueRecord>>(&data);
    if (!r) return nullptr;
    for (const auto& [key, value] : **r) {
        if (key == name) return &value;
    }
    return nullptr;
}

namespace {
std::string Number(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buffer[32];
    // Gives the shortest text that reads back as the same float, whatever the locale: 2.5f prints
    // 2.5 and 1.0f prints 1. No terminator is written, hence the length taken from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, result.ptr);
}
}  // namespace

namespace {
constexpr size_t kDescribedLongest = 64;  // characters; longer descriptions end in "..."

// Content text in a description: control characters escaped, so a value can never
// start a log line of its own.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        // Stops only once the limit is passed, not when it is reached; Describe recognises a cut
        // text by that excess.
        if (out.size() > kDescribedLongest) return;
        // Plain char may be signed; without the cast, bytes from 0x80 up could compare as below
        // 0x20 and be escaped as control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    Log::AppendEscapedByte(out, u);
                } else {
                    out += c;
                }
        }
    }
}

// Stops adding once the text is long enough: a huge or deep value costs no more
// than a short one.
void DescribeInto(const Value& v, std::string& out) {
    // Also bounds the recursion: each nested level adds at least its opening bracket before going
    // deeper.
    if (out.size() > kDescribedLongest) return;
    switch (v.Kind()) {
        case ValueKind::String:
            out += '"';
            AppendEscaped(out, *v.ToString());
            out += '"';
            return;
        case ValueKind::List: {
            out += '[';
            // The kind is already known, so the Result holds a pointer. The list belongs to `v`,
            // so the reference outlives the temporary Result.
            const ValueList& items = **v.ToList();
            for (size_t i = 0; i < items.size() && out.size() <= kDescribedLongest; ++i) {
                if (i) out += ", ";
                DescribeInto(items[i], out);
            }
            out += ']';
            return;
        }
        case ValueKind::Record: {
            out += '{';
            const ValueRecord& fields = **v.ToRecord();
            for (size_t i = 0; i < fields.size() && out.size() <= kDescribedLongest; ++i) {
                if (i) out += ", ";
                AppendEscaped(out, fields[i].first);
                out += ": ";
                DescribeInto(fields[i].second, out);
            }
            out += '}';
            return;
        }
        // Describe prints these kinds without coming back here. A kind added to its String, List
        // and Record group needs its own case above, or the two would call each other forever.
        default: out += v.Describe();
    }
}
}  // namespace

std::string Value::Describe() const {
    switch (Kind()) {
        case ValueKind::String:
        case ValueKind::List:
        case ValueKind::Record: {
            std::string out;
            DescribeInto(*this, out);
            // 62 plain letters plus two quotes make 64 and stay whole; 63 make 65, so the closing
            // quote is dropped and the dots follow.
            if (out.size() > kDescribedLongest) {
                out.resize(kDescribedLongest);
                out += "...";
            }
            return out;
        }
        case ValueKind::None: return "none";
        case ValueKind::Bool: return std::get<bool>(data) ? "true" : "false";
        case ValueKind::Int: return std::to_string(std::get<int>(data));
        case ValueKind::Float: return Number(std::get<float>(data));
        case ValueKind::Vec2: {
            auto v = std::get<Vec2>(data);
            return "(" + Number(v.x) + ", " + Number(v.y) + ")";
        }
        case ValueKind::Vec3: {
            auto v = std::get<Vec3>(data);
            return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")";
        }
        case ValueKind::Vec4: {
            auto v = std::get<Vec4>(data);
            return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ", " + Number(v.w) + ")";
        }
        case ValueKind::Color: {
            auto c = std::get<Color>(data);
            return "rgba(" + Number(c.r) + ", " + Number(c.g) + ", " + Number(c.b) + ", " + Number(c.a) + ")";
        }
        case ValueKind::Ref: {
            ObjectId id = std::get<ObjectId>(data);
            // An empty reference prints the same as no value, matching ToRef, which reads none as
            // an empty id.
            if (id.Empty()) return "none";
            Object* o = FindObject(id);
            return o ? "ref " + o->Name() : "a destroyed object";
        }
    }
    return "?";
}

bool operator==(const Value& a, const Value& b) {
    // No widening here: int 1 and float 1 differ, although ToFloat reads both as 1.
    if (a.Kind() != b.Kind()) return false;
    switch (a.Kind()) {
        // Compares contents; the variant's own == would compare the shared pointers, making equal
        // lists built separately differ.
        case ValueKind::List: return *std::get<std::shared_ptr<ValueList>>(a.data) ==
                                     *std::get<std::shared_ptr<ValueList>>(b.data);
        // Field order counts, since a record is a vector of pairs: {a: 1, b: 2} differs from {b:
        // 2, a: 1}.
        case ValueKind::Record: return *std::get<std::shared_ptr<ValueRecord>>(a.data) ==
                                       *std::get<std::shared_ptr<ValueRecord>>(b.data);
        default: return a.data == b.data;
    }
}

}  // namespace hg
