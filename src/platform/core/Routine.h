#pragma once
// Routine: a C++20 coroutine a behaviour runs across frames. It runs at once up to
// its first wait, then the frame loop resumes it when the wait has ended:
//
//     Routine GameManager::LevelComplete(int delay) {
//         co_await Wait::Seconds(delay);      // game time
//         ...
//     }
//
// Every wait resumes on a later frame, never the frame it began in, so a wait of
// 0 s resumes on the next frame even while the time scale is 0. A routine may
// `co_await` another routine; it resumes once that one has finished.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace hg {

class Behaviour;

enum class WaitKind : uint8_t { None, GameSeconds, RealSeconds, NextFrame, PhysicsStep, Until, Child };

struct WaitState {
    WaitKind kind = WaitKind::None;
    uint64_t frame = 0;        // the frame the wait began in
    uint64_t physicsStep = 0;  // the physics step count when it began
    double until = 0;          // game or real seconds since start
    std::function<bool()> condition;
    bool childDone = false;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitState wait;
        Behaviour* owner = nullptr;
        promise_type* waitingParent = nullptr;
        promise_type* waitingChild = nullptr;  // the child it awaits, while that one lives
        uint64_t seq = 0;                      // its start order
        bool finished = false;
        bool running = false;  // on the call stack right now

        // Frames come from a pool on the frame loop's thread, so routines a running
        // level starts again and again allocate nothing once their sizes have been seen.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct ChildAwaiter;
        ChildAwaiter await_transform(Routine&& child);
        template <class Awaitable>
        Awaitable&& await_transform(Awaitable&& a) {
            return std::forward<Awaitable>(a);
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(handle); }
    // Hands the coroutine to its runner; this Routine is empty afterwards.
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    void Destroy() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

// Awaiting a routine runs it as a child; the parent resumes once it has finished.
struct Routine::promise_type::ChildAwaiter {
    Routine child;
    bool await_ready() noexcept { return !child.Valid(); }
    bool await_suspend(Handle parent);
    void await_resume() noexcept {}
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return ChildAwaiter{std::move(child)};
}

namespace Wait {

struct Seconds {  // seconds of game time; stands still while the time scale is 0
    explicit Seconds(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
    float seconds;
};

struct RealSeconds {  // seconds of real time; runs on at time scale 0
    explicit RealSeconds(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
    float seconds;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct PhysicsStep {  // resumes in the frame after the next physics step has run
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct Until {  // checked once per frame, from the next frame on
    explicit Until(std::function<bool()> condition) : condition(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
    std::function<bool()> condition;
};

}  // namespace Wait
}  // namespace hg
