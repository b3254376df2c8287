#pragma once
#include <memory>
#include <string>

namespace orrin {

class JavaClassDef;

// The Java side the bridge talks to: the store simulator on the desktop, a
// JVM reached through JNI on a phone. One is installed per engine.
class JavaRuntime {
public:
    virtual ~JavaRuntime() = default;
    // The class of that name; throws JavaException (ClassNotFoundException)
    // when the Java side has none.
    virtual std::shared_ptr<JavaClassDef> FindClass(const std::string& name) = 0;

    // The installed runtime, from any thread. On the main thread with an
    // engine running and nothing installed, the engine's AndroidBridge is
    // started, which installs the desktop back end. Throws JavaException
    // when there is no runtime at all.
    static std::shared_ptr<JavaRuntime> Require();
    static std::shared_ptr<JavaRuntime> Current();
    // Replaces the installed runtime; null uninstalls.
    static void Install(std::shared_ptr<JavaRuntime> runtime);
};

}  // namespace orrin
