#pragma once
// Which sanitizer the translation unit is built with. GCC says so with
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__; clang (before 16) only
// answers __has_feature. Code that hands out memory of its own, beside the
// general allocator, gives it up under a sanitizer so that every object is
// watched and every pointer to the heap is seen by the leak checker.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VC_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define VC_TSAN 1
#endif
#endif

#if !defined(VC_ASAN) && defined(__SANITIZE_ADDRESS__)
#define VC_ASAN 1
#endif
#if !defined(VC_TSAN) && defined(__SANITIZE_THREAD__)
#define VC_TSAN 1
#endif
#ifndef VC_ASAN
#define VC_ASAN 0
#endif
#ifndef VC_TSAN
#define VC_TSAN 0
#endif
