// LeakSanitizer in the window tests: Mesa's software driver and SDL's D-Bus
// link keep blocks for the life of the process, which are not ours. They are
// suppressed by library, never by our own functions. Mesa unloads its driver
// at exit, after which the leak report cannot name it; pinning it keeps the
// report readable and the suppression effective.
// gcc says __SANITIZE_ADDRESS__; clang says it through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FF_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(FF_ADDRESS_SANITIZER)
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libSDL2\n";
}

namespace {
struct PinMesaDriver {
    PinMesaDriver() {
        for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"})
            if (dlopen(path, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL)) break;
    }
} pin;
}  // namespace
#endif
