/*
 * Checks how JSON numbers are read into C++ integers and floats, and how JSON text is parsed with
 * a limit on nesting. A read either stores a value that fits the target type or returns false,
 * leaves the target as it was and gives a reason if asked for one. Parsing follows the same
 * pattern, reporting errors through a string instead of an exception. The cases sit on both sides
 * of each limit, where a plain cast or comparison goes wrong.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "Core/JsonNumber.h"
#include "Core/JsonText.h"

namespace orrin {
namespace {

using Json = JsonNumber::Json;

struct IntCase {
    const char* name;
    const char* json;
    bool ok;
    int32_t value;      // when ok
    const char* why;    // when not
};

class JsonNumberInt32 : public ::testing::TestWithParam<IntCase> {};

// The edges of int32 in every way JSON can write a number, and the values
// just past them, which a cast would wrap or leave undefined.
TEST_P(JsonNumberInt32, ReadsWhatFitsAndSaysWhyNot) {
    const IntCase& c = GetParam();
    // No row expects 77, so finding it afterwards proves that a refused read did not write to the
    // target.
    int32_t out = 77;
    std::string why;
    EXPECT_EQ(JsonNumber::ReadInteger(Json::parse(c.json), out, &why), c.ok);
    if (c.ok) {
        EXPECT_EQ(out, c.value);
    } else {
        EXPECT_EQ(out, 77) << "a refused number leaves the value alone";
        EXPECT_EQ(why, c.why);
    }
}

// Given for whole numbers outside the range; fractions and values of other kinds get the shorter
// text without limits.
constexpr const char* kRange = "expected an integer from -2147483648 to 2147483647";

// The parser stores "3.0" and "1e3" as floating point, yet they are whole and must be accepted. In
// refused rows the value column is not looked at.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonNumberInt32,
    ::testing::Values(IntCase{"Largest", "2147483647", true, INT32_MAX, ""},
                      IntCase{"Smallest", "-2147483648", true, INT32_MIN, ""},
                      IntCase{"JustAbove", "2147483648", false, 0, kRange},
                      IntCase{"JustBelow", "-2147483649", false, 0, kRange},
                      IntCase{"LargestUnsigned", "18446744073709551615", false, 0, kRange},
                      IntCase{"WholeFloat", "3.0", true, 3, ""},
                      IntCase{"Exponent", "1e3", true, 1000, ""},
                      IntCase{"LargestAsFloat", "2147483647.0", true, INT32_MAX, ""},
                      IntCase{"SmallestAsFloat", "-2147483648.0", true, INT32_MIN, ""},
                      IntCase{"JustAboveAsFloat", "2147483648.0", false, 0, kRange},
                      IntCase{"HugeFloat", "1e300", false, 0, kRange},
                      IntCase{"Fraction", "2.5", false, 0, "expected an integer"},
                      IntCase{"Text", "\"7\"", false, 0, "expected an integer"},
                      IntCase{"Null", "null", false, 0, "expected an integer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonNumber, UnsignedAndWideTargetsHaveTheirOwnRanges) {
    uint32_t u = 0;
    EXPECT_TRUE(JsonNumber::ReadInteger(Json::parse("4294967295"), u));
    EXPECT_EQ(u, UINT32_MAX);
    std::string why;
    EXPECT_FALSE(JsonNumber::ReadInteger(Json::parse("-1"), u, &why));
    EXPECT_EQ(why, "expected an integer from 0 to 4294967295");
    int64_t wide = 0;
    // This is 2^63, one past the largest int64. The parser holds it as unsigned, and a cast would
    // wrap it to a negative number.
    EXPECT_FALSE(JsonNumber::ReadInteger(Json::parse("9223372036854775808"), wide));
    // As a double, INT64_MAX rounds up to 2^63, so a check for "not greater than the maximum"
    // would let this through. The lower limit, -2^63, is exact as a double and must pass.
    EXPECT_FALSE(JsonNumber::ReadInteger(Json::parse("9223372036854775808.0"), wide));
    EXPECT_TRUE(JsonNumber::ReadInteger(Json::parse("-9223372036854775808.0"), wide));
    EXPECT_EQ(wide, INT64_MIN);
}

TEST(JsonNumber, FloatsBeyondTheirRangeAreRefusedNotMadeInfinite) {
    // Stays 5 through the three refused reads below.
    float f = 5;
    std::string why;
    EXPECT_FALSE(JsonNumber::ReadReal(Json::parse("1e39"), f, &why));
    EXPECT_EQ(why, "expected a number from -3.40282e+38 to 3.40282e+38");
    EXPECT_FALSE(JsonNumber::ReadReal(Json::parse("-1e39"), f));
    EXPECT_FALSE(JsonNumber::ReadReal(Json::parse("true"), f, &why));
    EXPECT_EQ(why, "expected a number");
    EXPECT_EQ(f, 5);
    EXPECT_TRUE(JsonNumber::ReadReal(Json::parse("3.4028234663852886e38"), f));
    EXPECT_EQ(f, FLT_MAX);
    // Integers are accepted for a real target even when they must be rounded: 2^64 - 1 becomes the
    // nearest float, 2^64.
    EXPECT_TRUE(JsonNumber::ReadReal(Json::parse("18446744073709551615"), f));
    EXPECT_FLOAT_EQ(f, 1.8446744e19f);
    double d = 0;
    EXPECT_TRUE(JsonNumber::ReadReal(Json::parse("1e300"), d));
    EXPECT_EQ(d, 1e300);
}

TEST(JsonText, RefusesWhatDoesNotParseWithoutThrowing) {
    Json out = 1;
    std::string error;
    EXPECT_FALSE(JsonText::Parse(R"({"a": 1e999})", out, error));
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
    EXPECT_FALSE(JsonText::Parse(R"({"a": )", out, error));
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
    // Neither failure may replace the value that was there before.
    EXPECT_EQ(out, 1);
}

TEST(JsonText, RefusesNestingPastTheLimitAndSaysWhere) {
    const auto nested = [](int levels) {
        // Two levels give "[[]]", so the number passed in is also the depth.
        return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']');
    };
    Json out;
    std::string error;
    EXPECT_TRUE(JsonText::Parse(nested(JsonText::kMaxDepth), out, error)) << error;
    EXPECT_FALSE(JsonText::Parse(nested(JsonText::kMaxDepth + 1), out, error));
    std::string where;
    // The path names the first container past the limit. The outermost array has an empty path, so
    // array 513 is 512 steps down, each at index 0.
    for (int i = 0; i < JsonText::kMaxDepth; ++i) where += "/0";
    EXPECT_EQ(error, "nested deeper than 512 levels at " + where);
    EXPECT_FALSE(JsonText::Parse(nested(20000), out, error));

    EXPECT_EQ(JsonText::Depth(Json::parse("7")), 0);
    const Json doc = Json::parse(R"({"a": [1, {"b/c": [[]]}], "d": {}})");
    // The outer object is level 1, the array under "a" 2, the object in it 3, the array under
    // "b/c" 4 and the empty array inside that 5.
    EXPECT_EQ(JsonText::Depth(doc), 5);
    std::string pointer;
    // With a limit of 3 the count stops at the first container beyond it, so the result is 4 and
    // not the full 5. The slash in the key is written as ~1, as JSON Pointer requires.
    EXPECT_EQ(JsonText::Depth(doc, 3, &pointer), 4);
    EXPECT_EQ(pointer, "/a/1/b~1c");
    EXPECT_EQ(JsonText::Depth(doc, 4, &pointer), 5);
    EXPECT_EQ(pointer, "/a/1/b~1c/0");
}

}  // namespace
}  // namespace orrin
