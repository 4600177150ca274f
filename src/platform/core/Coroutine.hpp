// The coroutine support types under one name. The browser build's standard library (the one
// that comes with Debian's emscripten) has them only in <experimental/coroutine>.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace pw::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace pw::coro
#else
#include <experimental/coroutine>
namespace pw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace pw::coro
#endif
