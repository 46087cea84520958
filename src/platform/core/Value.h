#pragma once
// Value: one argument or field value carried by name between content, tools and
// the game (none, bool, int, float, string, vectors, colour, reference, list, record).
// Conversions are explicit: To<T>() returns the value or an error saying what was
// expected and what was found. The only widening allowed is int to float.
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"

namespace hg {

enum class ValueKind { None, Bool, Int, Float, String, Vec2, Vec3, Vec4, Color, Ref, List, Record };

const char* ValueKindName(ValueKind kind);

class Value;
using ValueList = std::vector<Value>;
using ValueRecord = std::vector<std::pair<std::string, Value>>;  // in file order

class Value {
public:
    Value() = default;
    Value(bool v) : data(v) {}
    Value(int v) : data(v) {}
    Value(float v) : data(v) {}
    Value(double v) : data(static_cast<float>(v)) {}
    Value(const char* v) : data(std::string(v)) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(Vec2 v) : data(v) {}
    Value(Vec3 v) : data(v) {}
    Value(Vec4 v) : data(v) {}
    Value(Color v) : data(v) {}
    Value(ObjectId v) : data(v) {}
    Value(ValueList items) : data(std::make_shared<ValueList>(std::move(items))) {}
    Value(ValueRecord fields) : data(std::make_shared<ValueRecord>(std::move(fields))) {}

    ValueKind Kind() const { return static_cast<ValueKind>(data.index()); }
    bool IsNone() const { return Kind() == ValueKind::None; }

    Result<bool> ToBool() const;
    Result<int> ToInt() const;
    Result<float> ToFloat() const;           // an int widens
    Result<std::string> ToString() const;
    Result<Vec2> ToVec2() const;             // also from a list of 2 numbers
    Result<Vec3> ToVec3() const;             // also from a list of 3 numbers
    Result<Vec4> ToVec4() const;             // also from a list of 4 numbers
    Result<Color> ToColor() const;           // also from a list of 3 or 4 numbers
    Result<ObjectId> ToRef() const;          // none reads as an empty reference
    Result<const ValueList*> ToList() const;
    Result<const ValueRecord*> ToRecord() const;

    // The field of a record by name, or nullptr.
    const Value* Field(std::string_view name) const;

    // A short, stable text for messages and scenario output: 500, 2.5, "x", none, [1, 2].
    // At most 64 characters and "...", control characters in strings escaped.
    std::string Describe() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    Error Mismatch(const char* expected) const;

    std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Vec4, Color, ObjectId,
                 std::shared_ptr<ValueList>, std::shared_ptr<ValueRecord>>
        data;
};

}  // namespace hg
