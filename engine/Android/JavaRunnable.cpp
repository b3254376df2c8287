/*
 * Wraps a C++ action as a Java proxy whose bound "run" method calls it. An empty action makes run
 * do nothing.
 */
#include "Android/JavaRunnable.h"

namespace orrin {

JavaRunnable::JavaRunnable(std::function<void()> action) : JavaProxy("java.lang.Runnable"), action_(std::move(action)) {
    Bind("run", &JavaRunnable::run);
}

std::shared_ptr<JavaRunnable> JavaRunnable::Make(std::function<void()> action) {
    return std::make_shared<JavaRunnable>(std::move(action));
}

void JavaRunnable::run() {
    if (action_) action_();
}

}  // namespace orrin
