#pragma once
// Result<T>: the outcome of an operation that may fail for expected reasons
// (a missing asset, a damaged store, bad data). It holds a value or an Error.
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/core/Assert.h"

namespace hg {

struct Error {
    std::string message;  // what went wrong and where, for a person to read
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state(std::move(value)) {}
    Result(Error error) : state(std::move(error)) {}

    bool Ok() const { return state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() & { HG_ASSERT(Ok()); return std::get<0>(state); }
    const T& Value() const& { HG_ASSERT(Ok()); return std::get<0>(state); }
    T&& Value() && { HG_ASSERT(Ok()); return std::get<0>(std::move(state)); }
    const std::string& ErrorMessage() const { HG_ASSERT(!Ok()); return std::get<1>(state).message; }
    const Error& GetError() const { HG_ASSERT(!Ok()); return std::get<1>(state); }

    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }

private:
    std::variant<T, Error> state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error(std::move(error)) {}

    bool Ok() const { return !error.has_value(); }
    explicit operator bool() const { return Ok(); }
    const std::string& ErrorMessage() const { HG_ASSERT(!Ok()); return error->message; }
    const Error& GetError() const { HG_ASSERT(!Ok()); return *error; }

private:
    std::optional<Error> error;
};

inline Result<void> Success() { return {}; }

}  // namespace hg
