#pragma once
#include <jni.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Android/JavaRuntime.h"
#include "Android/JavaValue.h"

namespace orrin {

class JniClass;
class JavaInstance;

// Where the JVM and the game's jar are.
struct JniOptions {
    std::string libjvm;     // empty: $JAVA_HOME's, else the one found at build time
    std::string classPath;  // Defaults(): the installed game's java/orrin_store.jar, else the built one
    static JniOptions Defaults();
};

// The Java side reached through JNI: a real JVM in this process with the
// game's jar on its class path. JNI allows one JVM per process, so the VM is
// started on first use and lives until the process ends; a runtime object
// only decides whether Java may call back into the game (Stop refuses every
// later callback). Any thread may call in; threads the game started are
// attached on first use and detached when they end.
class JniRuntime : public JavaRuntime, public std::enable_shared_from_this<JniRuntime> {
public:
    // Loads libjvm and starts the VM (or joins the one already running).
    // Null, with an error line, when there is no JVM or it cannot start.
    // Waits first for a start StartAhead began.
    static std::shared_ptr<JniRuntime> Start(const JniOptions& options = JniOptions::Defaults());
    // Begins Start on a thread of its own and returns at once, so the
    // caller (a frame) never waits the ≈ 100 ms a VM takes to come up. The
    // thread leaves the VM and ends when the start is done; a later Start
    // waits for it and gives what it made, or null after its error line.
    // Nothing happens when a start was already made or begun.
    static void StartAhead(const JniOptions& options = JniOptions::Defaults());
    // Whether Start could succeed, by what can be seen without starting:
    // the VM already runs, or libjvm and every class path entry are there
    // and no start failed before. Otherwise false with the reason.
    static bool CanStart(const JniOptions& options, std::string& why);
    ~JniRuntime() override;

    std::shared_ptr<JavaClassDef> FindClass(const std::string& name) override;

    // Java may call into the game while at least one owner (a store) holds
    // the runtime open; otherwise callbacks are dropped with a log line and
    // the game's calls fail with IllegalStateException.
    void Open();
    void Close();

    // Sees every field read and write the game makes through the bridge
    // (the store records them, as a JNI trace would). Set it before calls
    // start; null removes it.
    using FieldObserver = void (*)(void* context, bool write, const std::string& className,
                                   const std::string& field, const JavaValue& value);
    void ObserveFields(FieldObserver observer, void* context);
    // Removes the observer if `context` is still the one set.
    void ForgetFieldObserver(void* context);
    void NoteField(bool write, const std::string& className, const std::string& field,
                   const JavaValue& value);

    // The calling thread's JNIEnv, attaching the thread if it is not yet.
    static JNIEnv* Env();
    // The same for a call the game makes; throws JavaException
    // (IllegalStateException) once the runtime stopped.
    static JNIEnv* CallerEnv();
    static bool Running();
    // A pending Java exception becomes a JavaException ("class: message")
    // and is cleared; JNI must not be used with one pending.
    static void ThrowIfPending(JNIEnv* env);

    // Conversions. Objects the game made in C++ (its listeners) cross as
    // java.lang.reflect.Proxy instances; those proxies come back as the
    // C++ object itself.
    // Arrays cross as new Java arrays of their own kind; an object array
    // is made with `component` as its element class when given (what the
    // parameter or field declares), otherwise with the value's own.
    jobject ToJavaObject(JNIEnv* env, const JavaValue& value, jclass component = nullptr);
    JavaValue FromJavaObject(JNIEnv* env, jobject object, bool unbox);
    // The game's handle on a Java object (a String too): the C++ object
    // behind one of its proxies, or the one JniObject of that object.
    std::shared_ptr<JavaInstance> InstanceFor(JNIEnv* env, jobject object);
    std::shared_ptr<JniClass> ClassOf(JNIEnv* env, jobject object);
    std::string ToStdString(JNIEnv* env, jstring s);
    jstring ToJavaString(JNIEnv* env, std::string_view utf8);

    // The helper classes of the jar, held for the life of the process.
    struct Refs;
    static const Refs& R();

private:
    JniRuntime() = default;
    static std::shared_ptr<JniRuntime> StartHere(const JniOptions& options);
    JavaValue FromJavaArray(JNIEnv* env, jobject array);
    std::shared_ptr<JniClass> Load(JNIEnv* env, const std::string& name);
    jobject ProxyFor(JNIEnv* env, const std::shared_ptr<JavaInstance>& instance);

    std::mutex observerMutex_;
    FieldObserver observer_ = nullptr;
    void* observerContext_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<JniClass>, std::less<>> classes_;
};

struct JniRuntime::Refs {
    jclass object, string, reflect, nativeProxy, boolean, integer, long_, float_, double_;
    jclass boolArray, intArray, longArray, floatArray, doubleArray, stringArray, objectArray;
    jmethodID reflectMethod, reflectConstructor, reflectField, signature, descriptor, describe;
    jmethodID proxyCreate, proxyHandleOf, getClass, className, toString, fieldType, componentType;
    jmethodID boolValueOf, intValueOf, longValueOf, floatValueOf, doubleValueOf;
    jmethodID boolValue, intValue, longValue, floatValue, doubleValue;
};

// Keeps the local references a call makes from piling up on long-lived
// threads.
class JniLocalFrame {
public:
    explicit JniLocalFrame(JNIEnv* env, int capacity = 16) : env_(env) { env_->PushLocalFrame(capacity); }
    ~JniLocalFrame() { env_->PopLocalFrame(nullptr); }
    JniLocalFrame(const JniLocalFrame&) = delete;
    JniLocalFrame& operator=(const JniLocalFrame&) = delete;

private:
    JNIEnv* env_;
};

// Java synchronises its threads where the thread sanitizer cannot see it
// (queues inside the JVM); every crossing of the bridge is marked as one.
void JniCrossingOut();
void JniCrossingIn();

}  // namespace orrin
