/*
 * Sends arrays of each element kind through probe.Probe and back, by static calls and by fields,
 * and then tries kinds that must be refused. Both functions reach Java through the installed
 * runtime, so a caller must install one that knows the probe class first. They share no state:
 * each makes its own probe objects, whose fields start with the class's initial values.
 */
#pragma once
// Arrays crossing the Java bridge: one set of expectations for every back
// end that has the probe class, the JVM's (java/probe/Probe.java) and the
// simulator's counterpart (JavaArraysTest.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Android/JavaClass.h"
#include "Android/JavaException.h"
#include "Android/JavaObject.h"
#include "Android/OrrinPlayer.h"

namespace orrin::test {

inline constexpr const char* kArrayProbe = "probe.Probe";

// Gives the exception's text, or a fixed text that contains none of the expected errors, so a call
// that wrongly succeeds fails its case. Exceptions other than JavaException pass through.
inline std::string ArrayFailure(const std::function<void()>& call) {
    try {
        call();
    } catch (const JavaException& e) {
        return e.what();
    }
    return "(no failure)";
}

inline void ExpectArraysCrossBothWays() {
    JavaClass probe(kArrayProbe);
    using Ints = std::vector<int32_t>;
    constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
    // The kind of the array picks the overload of "reversed". Reversing shows that the elements
    // were read and rebuilt on the other side: {1, -2, max} comes back as {max, -2, 1}.
    EXPECT_EQ(probe.CallStatic<Ints>("reversed", Ints{1, -2, kMaxInt}), (Ints{kMaxInt, -2, 1}));
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; a detour through double would give
    // ...992.
    EXPECT_EQ(probe.CallStatic<std::vector<int64_t>>("reversed", std::vector<int64_t>{9007199254740993, -1}),
              (std::vector<int64_t>{-1, 9007199254740993}));
    EXPECT_EQ(probe.CallStatic<std::vector<float>>("reversed", std::vector<float>{0.5f, -1.25f}),
              (std::vector<float>{-1.25f, 0.5f}));
    // A detour through float would change 1/3 and overflow on 1e300, so exact equality is the
    // right check.
    EXPECT_EQ(probe.CallStatic<std::vector<double>>("reversed", std::vector<double>{1.0 / 3.0, 1e300}),
              (std::vector<double>{1e300, 1.0 / 3.0}));
    // std::vector<bool> packs its elements as bits, so it has no plain bool array to copy as a
    // block.
    EXPECT_EQ(probe.CallStatic<std::vector<bool>>("reversed", std::vector<bool>{true, false, false}),
              (std::vector<bool>{false, false, true}));
    // Nulls inside a String[] stay nulls, and text outside ASCII survives.
    const JavaStringArray words{"ash", std::nullopt, "消防 🚒"};
    EXPECT_EQ(probe.CallStatic<JavaStringArray>("reversed", words),
              (JavaStringArray{"消防 🚒", std::nullopt, "ash"}));
    // InvokeStatic gives the raw value, whose kind can be looked at before it is converted.
    const JavaValue empty = probe.InvokeStatic("reversed", {JavaValue(Ints{})});
    EXPECT_EQ(empty.Kind(), JavaKind::IntArray) << "an empty array is not null";
    EXPECT_TRUE(empty.AsIntArray().empty());

    // Object arrays keep the identity of their elements and their nulls.
    JavaObject one(kArrayProbe, int32_t{1}), two(kArrayProbe, int32_t{2});
    // Naming the element class makes this a Probe[] even though one element is null.
    const auto back = probe.CallStatic<std::vector<JavaObject>>(
        "reversed", JavaValue::Objects({one, JavaObject(), two}, kArrayProbe));
    ASSERT_EQ(back.size(), 3u);
    // Handles are equal when they stand for the same Java object, so {one, null, two} must return
    // as {two, null, one} without copies.
    EXPECT_EQ(back[0], two);
    EXPECT_TRUE(back[1].IsNull());
    EXPECT_EQ(back[2], one);
    // No element class is named here, so the elements decide whether the array fits. The counters
    // add up to 1 + 2, and the null adds nothing.
    EXPECT_EQ(probe.CallStatic<int32_t>("counters", JavaValue::Objects({one, two, JavaObject()})), 3)
        << "an array of java.lang.Object whose elements fit a Probe[]";

    // A null array, both ways.
    EXPECT_EQ(probe.CallStatic<int32_t>("lengthOf", nullptr), -1);
    // The probe answers -1 for null and 0 for an empty array, so the two cannot be confused.
    EXPECT_EQ(probe.CallStatic<int32_t>("lengthOf", Ints{}), 0);
    const JavaValue none = probe.InvokeStatic("noInts", {});
    EXPECT_TRUE(none.IsNull());
    EXPECT_TRUE(none.AsIntArray().empty()) << "a null array reads as an empty one";

    // Fields.
    JavaObject p(kArrayProbe);
    // The initial value set by the class itself, read before anything is written.
    EXPECT_EQ(p.Get<Ints>("scores"), (Ints{1, 2, 3}));
    p.Set("scores", Ints{7, 8});
    EXPECT_EQ(p.Get<Ints>("scores"), (Ints{7, 8}));
    EXPECT_TRUE(p.ReadField("names").IsNull());
    p.Set("names", JavaStringArray{std::nullopt, "hose"});
    EXPECT_EQ(p.Get<JavaStringArray>("names"), (JavaStringArray{std::nullopt, "hose"}));
    p.Set("friends", JavaValue::Objects({two}, kArrayProbe));
    EXPECT_EQ(p.Get<std::vector<JavaObject>>("friends"), std::vector<JavaObject>{two});
    // nullptr stores a Java null, not an empty array.
    p.Set("friends", nullptr);
    EXPECT_TRUE(p.ReadField("friends").IsNull());
}

inline void ExpectWrongArrayKindsFailClearly() {
    JavaClass probe(kArrayProbe);
    JavaObject p(kArrayProbe);
    const JavaObject notAProbe =
        JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField);
    // A null would fit into a Probe[] and spoil the wrong-element case, so there must be a real
    // object of another class.
    ASSERT_TRUE(notAProbe);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* error;
    };
    // The error tells where the kinds clash: arguments that fit no overload give
    // NoSuchMethodError, a result asked for as another type gives ClassCastException, and a field
    // write of the wrong kind gives IllegalArgumentException. Nothing is converted, not even a
    // long[] whose values would fit an int[].
    const Case cases[] = {
        {"long[] where only int[] is taken",
         [&] { probe.CallStatic<int32_t>("lengthOf", std::vector<int64_t>{1}); }, "NoSuchMethodError"},
        {"an int where an int[] is taken", [&] { probe.CallStatic<int32_t>("lengthOf", int32_t{1}); },
         "NoSuchMethodError"},
        {"an element of another class",
         [&] {
             probe.CallStatic<int32_t>("counters", JavaValue::Objects({p, notAProbe}));
         },
         "NoSuchMethodError"},
        {"int[] result read as long[]",
         [&] { (void)probe.CallStatic<std::vector<int64_t>>("reversed", std::vector<int32_t>{1}); },
         "java.lang.ClassCastException: int[] cannot be read as long[]"},
        {"int[] result read as an int",
         [&] { (void)probe.CallStatic<int32_t>("reversed", std::vector<int32_t>{1}); }, "ClassCastException"},
        {"String[] read as an object array",
         [&] { (void)probe.CallStatic<std::vector<JavaObject>>("reversed", JavaStringArray{"a"}); },
         "ClassCastException"},
        {"long[] into an int[] field", [&] { p.Set("scores", std::vector<int64_t>{1}); },
         "IllegalArgumentException"},
        {"String[] into a Probe[] field", [&] { p.Set("friends", std::vector<std::string>{"x"}); },
         "IllegalArgumentException"},
        {"int[] into an int field", [&] { p.Set("counter", std::vector<int32_t>{1}); },
         "IllegalArgumentException"},
    };
    for (const Case& c : cases) {
        const std::string failure = ArrayFailure(c.call);
        // Looking for a part of the message leaves each back end free to word the rest its own
        // way.
        EXPECT_NE(failure.find(c.error), std::string::npos) << c.what << ": " << failure;
    }
    // Nothing was changed by the refused writes, and calls go on.
    EXPECT_EQ(p.Get<std::vector<int32_t>>("scores"), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(probe.CallStatic<int32_t>("lengthOf", std::vector<int32_t>{1, 2}), 2);
}

}  // namespace orrin::test
