/*
 * Checks that JSON integers outside a field's range are refused, for signed, unsigned, narrow,
 * wide and enum fields. Each case reads a one-field text into a record: a refused read must leave
 * the record alone, and an accepted one must survive being written and read again. A separate test
 * compares the limits with the stored numbers themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "Storage/JsonRecord.h"

namespace orrin {
namespace {

enum class Shade { Red = 0, Blue = 1 };

// The integer defaults are 5, not 0, so a field that was zeroed by mistake shows.
struct Wallet {
    int32_t coins = 5;
    uint8_t slot = 5;
    int64_t seconds = 5;
    uint32_t seed = 5;
    Shade shade = Shade::Red;
    static void JsonFields(JsonFieldList<Wallet>& f) {
        f.Field("coins", &Wallet::coins)
            .Field("slot", &Wallet::slot)
            .Field("seconds", &Wallet::seconds)
            .Field("seed", &Wallet::seed)
            .Field("shade", &Wallet::shade);
    }
};

struct RangeCase {
    const char* text;
    bool ok;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RangeCase.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.text; }

class JsonRecordIntegerRange : public ::testing::TestWithParam<RangeCase> {};

// A number a field cannot hold must fail the read (the caller keeps or
// restores its last good copy) instead of coming back wrapped.
TEST_P(JsonRecordIntegerRange, ANumberTheFieldCannotHoldIsRefused) {
    const RangeCase& c = GetParam();
    Wallet w;
    // Differs from the default 5, so a refused read that reset the record would be caught.
    w.coins = 723;
    const bool ok = JsonRecord::Read(c.text, w);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (!ok) {
        EXPECT_EQ(w.coins, 723) << "a refused read leaves the record as it was";
        EXPECT_EQ(w.slot, 5);
        return;
    }
    // What was accepted reads back exactly as written.
    Wallet again;
    ASSERT_TRUE(JsonRecord::Read(JsonRecord::Write(w), again));
    EXPECT_EQ(JsonRecord::Write(again), JsonRecord::Write(w));
}

// Limits are paired with the first value past them, such as 255 and 256 for `slot`. The shade
// 4294967296 is 2^32, which cut to 32 bits would be 0, a valid Red.
INSTANTIATE_TEST_SUITE_P(
    Fields, JsonRecordIntegerRange,
    ::testing::Values(RangeCase{R"({"coins":2147483647})", true}, RangeCase{R"({"coins":-2147483648})", true},
                      RangeCase{R"({"coins":2147483648})", false}, RangeCase{R"({"coins":-2147483649})", false},
                      RangeCase{R"({"coins":99999999999})", false},
                      RangeCase{R"({"coins":18446744073709551615})", false},
                      RangeCase{R"({"slot":255})", true}, RangeCase{R"({"slot":256})", false},
                      RangeCase{R"({"slot":-1})", false}, RangeCase{R"({"seed":4294967295})", true},
                      RangeCase{R"({"seed":4294967296})", false}, RangeCase{R"({"seed":-1})", false},
                      RangeCase{R"({"seconds":-9223372036854775808})", true},
                      RangeCase{R"({"seconds":9223372036854775807})", true},
                      RangeCase{R"({"seconds":9223372036854775808})", false},
                      RangeCase{R"({"shade":1})", true}, RangeCase{R"({"shade":4294967296})", false},
                      RangeCase{R"({"shade":-2147483649})", false}));

// The round trip above could pass with a value altered on the first read, so here the numbers are
// compared directly.
TEST(JsonRecordIntegerRangeValues, TheLimitsThemselvesComeBackUnchanged) {
    Wallet w;
    ASSERT_TRUE(JsonRecord::Read(R"({"coins":-2147483648,"slot":255,"seed":4294967295})", w));
    EXPECT_EQ(w.coins, INT32_MIN);
    EXPECT_EQ(w.slot, 255);
    EXPECT_EQ(w.seed, UINT32_MAX);
}

}  // namespace
}  // namespace orrin
