// Arrays on the simulator: a simulated counterpart of the JVM tests' probe
// class, held to the same expectations (ArrayCases.h), and the values
// themselves.
#include <gtest/gtest.h>

#include <algorithm>

#include "Android/JavaRuntime.h"
#include "Android/Simulator/SimClass.h"
#include "Android/Simulator/SimObject.h"
#include "Android/Simulator/StoreSimulator.h"
#include "Core/Application.h"
#include "engine/Android/ArrayCases.h"

namespace orrin::test {
namespace {

// Needs no more than reverse iterators, so it serves std::vector<bool> and the nullable strings as
// well as the numbers. `a` is dereferenced at once and must not be null: the caller asks ArrayOf
// for the type the value holds.
template <class T>
JavaValue Reversed(const T* a) {
    T r(a->rbegin(), a->rend());
    return JavaValue(std::move(r));
}

// probe.Probe as java/probe/Probe.java declares its array members.
void DefineProbe(StoreSimulator& sim) {
    SimClass& c = *sim.DefineClass(kArrayProbe, {}, false);
    c.Constructor({});
    // Stores the argument as the counter, so Probe(1) and Probe(2) can be told apart and summed by
    // "counters".
    c.Constructor({SimParam::Int()}, [](SimObject* self, const JavaArgs& a) {
        self->Poke("counter", a[0]);
        return JavaValue();
    });
    c.Field("counter", JavaKind::Int);
    // The shared cases read {1, 2, 3} back before and after refused writes. The two array fields
    // below get no initial value and so start as null, which the cases also rely on.
    c.Field("scores", JavaKind::IntArray, JavaValue(std::vector<int32_t>{1, 2, 3}));
    c.Field("names", JavaKind::StringArray);
    c.Field("friends", JavaKind::ObjectArray);
    // Each use adds one overload of "reversed" that takes and returns the same array kind;
    // `element` names the class for object arrays and is empty for the rest. `body` is copied into
    // the method because it runs long after this function has returned, while `c` is used just
    // during the definition.
    auto reverse = [&c](JavaKind kind, std::string element, std::function<JavaValue(const JavaValue&)> body) {
        c.StaticMethod("reversed", {SimParam::Array(kind, std::move(element))}, kind,
                       [body](SimObject*, const JavaArgs& a) { return body(a[0]); });
    };
    reverse(JavaKind::IntArray, {},
            [](const JavaValue& v) { return Reversed(v.ArrayOf<std::vector<int32_t>>()); });
    reverse(JavaKind::LongArray, {},
            [](const JavaValue& v) { return Reversed(v.ArrayOf<std::vector<int64_t>>()); });
    reverse(JavaKind::FloatArray, {},
            [](const JavaValue& v) { return Reversed(v.ArrayOf<std::vector<float>>()); });
    reverse(JavaKind::DoubleArray, {},
            [](const JavaValue& v) { return Reversed(v.ArrayOf<std::vector<double>>()); });
    reverse(JavaKind::BoolArray, {},
            [](const JavaValue& v) { return Reversed(v.ArrayOf<std::vector<bool>>()); });
    reverse(JavaKind::StringArray, {},
            [](const JavaValue& v) { return Reversed(v.ArrayOf<JavaStringArray>()); });
    reverse(JavaKind::ObjectArray, kArrayProbe, [](const JavaValue& v) {
        // An object array carries its element class beside its items, so it is rebuilt by hand.
        // Naming the probe class again keeps the result a Probe[].
        JavaObjectArray r{kArrayProbe, {v.ObjectArray()->items.rbegin(), v.ObjectArray()->items.rend()}};
        return JavaValue(std::move(r));
    });
    c.StaticMethod("lengthOf", {SimParam::Array(JavaKind::IntArray)}, JavaKind::Int,
                   [](SimObject*, const JavaArgs& a) {
                       // The null test must come first, since AsIntArray() reads a null array as
                       // an empty one and would give 0 instead of -1.
                       return JavaValue(a[0].IsNull() ? -1 : static_cast<int32_t>(a[0].AsIntArray().size()));
                   });
    // A default JavaValue is Java's null.
    c.StaticMethod("noInts", {}, JavaKind::IntArray, [](SimObject*, const JavaArgs&) { return JavaValue(); });
    c.StaticMethod("counters", {SimParam::Array(JavaKind::ObjectArray, kArrayProbe)}, JavaKind::Int,
                   [](SimObject*, const JavaArgs& a) {
                       int32_t n = 0;
                       // Null elements are skipped before the field is read: counters 1, 2 and a
                       // null give 3.
                       for (const JavaObject& p : a[0].AsObjectArray())
                           if (p) n += p.Get<int32_t>("counter");
                       return JavaValue(n);
                   });
}

// Gives each test a fresh simulator with the probe class, installed as the Java runtime for as
// long as the test lives.
class SimArraysTest : public ::testing::Test {
protected:
    SimArraysTest() {
        Application::SetMainThread();
        sim = StoreSimulator::Create(std::nullopt);
        // Defined before the simulator is installed, so Java lookups cannot find a runtime that
        // lacks the probe.
        DefineProbe(*sim);
        JavaRuntime::Install(sim);
    }
    ~SimArraysTest() override {
        // Uninstalled before it is stopped, so no new call is sent to a simulator that is shutting
        // down.
        JavaRuntime::Install(nullptr);
        sim->Stop();
    }
    // Shared with JavaRuntime while installed; the fixture's own reference keeps it alive for
    // Stop() after the uninstall.
    std::shared_ptr<StoreSimulator> sim;
};

TEST_F(SimArraysTest, ArraysCrossBothWays) {
    ExpectArraysCrossBothWays();
}

TEST_F(SimArraysTest, WrongArrayKindsFailClearly) {
    ExpectWrongArrayKindsFailClearly();
}

// Works on values alone, without the fixture: building, naming and printing an array needs no
// simulator.
TEST(JavaArrayValues, KeepTheirKindAndPrintAsJavaDoes) {
    struct Case {
        JavaValue value;
        JavaKind kind;
        const char* text;
        const char* described;
    };
    // The two text forms part ways on strings: ToString gives [a, null] as Java would, while
    // Describe puts quotes around a, so that the text "null" and a real null look different.
    const Case cases[] = {
        {JavaValue(std::vector<int32_t>{1, -2}), JavaKind::IntArray, "[1, -2]", "[1, -2]"},
        {JavaValue(std::vector<int64_t>{}), JavaKind::LongArray, "[]", "[]"},
        {JavaValue(std::vector<bool>{true, false}), JavaKind::BoolArray, "[true, false]", "[true, false]"},
        {JavaValue(std::vector<double>{0.5}), JavaKind::DoubleArray, "[0.5]", "[0.5]"},
        {JavaValue(JavaStringArray{"a", std::nullopt}), JavaKind::StringArray, "[a, null]", "[\"a\", null]"},
        {JavaValue::Objects({JavaObject()}), JavaKind::ObjectArray, "[null]", "[null]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.Kind(), c.kind) << c.text;
        EXPECT_TRUE(c.value.IsArray()) << c.text;
        EXPECT_EQ(c.value.ToString(), c.text);
        EXPECT_EQ(c.value.Describe(), c.described);
    }
    EXPECT_FALSE(JavaValue(int32_t{1}).IsArray());
    // An empty array still knows its kind, and the element class is shown without its package:
    // probe.Probe becomes Probe[]. Plain strings and nullable strings both count as String[].
    EXPECT_EQ(DescribeArgKinds({JavaValue(std::vector<float>{}), JavaValue::Objects({}, kArrayProbe),
                                JavaValue(std::vector<std::string>{"x"})}),
              "(float[], Probe[], String[])");
}

}  // namespace
}  // namespace orrin::test
