/*
 * Holds the one process-wide Java runtime behind a mutex and hands out shared ownership of it, so
 * a caller's runtime outlives a replacement. Require can start the engine's bridge on demand.
 */
#include "Android/JavaRuntime.h"

#include <mutex>

#include "Android/AndroidBridge.h"
#include "Android/JavaException.h"
#include "Core/Application.h"
#include "Runtime/Engine.h"

namespace orrin {
namespace {
std::mutex& RuntimeMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<JavaRuntime>& Installed() {
    static std::shared_ptr<JavaRuntime> runtime;
    return runtime;
}
}  // namespace

std::shared_ptr<JavaRuntime> JavaRuntime::Current() {
    std::lock_guard lock(RuntimeMutex());
    return Installed();
}

void JavaRuntime::Install(std::shared_ptr<JavaRuntime> runtime) {
    // Declared outside the locked block so that a last reference is released after the mutex is
    // free; a runtime destructor that called Current would otherwise deadlock.
    std::shared_ptr<JavaRuntime> old;
    {
        std::lock_guard lock(RuntimeMutex());
        old = std::exchange(Installed(), std::move(runtime));
    }
}

std::shared_ptr<JavaRuntime> JavaRuntime::Require() {
    if (auto runtime = Current()) return runtime;
    // Only the main thread may create engine systems.
    if (Application::IsMainThread() && Engine::Current()) {
        // The mutex is not held here, because Install takes it too.
        Engine::Current()->GetSystem<AndroidBridge>();
        if (auto runtime = Current()) return runtime;
    }
    throw JavaException("java.lang.ClassNotFoundException: no Java runtime is running");
}

}  // namespace orrin
