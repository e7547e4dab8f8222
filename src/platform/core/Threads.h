#pragma once

namespace platform {

// Whether this build can start threads. The browser build has none: there std::async and
// std::thread neither run nor throw, so work that would go to a thread is done in place.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace platform
