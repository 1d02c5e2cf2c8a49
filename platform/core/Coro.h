// The one place that picks the coroutine header: <coroutine> where the standard library has it,
// <experimental/coroutine> on older libc++ (the browser toolchain). Everything else includes this.
#pragma once

#if __has_include(<coroutine>) && !defined(SP_FORCE_EXPERIMENTAL_COROUTINE)
#include <coroutine>
namespace sp::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace sp::coro
#else
#include <experimental/coroutine>
namespace sp::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace sp::coro
#endif
