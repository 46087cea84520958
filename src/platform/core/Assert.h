#pragma once
// HG_ASSERT guards our own invariants: a failure is a bug in the engine, never bad content.
// It stays on in release builds, since a broken invariant must not run on silently.

namespace hg::detail {
[[noreturn]] void AssertFailed(const char* expression, const char* file, int line);
// Called by a failed assert before the process aborts (a crash report keeps the
// message); it must not allocate or throw. nullptr for none.
using AssertObserver = void (*)(const char* expression, const char* file, int line);
void SetAssertObserver(AssertObserver observer);
}

#define HG_ASSERT(expression) \
    ((expression) ? static_cast<void>(0) : ::hg::detail::AssertFailed(#expression, __FILE__, __LINE__))
