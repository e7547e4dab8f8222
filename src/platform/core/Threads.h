#pragma once

#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace platform {

// Whether this build can start threads. The browser build has none: there std::async and
// std::thread neither run nor throw, so work that would go to a thread is done in place.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

// Runs `f` on a thread of its own; where none can be had (no threads in this build, or none to
// spare) runs it here and now, and the future it returns is then ready.
template <class F>
std::future<std::invoke_result_t<F>> RunAside(F f) {
    if constexpr (kHasThreads) {
        try {
            return std::async(std::launch::async, f);
        } catch (const std::system_error&) {
        }
    }
    std::packaged_task<std::invoke_result_t<F>()> task(std::move(f));
    auto done = task.get_future();
    task();
    return done;
}

}  // namespace platform
