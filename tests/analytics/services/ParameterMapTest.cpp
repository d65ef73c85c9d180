/*
 * Checks that ParameterMap keeps pairs in the order of adding and writes its JSON in that order,
 * and how values turn into text. Parameter values have two forms, JSON and plain, which differ for
 * some kinds; property values are checked in plain form only.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "analytics/services/ParameterMap.h"
#include "analytics/services/PlayerPropertyValue.h"
#include "foundation/errors/Exceptions.h"

namespace {

using Tarn::Services::ParameterMap;
using Tarn::Services::ParameterValue;

TEST(ParameterMapTest, KeepsTheOrderOfAdding) {
    ParameterMap map;
    map.Add("Zeta", std::int32_t{1});
    map.Add("Alpha", std::string("a"));
    map.Add("Mid", true);
    ASSERT_EQ(map.Count(), 3u);
    EXPECT_EQ(map[0].first, "Zeta");
    EXPECT_EQ(map[1].first, "Alpha");
    EXPECT_EQ(map[2].first, "Mid");
    EXPECT_EQ(map.ToJson(), R"({"Zeta":1,"Alpha":"a","Mid":true})");
}

// Add refuses a key that is present, while Set overwrites it. The replaced A stays ahead of B, and
// the new key C goes to the end.
TEST(ParameterMapTest, AddingAKeyTwiceRaisesAndSetReplacesInPlace) {
    ParameterMap map{{"A", std::int32_t{1}}, {"B", std::int32_t{2}}};
    EXPECT_THROW(map.Add("A", std::int32_t{3}), Tarn::Shared::ArgumentException);
    map.Set("A", std::string("x"));
    map.Set("C", nullptr);
    EXPECT_EQ(map.ToJson(), R"({"A":"x","B":2,"C":null})");
    ASSERT_NE(map.Find("B"), nullptr);
    EXPECT_EQ(*map.Find("B"), ParameterValue(std::int32_t{2}));
    EXPECT_EQ(map.Find("D"), nullptr);
}

TEST(ParameterMapTest, JsonTextOfEveryKind) {
    struct Case {
        ParameterValue Value;
        const char* Json;
        const char* Text;
    };
    // 0.1f must not show the digits gained by widening to double. 3.0 keeps its fraction in JSON
    // but not in plain text. NaN and infinity are quoted because JSON has no such numbers.
    const Case cases[] = {
        {nullptr, "null", ""},
        {std::string("say \"hi\"\n"), R"("say \"hi\"\n")", "say \"hi\"\n"},
        {std::int32_t{-7}, "-7", "-7"},
        {std::int64_t{1767225600000}, "1767225600000", "1767225600000"},
        {0.1f, "0.1", "0.1"},
        {2.5, "2.5", "2.5"},
        {3.0, "3.0", "3"},
        {std::numeric_limits<double>::quiet_NaN(), R"("NaN")", "nan"},
        {-std::numeric_limits<float>::infinity(), R"("-Infinity")", "-inf"},
        {false, "false", "False"},
    };
    for (const auto& c : cases) {
        ParameterMap map{{"K", c.Value}};
        EXPECT_EQ(map.ToJson(), std::string(R"({"K":)") + c.Json + "}") << c.Json;
        EXPECT_EQ(Tarn::Services::ParameterValueText(c.Value), c.Text) << c.Json;
    }
    EXPECT_EQ(ParameterMap().ToJson(), "{}");
}

// The byte FF never occurs in valid UTF-8. It becomes U+FFFD, whose UTF-8 bytes are EF BF BD.
TEST(ParameterMapTest, InvalidUtf8IsReplacedInTheJsonTextInsteadOfRaising) {
    ParameterMap map{{"K", std::string("a\xFF")}};
    EXPECT_EQ(map.ToJson(), "{\"K\":\"a\xEF\xBF\xBD\"}");
}

// A null property has empty text, not "null".
TEST(PlayerPropertyValueTest, TextForms) {
    using Tarn::Services::PlayerPropertyValue;
    using Tarn::Services::PlayerPropertyValueText;
    EXPECT_EQ(PlayerPropertyValueText(PlayerPropertyValue(0)), "0");
    EXPECT_EQ(PlayerPropertyValueText(PlayerPropertyValue(-42)), "-42");
    EXPECT_EQ(PlayerPropertyValueText(PlayerPropertyValue(0.25f)), "0.25");
    EXPECT_EQ(PlayerPropertyValueText(PlayerPropertyValue(1234.5)), "1234.5");
    EXPECT_EQ(PlayerPropertyValueText(PlayerPropertyValue("High")), "High");
    EXPECT_EQ(PlayerPropertyValueText(PlayerPropertyValue(nullptr)), "");
}

}  // namespace
