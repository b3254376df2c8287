#pragma once
#include <functional>
#include <memory>

#include "Android/JavaProxy.h"

namespace orrin {

// A java.lang.Runnable made of a C++ action, for runOnUiThread and the like.
class JavaRunnable : public JavaProxy {
public:
    explicit JavaRunnable(std::function<void()> action);
    static std::shared_ptr<JavaRunnable> Make(std::function<void()> action);

    void run();

private:
    std::function<void()> action_;
};

}  // namespace orrin
