#pragma once

// The coroutine library types under one name: the standard header where the library has it,
// the older <experimental/coroutine> otherwise (libc++ 13, the browser build's), whose types
// the compiler then uses for every coroutine alike.
#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace platform::co
#else
#include <experimental/coroutine>
namespace platform::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace platform::co
#endif
