#pragma once
// C++20 coroutines under one name: the web build's standard library (libc++ 14) has them only as
// <experimental/coroutine>, which clang 14 still accepts.
#if __has_include(<coroutine>)
#include <coroutine>
namespace ember::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace ember::coro
#else
#include <experimental/coroutine>
namespace ember::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace ember::coro
#endif
