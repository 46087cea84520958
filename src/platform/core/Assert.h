#pragma once
// HG_ASSERT guards our own invariants: a failure is a bug in the engine, never bad content.
// It stays on in release builds, since a broken invariant must not run on silently.

namespace hg::detail {
[[noreturn]] void AssertFailed(const char* expression, const char* file, int line);
}

#define HG_ASSERT(expression) \
    ((expression) ? static_cast<void>(0) : ::hg::detail::AssertFailed(#expression, __FILE__, __LINE__))
