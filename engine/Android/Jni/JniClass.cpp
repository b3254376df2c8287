/*
 * Calls constructors and methods, and reads and writes fields, of one Java class through JNI,
 * taking names and JavaValues at run time. Call turns the arguments into kind letters and local
 * references, Resolve finds a member that accepts them, from its cache or through the Java helper
 * class, and the member's JNI signature then decides how arguments are stored, which JNI function
 * runs and how Returned converts the result. Field does the matching lookup for fields, whose
 * reads and writes are also reported to the runtime's observer. Both caches share one mutex, and
 * the environment comes from CallerEnv, which throws once the bridge is closed.
 */
#include "Android/Jni/JniClass.h"

#include <fmt/format.h>

#include <optional>

#include "Android/JavaException.h"
#include "Android/Jni/JniObject.h"
#include "Android/Jni/JniRuntime.h"

namespace orrin {

namespace {
// "(Landroid/app/Activity;I)V" -> {"Landroid/app/Activity;", "I"}, "V".
void ParseSignature(const std::string& sig, std::vector<std::string>& params, std::string& returns) {
    // Index 0 is the opening parenthesis. For "([ILjava/lang/String;Z)V" the passes cut [1,3) as
    // "[I", [3,21) as "Ljava/lang/String;" and [21,22) as "Z"; i then rests on the closing
    // parenthesis and the rest, "V", is the return type.
    size_t i = 1;
    while (i < sig.size() && sig[i] != ')') {
        size_t start = i;
        while (sig[i] == '[') ++i;
        if (sig[i] == 'L') i = sig.find(';', i);
        ++i;
        params.push_back(sig.substr(start, i - start));
    }
    returns = sig.substr(i + 1);
}

// The class name inside an object descriptor, as FindClass wants it.
std::string DescriptorClass(const std::string& d) {
    // FindClass takes an array descriptor whole, such as "[I", but a plain class without its
    // wrapping: "Ljava/lang/String;" has 18 characters, and the 16 from index 1 are
    // "java/lang/String".
    if (d[0] == '[') return d;
    return d.substr(1, d.size() - 2);
}

// Arrays count as objects, because JNI passes them as references and they have a class to check
// against. The descriptor must not be empty.
bool IsObjectDescriptor(const std::string& d) {
    return d[0] == 'L' || d[0] == '[';
}

// The kind a field of that descriptor holds, where the bridge has one.
std::optional<JavaKind> DeclaredKind(const std::string& d) {
    static const std::pair<const char*, JavaKind> kinds[] = {{"Z", JavaKind::Bool},
                                                             {"I", JavaKind::Int},
                                                             {"J", JavaKind::Long},
                                                             {"F", JavaKind::Float},
                                                             {"D", JavaKind::Double},
                                                             {"[Z", JavaKind::BoolArray},
                                                             {"[I", JavaKind::IntArray},
                                                             {"[J", JavaKind::LongArray},
                                                             {"[F", JavaKind::FloatArray},
                                                             {"[D", JavaKind::DoubleArray},
                                                             {"[Ljava/lang/String;", JavaKind::StringArray}};
    for (const auto& [descriptor, kind] : kinds)
        if (d == descriptor) return kind;
    // String arrays have already matched in the table, so this takes the other arrays of
    // references: "[Landroid/view/View;", and also "[[I", whose elements are int[] objects. "[B"
    // fails the test because B is not a reference.
    if (d.size() > 1 && d[0] == '[' && IsObjectDescriptor(d.substr(1))) return JavaKind::ObjectArray;
    // Byte, char, short and single-object types end here; WriteField then decides about them in
    // its own switch.
    return std::nullopt;
}

// The result goes into a cached Member that outlives the caller's local frame, so a local
// reference would not do. A class that is not found leaves an exception pending, which is thrown
// before the null could be made global.
jclass GlobalClassOf(JNIEnv* env, const std::string& descriptor) {
    jclass local = env->FindClass(DescriptorClass(descriptor).c_str());
    JniRuntime::ThrowIfPending(env);
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}
}  // namespace

// The object takes over a global reference that its creator made; it does not make one of its own.
JniClass::JniClass(JniRuntime& runtime, std::string name, jclass globalRef)
    : runtime_(runtime), name_(std::move(name)), class_(globalRef) {}

// Classes live as long as the process's VM; their references are never given back.
JniClass::~JniClass() = default;

// Resolve picks constructors by the Kind; the method name passed here only forms the cache key and
// keeps constructors apart from ordinary methods.
std::shared_ptr<JavaInstance> JniClass::New(const JavaArgs& args) {
    return Call(nullptr, "<init>", args, Kind::Constructor).Instance();
}

JavaValue JniClass::InvokeStatic(const std::string& method, const JavaArgs& args) {
    return Call(nullptr, method, args, Kind::Static);
}

JavaValue JniClass::InvokeOn(jobject self, const std::string& method, const JavaArgs& args) {
    return Call(self, method, args, Kind::Instance);
}

// The three public ways of calling meet here. The steps depend on each other: convert the
// arguments, resolve the member from them, rebuild object arrays for its parameters, fill the
// jvalues, call, check for an exception, convert the result. self is used only for Kind::Instance.
JavaValue JniClass::Call(jobject self, const std::string& method, const JavaArgs& args, Kind kind) {
    JNIEnv* env = JniRuntime::CallerEnv();
    // The references made for the arguments, the lookup and the result are not deleted one by one;
    // they belong to this frame, sized at one per argument plus 8.
    JniLocalFrame frame(env, static_cast<int>(args.size()) + 8);

    // objects and kinds run parallel to args. Primitives leave a null in objects and are known
    // only by their letter, so calling f with 5, "hi" and null gives the kinds "ISN" and a
    // reference in the middle slot alone.
    std::vector<jobject> objects(args.size(), nullptr);
    std::string kinds;
    for (size_t i = 0; i < args.size(); ++i) {
        switch (args[i].Kind()) {
            case JavaKind::Null:
                kinds += 'N';
                break;
            case JavaKind::Bool:
                kinds += 'Z';
                break;
            case JavaKind::Int:
                kinds += 'I';
                break;
            case JavaKind::Long:
                kinds += 'J';
                break;
            case JavaKind::Float:
                kinds += 'F';
                break;
            case JavaKind::Double:
                kinds += 'D';
                break;
            case JavaKind::String:
                kinds += 'S';
                objects[i] = runtime_.ToJavaString(env, args[i].AsString());
                break;
            case JavaKind::Object:
                kinds += 'L';
                objects[i] = runtime_.ToJavaObject(env, args[i]);
                break;
            // Arrays: the lower-case letter of their elements' kind. An
            // object array goes to the lookup as an Object[] of its
            // elements and is made again with the parameter's element class.
            case JavaKind::BoolArray:
            case JavaKind::IntArray:
            case JavaKind::LongArray:
            case JavaKind::FloatArray:
            case JavaKind::DoubleArray:
            case JavaKind::StringArray:
            case JavaKind::ObjectArray:
                // The offset from BoolArray picks the letter, so a FloatArray, three places on,
                // gives 'f'. The array kinds must therefore stay consecutive in JavaKind and in
                // the order of these letters.
                kinds += "zijfdso"[static_cast<int>(args[i].Kind()) - static_cast<int>(JavaKind::BoolArray)];
                objects[i] = runtime_.ToJavaObject(env, args[i],
                                                   args[i].ObjectArray() ? JniRuntime::R().object : nullptr);
                break;
        }
    }
    // The element class an array parameter wants is known only from the resolved member, so the
    // lookup has to come before the arrays are rebuilt.
    const Member& m = Resolve(env, method, kinds, objects, args, kind);
    for (size_t i = 0; i < args.size(); ++i) {
        // A null component class means the parameter takes the Object[] as it is, and no copy is
        // needed.
        if (kinds[i] != 'o' || !m.componentClasses[i]) continue;
        auto loose = static_cast<jobjectArray>(objects[i]);
        const jsize n = env->GetArrayLength(loose);
        // A Java array carries its element type: an Object[] filled with View objects is still not
        // a View[], and JNI would pass it on without checking. Hence a new array of the right
        // class, filled from the loose one.
        jobjectArray typed = env->NewObjectArray(n, m.componentClasses[i], nullptr);
        JniRuntime::ThrowIfPending(env);
        for (jsize k = 0; k < n; ++k) {
            jobject e = env->GetObjectArrayElement(loose, k);
            env->SetObjectArrayElement(typed, k, e);
            // Each element read makes a local reference; dropping it at once keeps a long array
            // from filling the frame.
            env->DeleteLocalRef(e);
        }
        JniRuntime::ThrowIfPending(env);
        env->DeleteLocalRef(loose);
        objects[i] = typed;
    }

    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // The first letter of the parameter's descriptor, not the argument's kind, picks the union
        // member, because JNI reads every jvalue as the type the method declares.
        switch (m.params[i][0]) {
            case 'Z':
                values[i].z = args[i].AsBool() ? JNI_TRUE : JNI_FALSE;
                break;
            case 'I':
                values[i].i = args[i].AsInt();
                break;
            case 'J':
                values[i].j = args[i].AsLong();
                break;
            case 'F':
                values[i].f = args[i].AsFloat();
                break;
            case 'D':
                values[i].d = args[i].AsDouble();
                break;
            default:
                values[i].l = objects[i];
                break;
        }
    }
    const jvalue* a = values.data();

    jvalue r{};
    // Marks the hand-over to Java for the thread sanitizer; JniCrossingIn below is its counterpart
    // and has to follow the call directly, before anything else is read.
    JniCrossingOut();
    if (kind == Kind::Constructor) {
        r.l = env->NewObjectA(class_, m.id, a);
    } else if (kind == Kind::Static) {
        // JNI has one call function per return type, and using one that does not match the method
        // is undefined. The default branch serves the references, 'L' and '['.
        switch (m.returns[0]) {
            case 'V':
                env->CallStaticVoidMethodA(class_, m.id, a);
                break;
            case 'Z':
                r.z = env->CallStaticBooleanMethodA(class_, m.id, a);
                break;
            case 'B':
                r.b = env->CallStaticByteMethodA(class_, m.id, a);
                break;
            case 'C':
                r.c = env->CallStaticCharMethodA(class_, m.id, a);
                break;
            case 'S':
                r.s = env->CallStaticShortMethodA(class_, m.id, a);
                break;
            case 'I':
                r.i = env->CallStaticIntMethodA(class_, m.id, a);
                break;
            case 'J':
                r.j = env->CallStaticLongMethodA(class_, m.id, a);
                break;
            case 'F':
                r.f = env->CallStaticFloatMethodA(class_, m.id, a);
                break;
            case 'D':
                r.d = env->CallStaticDoubleMethodA(class_, m.id, a);
                break;
            default:
                r.l = env->CallStaticObjectMethodA(class_, m.id, a);
                break;
        }
    } else {
        // These functions dispatch on the object's own class, so an override in a subclass of
        // class_ is what runs.
        switch (m.returns[0]) {
            case 'V':
                env->CallVoidMethodA(self, m.id, a);
                break;
            case 'Z':
                r.z = env->CallBooleanMethodA(self, m.id, a);
                break;
            case 'B':
                r.b = env->CallByteMethodA(self, m.id, a);
                break;
            case 'C':
                r.c = env->CallCharMethodA(self, m.id, a);
                break;
            case 'S':
                r.s = env->CallShortMethodA(self, m.id, a);
                break;
            case 'I':
                r.i = env->CallIntMethodA(self, m.id, a);
                break;
            case 'J':
                r.j = env->CallLongMethodA(self, m.id, a);
                break;
            case 'F':
                r.f = env->CallFloatMethodA(self, m.id, a);
                break;
            case 'D':
                r.d = env->CallDoubleMethodA(self, m.id, a);
                break;
            default:
                r.l = env->CallObjectMethodA(self, m.id, a);
                break;
        }
    }
    JniCrossingIn();
    // After a Java exception the value in r means nothing, so the check comes before the
    // conversion.
    JniRuntime::ThrowIfPending(env);
    // A constructor call yields a reference whatever its signature says about returning, so the
    // Object descriptor is given to send Returned into its reference branch.
    return Returned(env, kind == Kind::Constructor ? std::string("Ljava/lang/Object;") : m.returns, r);
}

// Shared by method results and field reads. The first letter of type says which member of v was
// filled, so it must be the descriptor that chose the JNI function. References in v must still be
// alive, which is why callers convert inside their local frame.
JavaValue JniClass::Returned(JNIEnv* env, const std::string& type, jvalue v) {
    switch (type[0]) {
        case 'V':
            return JavaValue();
        case 'Z':
            return JavaValue(v.z == JNI_TRUE);
        // Byte, char and short have no kind of their own here and widen to int: a char 'A' arrives
        // as 65, a byte -1 as -1.
        case 'B':
            return JavaValue(static_cast<int32_t>(v.b));
        case 'C':
            return JavaValue(static_cast<int32_t>(v.c));
        case 'S':
            return JavaValue(static_cast<int32_t>(v.s));
        case 'I':
            return JavaValue(static_cast<int32_t>(v.i));
        case 'J':
            return JavaValue(static_cast<int64_t>(v.j));
        case 'F':
            return JavaValue(static_cast<float>(v.f));
        case 'D':
            return JavaValue(static_cast<double>(v.d));
        default:
            if (type == "Ljava/lang/String;")
                return v.l ? JavaValue(runtime_.ToStdString(env, static_cast<jstring>(v.l))) : JavaValue();
            // Boxes stay objects: a method declared to return Integer gives an instance, while one
            // declared to return int has already left through its own case. A String behind a
            // wider declared type still becomes text, because FromJavaObject tests the object's
            // class.
            return runtime_.FromJavaObject(env, v.l, false);
    }
}

// Finds the member for a name and a list of argument kinds. The kinds do not tell classes apart,
// so a cached member is used only after every object argument has been tested against its
// parameter classes; otherwise the Java helper looks again with the actual objects. Throws
// JavaException when nothing matches. The local references made here are left to the caller's
// frame.
const JniClass::Member& JniClass::Resolve(JNIEnv* env, const std::string& method, const std::string& kinds,
                                          const std::vector<jobject>& objects, const JavaArgs& args,
                                          Kind kind) {
    // Examples of keys are "static add(II)" and "add(II)", so a static and an instance method with
    // the same name and kinds do not share an entry.
    const std::string key = fmt::format("{}{}({})", kind == Kind::Static ? "static " : "", method, kinds);
    {
        std::lock_guard lock(mutex_);
        auto it = members_.find(key);
        if (it != members_.end()) {
            const Member& m = it->second;
            bool fits = true;
            for (size_t i = 0; i < objects.size() && fits; ++i) {
                // Primitives and null arguments have no object to test; their letter in the key
                // already matched.
                if (!objects[i]) continue;
                if (kinds[i] == 'o') {
                    // The elements must fit the parameter's element class.
                    if (!m.componentClasses[i]) continue;
                    auto array = static_cast<jobjectArray>(objects[i]);
                    const jsize n = env->GetArrayLength(array);
                    for (jsize k = 0; k < n && fits; ++k) {
                        jobject e = env->GetObjectArrayElement(array, k);
                        // A null element fits an array of any class.
                        fits = !e || env->IsInstanceOf(e, m.componentClasses[i]);
                        env->DeleteLocalRef(e);
                    }
                } else if (m.paramClasses[i]) {
                    // With show(Circle) cached under "show(L)", a later call with a Square fails
                    // this test and goes on to the full lookup, which may find show(Square).
                    fits = env->IsInstanceOf(objects[i], m.paramClasses[i]);
                }
            }
            if (fits) return m;
        }
    }
    const auto& r = JniRuntime::R();
    // Java gets the arguments as one Object[] beside their kind letters. A primitive's slot is
    // null there, and its letter is what tells it from a null argument, marked 'N'.
    jobjectArray boxed = env->NewObjectArray(static_cast<jsize>(objects.size()), r.object, nullptr);
    for (size_t i = 0; i < objects.size(); ++i)
        env->SetObjectArrayElement(boxed, static_cast<jsize>(i), objects[i]);
    jstring jkinds = runtime_.ToJavaString(env, kinds);
    jobject found;
    if (kind == Kind::Constructor) {
        found = env->CallStaticObjectMethod(r.reflect, r.reflectConstructor, class_, jkinds, boxed);
    } else {
        jstring jname = runtime_.ToJavaString(env, method);
        found = env->CallStaticObjectMethod(r.reflect, r.reflectMethod, class_, jname, jkinds, boxed,
                                            kind == Kind::Static ? JNI_TRUE : JNI_FALSE);
    }
    JniRuntime::ThrowIfPending(env);
    // No exception and no member: the helper found nothing that takes these arguments.
    if (!found) {
        if (kind == Kind::Constructor)
            throw JavaException(fmt::format("java.lang.NoSuchMethodError: {} has no constructor {}", name_,
                                            DescribeArgKinds(args)));
        throw JavaException(fmt::format("java.lang.NoSuchMethodError: {} has no {}method {}{}", name_,
                                        kind == Kind::Static ? "static " : "", method,
                                        DescribeArgKinds(args)));
    }
    Member m;
    // JNI accepts a reflected Constructor here as well as a Method, so both kinds share the rest
    // of the path.
    m.id = env->FromReflectedMethod(found);
    auto sig = static_cast<jstring>(env->CallStaticObjectMethod(r.reflect, r.signature, found));
    JniRuntime::ThrowIfPending(env);
    ParseSignature(runtime_.ToStdString(env, sig), m.params, m.returns);
    // Both class lists get one entry per parameter, null where it does not apply, so that index i
    // means the same parameter in params, paramClasses and componentClasses.
    for (size_t i = 0; i < m.params.size(); ++i) {
        const std::string& p = m.params[i];
        jclass c = nullptr, component = nullptr;
        if (IsObjectDescriptor(p)) c = GlobalClassOf(env, p);
        // An object array for an array of a narrower class than Object.
        if (kinds[i] == 'o' && p.size() > 1 && IsObjectDescriptor(p.substr(1)) && p != "[Ljava/lang/Object;")
            component = GlobalClassOf(env, p.substr(1));
        m.paramClasses.push_back(c);
        m.componentClasses.push_back(component);
    }
    // The helper's Java code above runs without the lock; it is taken again only to store the
    // result.
    std::lock_guard lock(mutex_);
    auto [it, inserted] = members_.insert_or_assign(key, std::move(m));
    return it->second;
}

// Looks a field up by name once and keeps its ID and type descriptor. The key of a static field
// begins with "static ", so asking for a static and an instance field of one name gives separate
// entries. The caller must have a local frame open, since the references made here are not
// deleted.
const JniClass::FieldInfo& JniClass::Field(JNIEnv* env, const std::string& name, bool isStatic) {
    const std::string key = (isStatic ? "static " : "") + name;
    {
        std::lock_guard lock(mutex_);
        auto it = fields_.find(key);
        if (it != fields_.end()) return it->second;
    }
    const auto& r = JniRuntime::R();
    jobject field = env->CallStaticObjectMethod(
        r.reflect, r.reflectField, class_, runtime_.ToJavaString(env, name), isStatic ? JNI_TRUE : JNI_FALSE);
    JniRuntime::ThrowIfPending(env);
    if (!field)
        throw JavaException(fmt::format("java.lang.NoSuchFieldError: {} has no {}field {}", name_,
                                        isStatic ? "static " : "", name));
    FieldInfo f;
    f.id = env->FromReflectedField(field);
    // The reflected Field gives its type as a Class, which the helper turns into a descriptor; the
    // accessors need its first letter to choose the JNI function.
    jobject type = env->CallObjectMethod(field, r.fieldType);
    JniRuntime::ThrowIfPending(env);
    auto desc = static_cast<jstring>(env->CallStaticObjectMethod(r.reflect, r.descriptor, type));
    JniRuntime::ThrowIfPending(env);
    f.type = runtime_.ToStdString(env, desc);
    std::lock_guard lock(mutex_);
    return fields_.insert_or_assign(key, std::move(f)).first->second;
}

JavaValue JniClass::GetStaticField(const std::string& name) {
    JNIEnv* env = JniRuntime::CallerEnv();
    JniLocalFrame frame(env);
    const FieldInfo& f = Field(env, name, true);
    jvalue v{};
    // As with calls, the getter must match the declared type; the default branch reads object and
    // array fields.
    switch (f.type[0]) {
        case 'Z':
            v.z = env->GetStaticBooleanField(class_, f.id);
            break;
        case 'B':
            v.b = env->GetStaticByteField(class_, f.id);
            break;
        case 'C':
            v.c = env->GetStaticCharField(class_, f.id);
            break;
        case 'S':
            v.s = env->GetStaticShortField(class_, f.id);
            break;
        case 'I':
            v.i = env->GetStaticIntField(class_, f.id);
            break;
        case 'J':
            v.j = env->GetStaticLongField(class_, f.id);
            break;
        case 'F':
            v.f = env->GetStaticFloatField(class_, f.id);
            break;
        case 'D':
            v.d = env->GetStaticDoubleField(class_, f.id);
            break;
        default:
            v.l = env->GetStaticObjectField(class_, f.id);
            break;
    }
    JniRuntime::ThrowIfPending(env);
    // The conversion has to happen before the frame closes, because v.l is a local reference of
    // that frame.
    JavaValue out = Returned(env, f.type, v);
    // The false marks a read. The observer hears of it only after the value has been fetched and
    // converted without an exception.
    runtime_.NoteField(false, name_, name, out);
    return out;
}

// The instance counterpart of GetStaticField: the field is looked up as non-static and read from
// self, which must be an object of this class.
JavaValue JniClass::ReadField(jobject self, const std::string& name) {
    JNIEnv* env = JniRuntime::CallerEnv();
    JniLocalFrame frame(env);
    const FieldInfo& f = Field(env, name, false);
    jvalue v{};
    switch (f.type[0]) {
        case 'Z':
            v.z = env->GetBooleanField(self, f.id);
            break;
        case 'B':
            v.b = env->GetByteField(self, f.id);
            break;
        case 'C':
            v.c = env->GetCharField(self, f.id);
            break;
        case 'S':
            v.s = env->GetShortField(self, f.id);
            break;
        case 'I':
            v.i = env->GetIntField(self, f.id);
            break;
        case 'J':
            v.j = env->GetLongField(self, f.id);
            break;
        case 'F':
            v.f = env->GetFloatField(self, f.id);
            break;
        case 'D':
            v.d = env->GetDoubleField(self, f.id);
            break;
        default:
            v.l = env->GetObjectField(self, f.id);
            break;
    }
    JniRuntime::ThrowIfPending(env);
    JavaValue out = Returned(env, f.type, v);
    runtime_.NoteField(false, name_, name, out);
    return out;
}

// Checks the value before storing it, since JNI's setters do not check types. Primitives and
// arrays are compared by kind first; objects and arrays are then tested against the field's class.
// The observer is told only after a successful store.
void JniClass::WriteField(jobject self, const std::string& name, const JavaValue& value) {
    JNIEnv* env = JniRuntime::CallerEnv();
    JniLocalFrame frame(env);
    const FieldInfo& f = Field(env, name, false);
    // The value must have the field's own type, as Field.set would insist;
    // arrays may be null.
    if (auto declared = DeclaredKind(f.type)) {
        // This comparison needs the array kinds to come after the scalar ones in JavaKind.
        const bool nullable = *declared >= JavaKind::BoolArray;
        // Nothing is widened: an Int value for a long field is refused, although Java itself would
        // convert it in an assignment.
        if (value.Kind() != *declared && !(nullable && value.IsNull()))
            throw JavaException(
                fmt::format("java.lang.IllegalArgumentException: Can not set {} field {}.{} to {}",
                            JavaKindName(*declared), name_, name, JavaKindName(value.Kind())));
    }
    switch (f.type[0]) {
        case 'Z':
            env->SetBooleanField(self, f.id, value.AsBool() ? JNI_TRUE : JNI_FALSE);
            break;
        case 'I':
            env->SetIntField(self, f.id, value.AsInt());
            break;
        case 'J':
            env->SetLongField(self, f.id, value.AsLong());
            break;
        case 'F':
            env->SetFloatField(self, f.id, value.AsFloat());
            break;
        case 'D':
            env->SetDoubleField(self, f.id, value.AsDouble());
            break;
        case 'L':
        case '[': {
            jclass want = env->FindClass(DescriptorClass(f.type).c_str());
            JniRuntime::ThrowIfPending(env);
            jclass component = nullptr;
            // For a field of type "[Landroid/view/View;" the element class is "android/view/View".
            // The array is built with that class rather than with the one the value names, so that
            // it fits the field.
            if (value.ObjectArray() && f.type[0] == '[' && IsObjectDescriptor(f.type.substr(1))) {
                component = env->FindClass(DescriptorClass(f.type.substr(1)).c_str());
                JniRuntime::ThrowIfPending(env);
            }
            jobject o = value.Kind() == JavaKind::String ? runtime_.ToJavaString(env, value.AsString())
                                                         : runtime_.ToJavaObject(env, value, component);
            // A null passes without a test and clears the field.
            if (o && !env->IsInstanceOf(o, want))
                throw JavaException(fmt::format("java.lang.ClassCastException: {} cannot be stored in {}.{}",
                                                value.Describe(), name_, name));
            env->SetObjectField(self, f.id, o);
            break;
        }
        // Byte, char and short fields come here: they can be read, widened to int, but not
        // written.
        default:
            throw JavaException(
                fmt::format("java.lang.IllegalArgumentException: {}.{} has a type the bridge does not write",
                            name_, name));
    }
    JniRuntime::ThrowIfPending(env);
    runtime_.NoteField(true, name_, name, value);
}

}  // namespace orrin
