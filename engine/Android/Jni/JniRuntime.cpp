/*
 * Starts or joins the process's one JVM and carries values between C++ and Java. StartHere loads
 * libjvm, obtains a VM and has LoadRefs fill g_refs and register the native callbacks before the
 * single JniRuntime is published. After that Env attaches the threads that ask for it,
 * ToJavaObject and FromJavaObject convert values, and the Proxy functions receive Java's calls to
 * the game's listeners. Two tables keep identity: g_proxies leads from a C++ listener to its Java
 * proxy, g_wrapped from a Java object to its JniObject. CallerEnv and ProxyInvoke do their work
 * only while the bridge is open.
 */
#include "Android/Jni/JniRuntime.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include "Android/JavaException.h"
#include "Android/JavaInstance.h"
#include "Android/JavaProxy.h"
#include "Android/Jni/JniClass.h"
#include "Android/Jni/JniObject.h"
#include "Core/Application.h"
#include "Core/Log.h"

#if defined(__SANITIZE_THREAD__)
// GCC announces the thread sanitizer with this macro, Clang through __has_feature. The Clang test
// is nested in an #if of its own because a compiler without __has_feature could not parse the
// call.
#define ORRIN_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORRIN_TSAN 1
#endif
#endif
#ifdef ORRIN_TSAN
// Entry points of the sanitizer's runtime: a release and a later acquire on one address tell it
// that what came before the first happened before what follows the second.
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace orrin {

namespace {

// Null until StartHere has a VM, and not reset afterwards. Env and the thread detaching both test
// it.
JavaVM* g_vm = nullptr;
// Filled once by LoadRefs. The class references are global, which also keeps the classes loaded
// and so the method IDs beside them valid.
JniRuntime::Refs g_refs{};
// Owners holding the runtime open; Java may call into the game while there is one.
std::atomic<int> g_open{0};
// The single runtime object of the process; it outlives every object it made.
std::shared_ptr<JniRuntime>* g_runtime = nullptr;
// Guards g_runtime and g_startTried, and is held for the whole of a start, so a second caller
// waits for the outcome instead of starting again.
std::mutex g_startMutex;
// Set before the first attempt and left set, so a failed start is final for the process.
bool g_startTried = false;

// The thread StartAhead began, joined by the next Start or at exit. Made on
// first use, after the log, so it is joined before the log goes away.
struct AheadStart {
    // Guards thread. Where both are needed it is taken before g_startMutex. The started thread
    // takes only g_startMutex, so joining it with this mutex held cannot deadlock.
    std::mutex mutex;
    std::thread thread;
    ~AheadStart() {
        // Destroying a std::thread that is still joinable would terminate the process.
        if (thread.joinable()) thread.join();
    }
};
AheadStart& Ahead() {
    static AheadStart ahead;
    return ahead;
}
#ifdef ORRIN_TSAN
// Only the address of this matters, as the one meeting point of all crossings; its value is not
// used.
char g_crossing;
#endif

// The proxies made for the game's own objects, so one listener is one Java
// object however often it is passed. Weak: the Java proxy owns the C++
// object, not the other way round.
std::mutex g_proxyMutex;
// Holds the weak reference to the Java proxy and the handle that proxy was given. The handle's
// shared_ptr keeps the C++ object alive, so the raw pointer used as key is not reused by another
// object while that handle exists.
std::unordered_map<const JavaInstance*, std::pair<jweak, jlong>> g_proxies;

// Java objects already wrapped, by identity hash; see JniObject.
std::mutex g_wrapMutex;
// Identity hashes can collide, hence a multimap whose candidates are compared with IsSameObject.
// The weak pointers let a JniObject go with its last handle; its expired entry stays until
// InstanceFor next meets the same hash.
std::unordered_multimap<jint, std::weak_ptr<JniObject>> g_wrapped;
jmethodID g_identityHash = nullptr;
jclass g_system = nullptr;

// Detaches a thread from the VM when the thread ends. Only Env sets the flag, so threads that Java
// made, or that were attached by other means, are left alone.
struct ThreadAttachment {
    bool attached = false;
    ~ThreadAttachment() {
        if (attached && g_vm) g_vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

// Decodes UTF-8 into the UTF-16 that JNI strings use. The lead byte gives the length of a sequence
// and its payload bits, and each following byte adds six more. A byte that cannot lead a sequence
// becomes one U+FFFD and decoding goes on with the next byte.
std::u16string Utf8To16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 0x6) {
            cp = c & 0x1f;
            n = 2;
        } else if ((c >> 4) == 0xe) {
            cp = c & 0x0f;
            n = 3;
        } else if ((c >> 3) == 0x1e) {
            cp = c & 0x07;
            n = 4;
        } else {
            out.push_back(u'\ufffd');
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text becomes a single U+FFFD and ends the
        // conversion, which also keeps the loop below from reading past the end.
        if (i + n > s.size()) {
            out.push_back(u'\ufffd');
            break;
        }
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        i += n;
        // Characters beyond 16 bits need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its
        // upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xd800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xdc00 + (cp & 0x3ff)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// The way back: joins surrogate pairs and writes each character in one to four bytes. U+00E9
// becomes C3 A9, and U+20AC becomes E2 82 AC.
std::string Utf16To8(const jchar* s, jsize n) {
    std::string out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        char32_t cp = s[i];
        // The index is tested before the next unit is read, so a high surrogate at the very end is
        // not looked past. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and the extra
        // increment skips the second half.
        if (cp >= 0xd800 && cp < 0xdc00 && i + 1 < n && s[i + 1] >= 0xdc00 && s[i + 1] < 0xe000) {
            cp = 0x10000 + ((cp - 0xd800) << 10) + (s[i + 1] - 0xdc00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
        } else {
            out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
        }
    }
    return out;
}

// Finds a class by its slashed name or array descriptor and returns a global reference, which the
// caller keeps. A failed FindClass leaves a Java exception pending; it is cleared because a C++
// exception takes its place and most JNI calls are not allowed while one is pending.
jclass GlobalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (!local) {
        env->ExceptionClear();
        throw JavaException(fmt::format("java.lang.ClassNotFoundException: {}", name));
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// Looks up a static method by exact name and signature. Failure is turned into a C++ exception, so
// LoadRefs can list its lookups without testing each one.
jmethodID Static(JNIEnv* env, jclass c, const char* name, const char* sig) {
    jmethodID id = env->GetStaticMethodID(c, name, sig);
    if (!id) {
        env->ExceptionClear();
        throw JavaException(fmt::format("java.lang.NoSuchMethodError: {}{}", name, sig));
    }
    return id;
}

// The same for instance methods; JNI keeps the two kinds of lookup apart, and a static method is
// not found here.
jmethodID Instance(JNIEnv* env, jclass c, const char* name, const char* sig) {
    jmethodID id = env->GetMethodID(c, name, sig);
    if (!id) {
        env->ExceptionClear();
        throw JavaException(fmt::format("java.lang.NoSuchMethodError: {}{}", name, sig));
    }
    return id;
}

// NativeProxy.invoke0: a Java thread calling one of the game's listeners.
jobject JNICALL ProxyInvoke(JNIEnv* env, jclass, jlong handle, jstring jmethod, jobjectArray jargs) {
    // The roles are reversed in a callback: Java has crossed into C++, so In comes at entry and
    // Out before every return.
    JniCrossingIn();
    auto& runtime = **g_runtime;
    const std::string method = runtime.ToStdString(env, jmethod);
    // With no owner left the game's objects should not be run any more, so the call is logged and
    // answered with null, before the handle is touched.
    if (!(g_open.load() > 0)) {
        Log::Warning(fmt::format("Java bridge: {} called back after the engine quit; ignored", method));
        JniCrossingOut();
        return nullptr;
    }
    // The handle is the address of a heap-allocated shared_ptr made by ProxyFor; the proxy holds
    // it until ProxyRelease.
    auto* instance = reinterpret_cast<std::shared_ptr<JavaInstance>*>(handle);
    jobject result = nullptr;
    try {
        JavaArgs args;
        const jsize n = jargs ? env->GetArrayLength(jargs) : 0;
        for (jsize i = 0; i < n; ++i) {
            jobject a = env->GetObjectArrayElement(jargs, i);
            // Unboxing is on because an Object[] can carry an int only as an Integer; the listener
            // gets it as an Int value.
            args.push_back(runtime.FromJavaObject(env, a, true));
            env->DeleteLocalRef(a);
        }
        JavaValue r = (*instance)->Invoke(method, args);
        // A primitive result goes back boxed, and a null value as a null reference.
        result = runtime.ToJavaObject(env, r);
    } catch (const std::exception& e) {
        // Never unwind through the JVM: the failure goes back as a Java
        // exception, which the Java caller reports.
        env->ThrowNew(env->FindClass("java/lang/RuntimeException"), e.what());
        result = nullptr;
    }
    JniCrossingOut();
    return result;
}

// Gives Java the text for a proxy. If ToString fails, the exception's message is used as the text,
// so no C++ exception reaches the JVM from it.
jstring JNICALL ProxyDescribe(JNIEnv* env, jclass, jlong handle) {
    JniCrossingIn();
    auto* instance = reinterpret_cast<std::shared_ptr<JavaInstance>*>(handle);
    std::string text;
    try {
        text = (*instance)->ToString();
    } catch (const std::exception& e) {
        text = e.what();
    }
    jstring out = (*g_runtime)->ToJavaString(env, text);
    JniCrossingOut();
    return out;
}

// Ends a proxy's ownership of its C++ object. The table entry goes first, while the object's
// address is still its own; the shared_ptr is deleted after the lock is released, since that may
// destroy the object and run its destructor.
void JNICALL ProxyRelease(JNIEnv*, jclass, jlong handle) {
    auto* instance = reinterpret_cast<std::shared_ptr<JavaInstance>*>(handle);
    {
        std::lock_guard lock(g_proxyMutex);
        auto it = g_proxies.find(instance->get());
        // The listener may have been given a new proxy after this one was collected. The entry
        // then carries the newer handle and must stay.
        if (it != g_proxies.end() && it->second.second == handle) g_proxies.erase(it);
    }
    JniCrossingIn();
    delete instance;
}

// NativeLog.write0: the Java side's lines in the game's log.
void JNICALL NativeLogWrite(JNIEnv* env, jclass, jint level, jstring text) {
    JniCrossingIn();
    const std::string t = (*g_runtime)->ToStdString(env, text);
    // Level 2 is an error, 1 a warning, and any other number is logged as information.
    Log::Write(level == 2 ? LogLevel::Error : level == 1 ? LogLevel::Warning : LogLevel::Info, t);
    JniCrossingOut();
}

// Tries the JVM under JAVA_HOME if the file is there, then the path set at build time, and last
// the bare name, which leaves the search to the dynamic loader. An empty JAVA_HOME counts as
// unset.
std::string DefaultLibjvm() {
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        std::filesystem::path p = std::filesystem::path(home) / "lib" / "server" / "libjvm.so";
        if (std::filesystem::exists(p)) return p.string();
    }
#ifdef ORRIN_JVM_LIBRARY
    return ORRIN_JVM_LIBRARY;
#else
    return "libjvm.so";
#endif
}

// Looks up every class and method the bridge uses, all at once, so that a jar that does not match
// is noticed at the start and not in the middle of a call. The first failure ends the lookup, is
// logged and gives false.
bool LoadRefs(JNIEnv* env) {
    try {
        auto& r = g_refs;
        r.object = GlobalClass(env, "java/lang/Object");
        r.string = GlobalClass(env, "java/lang/String");
        r.reflect = GlobalClass(env, "com/orrin/bridge/Reflect");
        r.nativeProxy = GlobalClass(env, "com/orrin/bridge/NativeProxy");
        r.boolean = GlobalClass(env, "java/lang/Boolean");
        r.integer = GlobalClass(env, "java/lang/Integer");
        r.long_ = GlobalClass(env, "java/lang/Long");
        r.float_ = GlobalClass(env, "java/lang/Float");
        r.double_ = GlobalClass(env, "java/lang/Double");
        r.boolArray = GlobalClass(env, "[Z");
        r.intArray = GlobalClass(env, "[I");
        r.longArray = GlobalClass(env, "[J");
        r.floatArray = GlobalClass(env, "[F");
        r.doubleArray = GlobalClass(env, "[D");
        r.stringArray = GlobalClass(env, "[Ljava/lang/String;");
        r.objectArray = GlobalClass(env, "[Ljava/lang/Object;");
        g_system = GlobalClass(env, "java/lang/System");
        g_identityHash = Static(env, g_system, "identityHashCode", "(Ljava/lang/Object;)I");
        r.reflectMethod = Static(env, r.reflect, "method",
                                 "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;[Ljava/lang/"
                                 "Object;Z)Ljava/lang/reflect/Method;");
        r.reflectConstructor =
            Static(env, r.reflect, "constructor",
                   "(Ljava/lang/Class;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/reflect/Constructor;");
        r.reflectField = Static(env, r.reflect, "field",
                                "(Ljava/lang/Class;Ljava/lang/String;Z)Ljava/lang/reflect/Field;");
        r.signature =
            Static(env, r.reflect, "signature", "(Ljava/lang/reflect/Executable;)Ljava/lang/String;");
        r.descriptor = Static(env, r.reflect, "descriptor", "(Ljava/lang/Class;)Ljava/lang/String;");
        r.describe = Static(env, r.reflect, "describe", "(Ljava/lang/Throwable;)Ljava/lang/String;");
        r.proxyCreate = Static(env, r.nativeProxy, "create", "(Ljava/lang/String;J)Ljava/lang/Object;");
        r.proxyHandleOf = Static(env, r.nativeProxy, "handleOf", "(Ljava/lang/Object;)J");
        r.getClass = Instance(env, r.object, "getClass", "()Ljava/lang/Class;");
        jclass cls = GlobalClass(env, "java/lang/Class");
        r.className = Instance(env, cls, "getName", "()Ljava/lang/String;");
        r.componentType = Instance(env, cls, "getComponentType", "()Ljava/lang/Class;");
        r.toString = Instance(env, r.object, "toString", "()Ljava/lang/String;");
        jclass field = GlobalClass(env, "java/lang/reflect/Field");
        r.fieldType = Instance(env, field, "getType", "()Ljava/lang/Class;");
        r.boolValueOf = Static(env, r.boolean, "valueOf", "(Z)Ljava/lang/Boolean;");
        r.intValueOf = Static(env, r.integer, "valueOf", "(I)Ljava/lang/Integer;");
        r.longValueOf = Static(env, r.long_, "valueOf", "(J)Ljava/lang/Long;");
        r.floatValueOf = Static(env, r.float_, "valueOf", "(F)Ljava/lang/Float;");
        r.doubleValueOf = Static(env, r.double_, "valueOf", "(D)Ljava/lang/Double;");
        r.boolValue = Instance(env, r.boolean, "booleanValue", "()Z");
        r.intValue = Instance(env, r.integer, "intValue", "()I");
        r.longValue = Instance(env, r.long_, "longValue", "()J");
        r.floatValue = Instance(env, r.float_, "floatValue", "()F");
        r.doubleValue = Instance(env, r.double_, "doubleValue", "()D");
        // Names and signatures must match the native declarations in NativeProxy exactly, and the
        // count passed to RegisterNatives must match this table.
        const JNINativeMethod natives[] = {
            {const_cast<char*>("invoke0"),
             const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
             reinterpret_cast<void*>(&ProxyInvoke)},
            {const_cast<char*>("release"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&ProxyRelease)},
            {const_cast<char*>("describe0"), const_cast<char*>("(J)Ljava/lang/String;"),
             reinterpret_cast<void*>(&ProxyDescribe)},
        };
        if (env->RegisterNatives(r.nativeProxy, natives, 3) != JNI_OK) {
            env->ExceptionClear();
            throw JavaException("java.lang.UnsatisfiedLinkError: NativeProxy's native methods");
        }
        jclass log = GlobalClass(env, "com/orrin/bridge/NativeLog");
        const JNINativeMethod logNatives[] = {{const_cast<char*>("write0"),
                                               const_cast<char*>("(ILjava/lang/String;)V"),
                                               reinterpret_cast<void*>(&NativeLogWrite)}};
        if (env->RegisterNatives(log, logNatives, 1) != JNI_OK) {
            env->ExceptionClear();
            throw JavaException("java.lang.UnsatisfiedLinkError: NativeLog's native methods");
        }
        return true;
    } catch (const JavaException& e) {
        Log::Error(
            fmt::format("Java bridge: the game's jar is missing or stale ({}); no JVM back end", e.what()));
        return false;
    }
}
}  // namespace

// Called just before control passes to Java. The sanitizer cannot see the JVM's own
// synchronization, so without this pair it would report races on data that threads hand over
// through Java. In other builds both functions are empty.
void JniCrossingOut() {
#ifdef ORRIN_TSAN
    __tsan_release(&g_crossing);
#endif
}

// The acquiring half, called when control is back in C++, whether from a finished Java call or
// through a native callback.
void JniCrossingIn() {
#ifdef ORRIN_TSAN
    __tsan_acquire(&g_crossing);
#endif
}

JniOptions JniOptions::Defaults() {
    JniOptions o;
    o.libjvm = DefaultLibjvm();
    // An installed game carries its jar among its resources; a build's game
    // uses the one built beside it.
    std::error_code ec;
    // With an empty data path this would be relative to the working directory, so the test below
    // also requires a data path before the jar is accepted. The error_code form makes an
    // unreadable path count as absent instead of throwing.
    const std::filesystem::path installed =
        std::filesystem::path(Application::DataPath()) / "java" / "orrin_store.jar";
    if (!Application::DataPath().empty() && std::filesystem::is_regular_file(installed, ec)) {
        o.classPath = installed.string();
        return o;
    }
#ifdef ORRIN_STORE_JAR
    o.classPath = ORRIN_STORE_JAR;
#endif
    return o;
}

const JniRuntime::Refs& JniRuntime::R() {
    return g_refs;
}

namespace {
// The first entry of the class path that is not there, or "" when all are.
std::string MissingClassPathEntry(const std::string& classPath) {
    // The bound includes the end of the string so that empty entries are seen: "" and the tail of
    // "a.jar:" both give "(none)". For "a.jar:b.jar" the entries are [0,5) and [6,11), and start
    // then becomes 12 and ends the loop.
    for (size_t start = 0; start <= classPath.size();) {
        size_t end = classPath.find(':', start);
        if (end == std::string::npos) end = classPath.size();
        const std::string entry = classPath.substr(start, end - start);
        if (entry.empty() || !std::filesystem::exists(entry))
            return entry.empty() ? std::string("(none)") : entry;
        start = end + 1;
    }
    return {};
}
}  // namespace

// Answers from the files on disk whether a start could work, without loading anything. It says yes
// at once if the runtime exists and no if an earlier attempt failed. why is written only with a
// false answer. While another thread is starting the JVM this waits for it to finish.
bool JniRuntime::CanStart(const JniOptions& options, std::string& why) {
    std::lock_guard lock(g_startMutex);
    if (g_runtime) return true;
    if (g_startTried) {
        why = "the JVM failed to start earlier in this process";
        return false;
    }
    const std::string lib = options.libjvm.empty() ? DefaultLibjvm() : options.libjvm;
    // A bare name is the loader's to find; a path must be there.
    if (lib.find('/') != std::string::npos && !std::filesystem::exists(lib)) {
        why = "no libjvm.so at " + lib;
        return false;
    }
    if (const std::string missing = MissingClassPathEntry(options.classPath); !missing.empty()) {
        why = "the game's jar " + missing + " is missing";
        return false;
    }
    return true;
}

// Begins the start on another thread, so that the JVM's loading time does not hold up the caller.
// It does nothing if a start has been tried or is under way, and its result is collected by Start.
void JniRuntime::StartAhead(const JniOptions& options) {
    AheadStart& ahead = Ahead();
    std::lock_guard aheadLock(ahead.mutex);
    {
        std::lock_guard lock(g_startMutex);
        if (g_runtime || g_startTried || ahead.thread.joinable()) return;
    }
    // The options are copied into the thread, which can outlast the caller's own.
    ahead.thread = std::thread([options] {
        StartHere(options);
        // The thread that made the VM is attached to it; it ends now.
        JNIEnv* env = nullptr;
        if (g_vm && g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_OK)
            g_vm->DetachCurrentThread();
    });
}

// Waits for a start begun by StartAhead, then asks StartHere, which returns the finished runtime,
// or nullptr if that attempt failed. The join is done before g_startMutex is taken, because the
// joined thread needs that mutex.
std::shared_ptr<JniRuntime> JniRuntime::Start(const JniOptions& options) {
    {
        AheadStart& ahead = Ahead();
        std::lock_guard aheadLock(ahead.mutex);
        if (ahead.thread.joinable()) ahead.thread.join();
    }
    return StartHere(options);
}

// Does the actual start, once per process. It returns the existing runtime if there is one and
// nullptr after any failure, whose reason goes to the log. On success the calling thread is left
// attached to the VM.
std::shared_ptr<JniRuntime> JniRuntime::StartHere(const JniOptions& options) {
    std::lock_guard lock(g_startMutex);
    if (g_runtime) return *g_runtime;
    // A JVM that failed to start cannot be started again in this process.
    if (g_startTried) return nullptr;
    g_startTried = true;

    const std::string lib = options.libjvm.empty() ? DefaultLibjvm() : options.libjvm;
    // RTLD_GLOBAL makes the JVM's symbols visible to libraries loaded later. The library is opened
    // at run time, so the game also runs on a machine without Java.
    void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        Log::Error(fmt::format("Java bridge: no JVM at {} ({})", lib, dlerror()));
        return nullptr;
    }
    using GetCreated = jint(JNICALL*)(JavaVM**, jsize, jsize*);
    using Create = jint(JNICALL*)(JavaVM**, void**, void*);
    // Both functions are fetched by name because the game is not linked against the JVM.
    auto getCreated = reinterpret_cast<GetCreated>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
    auto create = reinterpret_cast<Create>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!getCreated || !create) {
        Log::Error(fmt::format("Java bridge: {} is not a JVM library", lib));
        return nullptr;
    }
    JavaVM* vm = nullptr;
    jsize count = 0;
    JNIEnv* env = nullptr;
    // A process can hold only one JVM, so one that is already running must be joined; creating a
    // second would fail.
    if (getCreated(&vm, 1, &count) == JNI_OK && count > 0) {
        // Embedded in a process that already runs Java (a phone's activity).
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            Log::Error("Java bridge: cannot attach to the running JVM");
            return nullptr;
        }
    } else {
        // Every entry of the class path must be there: a JVM without the
        // game's classes would only fail later, call by call.
        if (const std::string missing = MissingClassPathEntry(options.classPath); !missing.empty()) {
            Log::Error(fmt::format("Java bridge: the game's jar {} is missing", missing));
            return nullptr;
        }
        // The options below point into this string, so it has to live until create has returned.
        std::string classPath = "-Djava.class.path=" + options.classPath;
        // -Xrs: the game, not the JVM, handles SIGINT and SIGTERM. The store's
        // Java side is a few small classes that mostly wait: the interpreter
        // runs them fast enough, and without the JIT the JVM starts no
        // compiler threads (their arenas were ≈ 6 MB resident) and starts
        // sooner. The heap starts small and grows as it must; no
        // performance-counter file goes to /tmp.
        JavaVMOption vmOptions[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                    {const_cast<char*>("-Xrs"), nullptr},
                                    {const_cast<char*>("-Xint"), nullptr},
                                    {const_cast<char*>("-Xms8m"), nullptr},
                                    {const_cast<char*>("-Xmx128m"), nullptr},
                                    {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
                                    {const_cast<char*>("-XX:-UsePerfData"), nullptr},
                                    {const_cast<char*>("-Djava.awt.headless=true"), nullptr}};
        JavaVMInitArgs args{};
        // A new VM must support JNI 10, while the GetEnv calls ask only for 1.8, which is enough
        // for the functions used there.
        args.version = JNI_VERSION_10;
        args.nOptions = static_cast<jint>(std::size(vmOptions));
        args.options = vmOptions;
        // An option the JVM does not know makes the start fail instead of being dropped silently.
        args.ignoreUnrecognized = JNI_FALSE;
        const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
        if (rc != JNI_OK) {
            Log::Error(fmt::format("Java bridge: the JVM did not start (error {})", rc));
            return nullptr;
        }
    }
    g_vm = vm;
    // On failure g_runtime stays null while the VM keeps running, since a JVM cannot be replaced
    // within the process; later starts return nullptr.
    if (!LoadRefs(env)) return nullptr;
    // The shared_ptr itself lives on the heap and is not deleted, so the destruction of statics at
    // exit does not take the runtime away from objects still in use.
    g_runtime = new std::shared_ptr<JniRuntime>(new JniRuntime());
    Log::Info(fmt::format("Java bridge: JVM started with {}", options.classPath));
    return *g_runtime;
}

JniRuntime::~JniRuntime() = default;

// Counts owners, so several can hold the bridge open and it closes with the last Close. The count
// must go back down once for each Open. The VM itself is not affected.
void JniRuntime::Open() {
    ++g_open;
}

void JniRuntime::Close() {
    --g_open;
}

void JniRuntime::ObserveFields(FieldObserver observer, void* context) {
    std::lock_guard lock(observerMutex_);
    observerContext_ = context;
    observer_ = observer;
}

// Clears the observer only if it still belongs to this context, so an owner that leaves late does
// not remove one registered after it.
void JniRuntime::ForgetFieldObserver(void* context) {
    std::lock_guard lock(observerMutex_);
    if (observerContext_ == context) {
        observer_ = nullptr;
        observerContext_ = nullptr;
    }
}

// Copies the observer under the lock and calls it without, so the observer may itself use the
// bridge or change the registration without deadlocking on observerMutex_.
void JniRuntime::NoteField(bool write, const std::string& className, const std::string& field,
                           const JavaValue& value) {
    FieldObserver o;
    void* context;
    {
        std::lock_guard lock(observerMutex_);
        o = observer_;
        context = observerContext_;
    }
    if (o) o(context, write, className, field, value);
}

bool JniRuntime::Running() {
    return (g_open.load() > 0);
}

// The environment for calls the game makes. Unlike Env it throws, both when the bridge is closed
// and when there is no VM, so callers need not test for null.
JNIEnv* JniRuntime::CallerEnv() {
    if (!(g_open.load() > 0))
        throw JavaException("java.lang.IllegalStateException: the Java side of the bridge has stopped");
    JNIEnv* env = Env();
    if (!env) throw JavaException("java.lang.IllegalStateException: no JVM is running");
    return env;
}

// Gives the current thread's environment, attaching the thread if needed, or null if that is
// impossible. It ignores whether the bridge is open, because JniObject's destructor must still be
// able to release its reference after Close.
JNIEnv* JniRuntime::Env() {
    if (!g_vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint rc = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
    if (rc == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; any other answer, such as an unsupported
    // version, is final.
    if (rc != JNI_EDETACHED) return nullptr;
    // The game's main thread is Java's "main" too (the store's record names
    // it so), also when another thread made the VM.
    const char* name = Application::IsMainThread() ? "main" : "orrin-native";
    JavaVMAttachArgs args{JNI_VERSION_1_8, const_cast<char*>(name), nullptr};
    // As a daemon the thread does not keep the VM from shutting down.
    if (g_vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    // Has the thread detach itself when it ends.
    t_attachment.attached = true;
    return env;
}

// Turns a pending Java exception into a C++ JavaException, and does nothing when there is none. It
// is needed after every call that can throw in Java, because most JNI functions must not be used
// while an exception is pending. That is also why it is cleared before the helper is asked to
// describe it.
void JniRuntime::ThrowIfPending(JNIEnv* env) {
    if (!env->ExceptionCheck()) return;
    jthrowable t = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "java.lang.Throwable";
    auto described = static_cast<jstring>(env->CallStaticObjectMethod(g_refs.reflect, g_refs.describe, t));
    // If describing the exception fails too, the second one is dropped and the general text is
    // thrown.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (described) {
        text = (*g_runtime)->ToStdString(env, described);
        env->DeleteLocalRef(described);
    }
    env->DeleteLocalRef(t);
    throw JavaException(text);
}

// A null string gives empty text, so callers that must tell the two apart have to test first, as
// Returned does. The length is passed along because the characters are not zero-terminated and may
// contain zeros.
std::string JniRuntime::ToStdString(JNIEnv* env, jstring s) {
    if (!s) return {};
    const jsize n = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    std::string out = Utf16To8(chars, n);
    env->ReleaseStringChars(s, chars);
    return out;
}

jstring JniRuntime::ToJavaString(JNIEnv* env, std::string_view utf8) {
    // NewStringUTF wants modified UTF-8; go through UTF-16 so every
    // character (and an embedded zero) arrives as written.
    const std::u16string u = Utf8To16(utf8);
    // jchar and char16_t are both 16 bits wide. The length counts UTF-16 units, not characters, so
    // U+1F600 counts as two.
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

// Loading happens without the lock, so two threads may load one class at the same time; Load
// settles which result stays. Works with the bridge closed, as it asks Env and not CallerEnv.
std::shared_ptr<JavaClassDef> JniRuntime::FindClass(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        auto it = classes_.find(name);
        if (it != classes_.end()) return it->second;
    }
    JNIEnv* env = Env();
    if (!env) throw JavaException("java.lang.IllegalStateException: no JVM is running");
    return Load(env, name);
}

std::shared_ptr<JniClass> JniRuntime::Load(JNIEnv* env, const std::string& name) {
    // JNI wants slashes: "java.util.ArrayList" becomes "java/util/ArrayList". Array names as
    // Class.getName gives them work as well, "[Ljava.lang.String;" becoming "[Ljava/lang/String;".
    std::string slashed = name;
    for (char& c : slashed)
        if (c == '.') c = '/';
    jclass local = env->FindClass(slashed.c_str());
    if (!local || env->ExceptionCheck()) {
        env->ExceptionClear();
        throw JavaException(fmt::format("java.lang.ClassNotFoundException: {}", name));
    }
    auto def = std::make_shared<JniClass>(*this, name, static_cast<jclass>(env->NewGlobalRef(local)));
    env->DeleteLocalRef(local);
    std::lock_guard lock(mutex_);
    // If another thread stored the class first, its entry is kept and returned, so callers share
    // one JniClass and its member cache.
    return classes_.try_emplace(name, std::move(def)).first->second;
}

// Finds the JniClass for an object's actual class, not for the type it was declared as. A new
// entry is made straight from the Class object, so it also works for classes that FindClass could
// not see from here.
std::shared_ptr<JniClass> JniRuntime::ClassOf(JNIEnv* env, jobject object) {
    jobject cls = env->CallObjectMethod(object, g_refs.getClass);
    ThrowIfPending(env);
    auto name = static_cast<jstring>(env->CallObjectMethod(cls, g_refs.className));
    ThrowIfPending(env);
    std::string n = ToStdString(env, name);
    env->DeleteLocalRef(name);
    {
        std::lock_guard lock(mutex_);
        auto it = classes_.find(n);
        if (it != classes_.end()) {
            env->DeleteLocalRef(cls);
            return it->second;
        }
    }
    auto def = std::make_shared<JniClass>(*this, n, static_cast<jclass>(env->NewGlobalRef(cls)));
    env->DeleteLocalRef(cls);
    std::lock_guard lock(mutex_);
    return classes_.try_emplace(n, std::move(def)).first->second;
}

namespace {
// Makes a Java array of T's primitive type and copies the vector into it in one call. make and set
// are the pair of JNIEnv members for that type, and must belong together.
template <class T, class J, class New, class Set>
jobject PrimitiveArray(JNIEnv* env, const std::vector<T>& v, New make, Set set) {
    const auto n = static_cast<jsize>(v.size());
    auto array = (env->*make)(n);
    if (!array) JniRuntime::ThrowIfPending(env);
    if constexpr (std::is_same_v<T, bool>) {
        // std::vector<bool> packs its elements into bits and has no array to hand out, so they are
        // first spread into one jboolean each.
        std::vector<jboolean> raw(v.begin(), v.end());
        (env->*set)(array, 0, n, raw.data());
    } else {
        // The copy reads the vector's memory as J, which requires elements of equal size.
        static_assert(sizeof(T) == sizeof(J));
        (env->*set)(array, 0, n, reinterpret_cast<const J*>(v.data()));
    }
    return array;
}
}  // namespace

// Converts a value to a new local reference: primitives are boxed, arrays copied, Java objects
// referenced again and the game's listeners given a proxy. Null gives nullptr. component overrides
// the element class and matters only for object arrays; Call passes Object there, WriteField the
// class its field wants. The caller or its frame frees the reference.
jobject JniRuntime::ToJavaObject(JNIEnv* env, const JavaValue& value, jclass component) {
    const auto& r = g_refs;
    switch (value.Kind()) {
        case JavaKind::Null:
            return nullptr;
        case JavaKind::Bool:
            return env->CallStaticObjectMethod(r.boolean, r.boolValueOf,
                                               value.AsBool() ? JNI_TRUE : JNI_FALSE);
        case JavaKind::Int:
            return env->CallStaticObjectMethod(r.integer, r.intValueOf, value.AsInt());
        case JavaKind::Long:
            return env->CallStaticObjectMethod(r.long_, r.longValueOf, value.AsLong());
        case JavaKind::Float:
            return env->CallStaticObjectMethod(r.float_, r.floatValueOf, value.AsFloat());
        case JavaKind::Double:
            return env->CallStaticObjectMethod(r.double_, r.doubleValueOf, value.AsDouble());
        case JavaKind::String:
            return ToJavaString(env, value.AsString());
        case JavaKind::Object:
            break;
        case JavaKind::BoolArray:
            return PrimitiveArray<bool, jboolean>(env, *value.ArrayOf<std::vector<bool>>(),
                                                  &JNIEnv::NewBooleanArray, &JNIEnv::SetBooleanArrayRegion);
        case JavaKind::IntArray:
            return PrimitiveArray<int32_t, jint>(env, *value.ArrayOf<std::vector<int32_t>>(),
                                                 &JNIEnv::NewIntArray, &JNIEnv::SetIntArrayRegion);
        case JavaKind::LongArray:
            return PrimitiveArray<int64_t, jlong>(env, *value.ArrayOf<std::vector<int64_t>>(),
                                                  &JNIEnv::NewLongArray, &JNIEnv::SetLongArrayRegion);
        case JavaKind::FloatArray:
            return PrimitiveArray<float, jfloat>(env, *value.ArrayOf<std::vector<float>>(),
                                                 &JNIEnv::NewFloatArray, &JNIEnv::SetFloatArrayRegion);
        case JavaKind::DoubleArray:
            return PrimitiveArray<double, jdouble>(env, *value.ArrayOf<std::vector<double>>(),
                                                   &JNIEnv::NewDoubleArray, &JNIEnv::SetDoubleArrayRegion);
        case JavaKind::StringArray: {
            const JavaStringArray& a = *value.ArrayOf<JavaStringArray>();
            jobjectArray out = env->NewObjectArray(static_cast<jsize>(a.size()), r.string, nullptr);
            if (!out) ThrowIfPending(env);
            for (size_t i = 0; i < a.size(); ++i) {
                // New reference arrays are filled with null, so a missing string needs no store.
                if (!a[i]) continue;
                jstring s = ToJavaString(env, *a[i]);
                env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
                env->DeleteLocalRef(s);
            }
            return out;
        }
        case JavaKind::ObjectArray: {
            const JavaObjectArray& a = *value.ObjectArray();
            // Without a class from the caller, the array gets the one named in the value, as
            // FromJavaArray recorded it.
            if (!component) component = std::static_pointer_cast<JniClass>(FindClass(a.elementClass))->Ref();
            jobjectArray out = env->NewObjectArray(static_cast<jsize>(a.items.size()), component, nullptr);
            if (!out) ThrowIfPending(env);
            for (size_t i = 0; i < a.items.size(); ++i) {
                if (!a.items[i]) continue;
                jobject e = ToJavaObject(env, JavaValue(a.items[i]));
                env->SetObjectArrayElement(out, static_cast<jsize>(i), e);
                // Deleting a local reference is allowed while an exception is pending, so it is
                // done before the check that may throw.
                env->DeleteLocalRef(e);
                // An element the array's class does not take: ArrayStoreException.
                ThrowIfPending(env);
            }
            return out;
        }
    }
    // Only single objects get this far. One that came from Java goes back as the same Java object;
    // any other has to be a listener, which ProxyFor checks.
    const std::shared_ptr<JavaInstance>& instance = value.Instance();
    if (auto* jni = dynamic_cast<JniObject*>(instance.get())) return env->NewLocalRef(jni->Ref());
    return ProxyFor(env, instance);
}

// Returns the Java proxy standing for a C++ listener, the existing one if it is still alive. Java
// code that compares listeners, for instance to unregister one, depends on that. Instances that
// are not a JavaProxy are refused.
jobject JniRuntime::ProxyFor(JNIEnv* env, const std::shared_ptr<JavaInstance>& instance) {
    auto* proxy = dynamic_cast<JavaProxy*>(instance.get());
    if (!proxy)
        throw JavaException(fmt::format("java.lang.IllegalArgumentException: {} is not a Java object",
                                        instance->ClassName()));
    // Held through the creation as well, so two threads passing one listener cannot make two
    // proxies for it.
    std::lock_guard lock(g_proxyMutex);
    auto it = g_proxies.find(instance.get());
    if (it != g_proxies.end()) {
        // A weak reference may be cleared at any moment, so it is turned into a local one and that
        // is tested. Null means the proxy has been collected; its entry is removed and a new proxy
        // made.
        if (jobject live = env->NewLocalRef(it->second.first)) return live;
        env->DeleteWeakGlobalRef(it->second.first);
        g_proxies.erase(it);
    }
    // This copy of the shared_ptr is the proxy's share in the listener, and its address is the
    // handle Java sends back with each call. ProxyRelease deletes it.
    auto* handle = new std::shared_ptr<JavaInstance>(instance);
    const auto h = reinterpret_cast<jlong>(handle);
    jstring iface = ToJavaString(env, proxy->InterfaceName());
    JniCrossingOut();
    jobject made = env->CallStaticObjectMethod(g_refs.nativeProxy, g_refs.proxyCreate, iface, h);
    JniCrossingIn();
    env->DeleteLocalRef(iface);
    // No proxy came into being to release the handle, so it is deleted here before throwing.
    if (env->ExceptionCheck() || !made) {
        delete handle;
        ThrowIfPending(env);
        throw JavaException("java.lang.IllegalArgumentException: no proxy for " + proxy->InterfaceName());
    }
    g_proxies[instance.get()] = {env->NewWeakGlobalRef(made), h};
    return made;
}

// Turns a reference into the closest C++ value: null, text, an unboxed primitive, an array copy,
// or else a wrapped instance. unbox is for callback arguments, where primitives arrive in boxes;
// results of calls keep their boxes as objects. The reference itself still belongs to the caller.
JavaValue JniRuntime::FromJavaObject(JNIEnv* env, jobject object, bool unbox) {
    const auto& r = g_refs;
    if (!object) return JavaValue();
    if (env->IsInstanceOf(object, r.string)) return JavaValue(ToStdString(env, static_cast<jstring>(object)));
    if (unbox) {
        if (env->IsInstanceOf(object, r.integer))
            return JavaValue(static_cast<int32_t>(env->CallIntMethod(object, r.intValue)));
        if (env->IsInstanceOf(object, r.long_))
            return JavaValue(static_cast<int64_t>(env->CallLongMethod(object, r.longValue)));
        if (env->IsInstanceOf(object, r.boolean))
            return JavaValue(env->CallBooleanMethod(object, r.boolValue) == JNI_TRUE);
        if (env->IsInstanceOf(object, r.float_))
            return JavaValue(static_cast<float>(env->CallFloatMethod(object, r.floatValue)));
        if (env->IsInstanceOf(object, r.double_))
            return JavaValue(static_cast<double>(env->CallDoubleMethod(object, r.doubleValue)));
    }
    JavaValue array = FromJavaArray(env, object);
    // Null here means that the object is not one of the arrays handled, not that the object was
    // null, which was settled above.
    if (!array.IsNull()) return array;
    return JavaValue(InstanceFor(env, object));
}

// Copies an array's elements into C++, so later changes on one side are not seen on the other.
// Returns a null value for anything that is not a supported array.
JavaValue JniRuntime::FromJavaArray(JNIEnv* env, jobject object) {
    const auto& r = g_refs;
    // Arrays of other kinds (byte[], char[], short[]) stay opaque objects.
    auto read = [&](auto tag, auto get) {
        using J = decltype(tag);
        const jsize n = env->GetArrayLength(static_cast<jarray>(object));
        std::vector<J> raw(static_cast<size_t>(n));
        // An empty vector may have no storage to point at, so nothing is fetched for length zero.
        if (n > 0) get(raw.data(), n);
        return raw;
    };
    if (env->IsInstanceOf(object, r.intArray)) {
        auto raw = read(jint{}, [&](jint* p, jsize n) {
            env->GetIntArrayRegion(static_cast<jintArray>(object), 0, n, p);
        });
        return JavaValue(std::vector<int32_t>(raw.begin(), raw.end()));
    }
    if (env->IsInstanceOf(object, r.longArray)) {
        auto raw = read(jlong{}, [&](jlong* p, jsize n) {
            env->GetLongArrayRegion(static_cast<jlongArray>(object), 0, n, p);
        });
        return JavaValue(std::vector<int64_t>(raw.begin(), raw.end()));
    }
    if (env->IsInstanceOf(object, r.floatArray)) {
        auto raw = read(jfloat{}, [&](jfloat* p, jsize n) {
            env->GetFloatArrayRegion(static_cast<jfloatArray>(object), 0, n, p);
        });
        return JavaValue(std::vector<float>(raw.begin(), raw.end()));
    }
    if (env->IsInstanceOf(object, r.doubleArray)) {
        auto raw = read(jdouble{}, [&](jdouble* p, jsize n) {
            env->GetDoubleArrayRegion(static_cast<jdoubleArray>(object), 0, n, p);
        });
        return JavaValue(std::vector<double>(raw.begin(), raw.end()));
    }
    if (env->IsInstanceOf(object, r.boolArray)) {
        auto raw = read(jboolean{}, [&](jboolean* p, jsize n) {
            env->GetBooleanArrayRegion(static_cast<jbooleanArray>(object), 0, n, p);
        });
        std::vector<bool> out;
        out.reserve(raw.size());
        for (jboolean b : raw) out.push_back(b != JNI_FALSE);
        return JavaValue(std::move(out));
    }
    // Must come before the Object[] test, since a String[] is an Object[] too. Null elements stay
    // empty optionals rather than empty strings.
    if (env->IsInstanceOf(object, r.stringArray)) {
        auto array = static_cast<jobjectArray>(object);
        const jsize n = env->GetArrayLength(array);
        JavaStringArray out(static_cast<size_t>(n));
        for (jsize i = 0; i < n; ++i) {
            auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
            if (s) out[static_cast<size_t>(i)] = ToStdString(env, s);
            env->DeleteLocalRef(s);
        }
        return JavaValue(std::move(out));
    }
    // Matches every remaining array of references, int[][] included, whose rows become opaque
    // instances. Elements are not converted to values, so a String in an Object[] is an instance
    // as well.
    if (env->IsInstanceOf(object, r.objectArray)) {
        auto array = static_cast<jobjectArray>(object);
        JavaObjectArray out;
        jobject cls = env->CallObjectMethod(object, r.getClass);
        ThrowIfPending(env);
        // The element class is kept with the copy, so that ToJavaObject can build an array of the
        // same type again: a View[] comes back as a View[], not as an Object[].
        jobject component = env->CallObjectMethod(cls, r.componentType);
        ThrowIfPending(env);
        auto name = static_cast<jstring>(env->CallObjectMethod(component, r.className));
        ThrowIfPending(env);
        out.elementClass = ToStdString(env, name);
        env->DeleteLocalRef(name);
        env->DeleteLocalRef(component);
        env->DeleteLocalRef(cls);
        const jsize n = env->GetArrayLength(array);
        out.items.resize(static_cast<size_t>(n));
        for (jsize i = 0; i < n; ++i) {
            jobject e = env->GetObjectArrayElement(array, i);
            if (e) out.items[static_cast<size_t>(i)] = InstanceFor(env, e);
            // Dropped in each round so that a long array does not exhaust the local references.
            env->DeleteLocalRef(e);
        }
        return JavaValue(std::move(out));
    }
    return JavaValue();
}

// Gives the one C++ object that stands for a Java object: the listener itself for one of the
// game's proxies, a live JniObject if there is one, or else a new one. object must not be null.
std::shared_ptr<JavaInstance> JniRuntime::InstanceFor(JNIEnv* env, jobject object) {
    const auto& r = g_refs;
    // One of the game's own listeners coming back: the C++ object itself.
    const jlong handle = env->CallStaticLongMethod(r.nativeProxy, r.proxyHandleOf, object);
    ThrowIfPending(env);
    // Zero means that the object is not one of the game's proxies.
    if (handle) return *reinterpret_cast<std::shared_ptr<JavaInstance>*>(handle);

    // The identity hash stays the same for an object's whole life, even when the collector moves
    // it or its class overrides hashCode, so it can serve as the table's key.
    const jint hash = env->CallStaticIntMethod(g_system, g_identityHash, object);
    // Held from the search to the insertion, so two threads meeting one object cannot both wrap
    // it. ClassOf takes mutex_ inside it, so code holding mutex_ must not come here.
    std::lock_guard lock(g_wrapMutex);
    auto [begin, end] = g_wrapped.equal_range(hash);
    for (auto it = begin; it != end;) {
        auto live = it->second.lock();
        if (!live) {
            // Expired entries with this hash are cleared on the way; erase returns the next
            // position, so the loop does not advance again.
            it = g_wrapped.erase(it);
            continue;
        }
        if (env->IsSameObject(live->Ref(), object)) return live;
        ++it;
    }
    // The wrapper gets a global reference of its own, because the caller's local one ends with its
    // frame.
    auto wrapped = std::make_shared<JniObject>(*this, ClassOf(env, object), env->NewGlobalRef(object));
    g_wrapped.emplace(hash, wrapped);
    return wrapped;
}

}  // namespace orrin
