#pragma once
// Sanitizer defaults for our executables; include in exactly one source file of each (the one with
// main). Without a sanitizer nothing calls the hook and it does nothing.
//
// The offscreen renderer's GL driver (Mesa, loaded by EGL at run time) brings shared libraries with
// dynamic thread-local storage (libLLVM, libz3). The __tls_get_addr interceptor of the sanitizer
// runtimes up to GCC 13 and LLVM 16 takes a dynamic TLS block that happens to start 16 bytes into a
// page for a pre-2.25 glibc header and records a bogus range, and LeakSanitizer's stop-the-world
// tracer then crashes at exit reading it. Whether a run hits that depends only on where the driver's
// blocks land, so a given build and scene crash every time or never. The game is not at fault; not
// interposing __tls_get_addr avoids it. The cost would be false leak reports for memory held only
// from the driver's dynamic TLS, never a hidden leak, and the offscreen runs report none.
// Set ASAN_OPTIONS=intercept_tls_get_addr=1 to undo it.

// The runtime looks the hook up by this reserved name.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __asan_default_options();
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
