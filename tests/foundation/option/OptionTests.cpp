/*
 * Defines by example when an Option counts as empty and what each of its operations does in that
 * state. A table covers emptiness across numbers, enums, texts, lists, pointers and records, and
 * the later tests take the same states through Or, Match, Map, Bind, comparison, TryGetValue and
 * JSON. The point to keep in mind is that an empty Option still has a default value, which several
 * operations pass on or compare.
 */
#include "foundation/option/Option.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/logging/ITarnLogger.h"
#include "foundation/logging/TarnLogger.h"

namespace {

using Tarn::Shared::None;
using Tarn::Shared::Option;
using Tarn::Shared::Some;

// Records as the persisted models are: unset texts, lists, field-by-field
// equality, default construction.
struct SourceRecord {
    std::optional<std::string> Platform;
    std::optional<std::string> CampaignId;
    // Compares both fields, and an unset optional differs from one holding "". A record with an
    // empty text is therefore not a default record.
    bool operator==(const SourceRecord&) const = default;
};

struct DeviceListRecord {
    std::optional<std::string> Id;
    std::vector<SourceRecord> Sources;
    int Count = 0;
    bool operator==(const DeviceListRecord&) const = default;
};

// The first enumerator has the value 0, which is the default of the type, so an Option holding it
// is empty.
enum class Mode { None, Tilt };

struct EmptinessCase {
    const char* Name;
    bool HasValue;
    bool Expected;
};

// Has to be defined before the table below: objects at namespace scope in one source file are
// initialised in order, and the "logger set" row reads this pointer while the table is being
// built.
const auto logger = std::make_shared<Tarn::Services::TarnLogger>();
const int someInt = 1;

// Numbers, flags, enums and records are empty when equal to their default; texts, lists and
// pointers only when null or not given, so "" and an empty list do count as values. Negative zero
// equals 0 and is empty, while NaN equals nothing and is therefore a value. A list holding one
// default record has length 1, which makes the surrounding record non-default.
const EmptinessCase emptinessCases[] = {
    {"int 0", Option<int>(0).HasValue(), false},
    {"int 5", Option<int>(5).HasValue(), true},
    {"int -1", Option<int>(-1).HasValue(), true},
    {"long 0", Option<long long>(0).HasValue(), false},
    {"double 0", Option<double>(0.0).HasValue(), false},
    {"double -0", Option<double>(-0.0).HasValue(), false},
    {"double NaN", Option<double>(std::nan("")).HasValue(), true},
    {"double 0.5", Option<double>(0.5).HasValue(), true},
    {"bool false", Option<bool>(false).HasValue(), false},
    {"bool true", Option<bool>(true).HasValue(), true},
    {"enum first", Option<Mode>(Mode::None).HasValue(), false},
    {"enum other", Option<Mode>(Mode::Tilt).HasValue(), true},
    {"text null", Option<std::string>(nullptr).HasValue(), false},
    {"text none", Option<std::string>().HasValue(), false},
    {"text empty", Option<std::string>("").HasValue(), true},
    {"text a", Option<std::string>("a").HasValue(), true},
    {"optional text unset", Option<std::optional<std::string>>(std::nullopt).HasValue(), false},
    {"optional text null", Option<std::optional<std::string>>(nullptr).HasValue(), false},
    {"optional text empty", Option<std::optional<std::string>>(std::string()).HasValue(), true},
    {"list none", Option<std::vector<std::string>>().HasValue(), false},
    {"list empty", Option<std::vector<std::string>>(std::vector<std::string>{}).HasValue(), true},
    {"list of one", Option<std::vector<std::string>>(std::vector<std::string>{"k"}).HasValue(),
     true},
    {"logger null", Option<Tarn::Shared::LoggerPtr>(nullptr).HasValue(), false},
    {"logger set", Option<Tarn::Shared::LoggerPtr>(logger).HasValue(), true},
    {"raw pointer null", Option<const int*>(nullptr).HasValue(), false},
    {"raw pointer set", Option<const int*>(&someInt).HasValue(), true},
    {"record all default", Option<SourceRecord>(SourceRecord{}).HasValue(), false},
    {"record one field", Option<SourceRecord>(SourceRecord{"Organic", {}}).HasValue(), true},
    {"record empty text field", Option<SourceRecord>(SourceRecord{"", {}}).HasValue(), true},
    {"record with list default", Option<DeviceListRecord>(DeviceListRecord{}).HasValue(), false},
    {"record with list entry",
     Option<DeviceListRecord>(DeviceListRecord{{}, {SourceRecord{}}, 0}).HasValue(), true},
    {"record number field", Option<DeviceListRecord>(DeviceListRecord{{}, {}, 1}).HasValue(), true},
    {"None", None<int>().HasValue(), false},
    {"static None", Option<std::string>::None().HasValue(), false},
    {"Some 0", Some(0).HasValue(), false},
    {"Some text", Some(std::string("x")).HasValue(), true},
    {"Some C text", Some("x").HasValue(), true},
    {"Some null C text", Some(static_cast<const char*>(nullptr)).HasValue(), false},
    {"Some default record", Some(SourceRecord{}).HasValue(), false},
};

class OptionEmptiness : public testing::TestWithParam<EmptinessCase> {};

TEST_P(OptionEmptiness, IsEmptyExactlyForNullOrTheDefault) {
    EXPECT_EQ(GetParam().HasValue, GetParam().Expected);
}

// The row names contain spaces and signs that GoogleTest does not allow in test names, so other
// characters become underscores: "int -1" turns into "int__1". New rows have to remain unique
// after this replacement.
INSTANTIATE_TEST_SUITE_P(AllTypes, OptionEmptiness, testing::ValuesIn(emptinessCases),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             for (char& c : name) {
                                 // The cast matters because std::isalnum is undefined for negative
                                 // values, which a plain char can have.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(Option, OrGivesTheValueOrTheFallback) {
    // Zero counts as empty, so a stored 0 cannot be told from no number and gives way to the
    // fallback; an empty text, two lines further on, does not.
    EXPECT_EQ(Option<int>(0).Or(7), 7);
    EXPECT_EQ(Option<int>(5).Or(7), 5);
    EXPECT_EQ(Option<std::string>("").Or("fallback"), "");
    EXPECT_EQ(Option<std::string>().Or("fallback"), "fallback");
}

TEST(Option, MatchCallsOneBranch) {
    std::vector<std::string> calls;
    auto onSome = [&](const std::string& v) { calls.push_back("some " + v); };
    auto onNone = [&] { calls.push_back("none"); };

    Option<std::string>("a").Match(onSome, onNone);
    Option<std::string>().Match(onSome, onNone);
    Option<std::string>().Match(onSome);  // no onNone: nothing happens
    Option<std::string>("b").Match(onSome);
    // An empty std::function is treated like a missing argument; calling it would throw
    // std::bad_function_call.
    Option<std::string>().Match(onSome, std::function<void()>());  // absent onNone
    EXPECT_EQ(calls, (std::vector<std::string>{"some a", "none", "some b"}));
}

TEST(Option, MatchWithResult) {
    // Adding 10 keeps real results away from the default: "abc" gives 13 and even an empty text
    // would give 10, so a 0 below shows that the function was not called.
    auto length = [](const std::string& v) { return static_cast<int>(v.size()) + 10; };
    EXPECT_EQ(Option<std::string>("abc").Match(length), 13);
    EXPECT_EQ(Option<std::string>("abc").Match(length, [] { return -1; }), 13);
    EXPECT_EQ(Option<std::string>().Match(length, [] { return -1; }), -1);
    // No onNone: the default of the result type.
    EXPECT_EQ(Option<std::string>().Match(length), 0);
    EXPECT_EQ(Option<std::string>().Match(length, std::function<int()>()), 0);
    // Option<int>(0) is empty, so the function is skipped and the default of its result type, an
    // empty string, comes back.
    EXPECT_EQ(Option<int>(0).Match([](int) { return std::string("x"); }), "");
}

// Unlike Match, Map and Bind call their function even on an empty Option and pass it the default
// of the type. Functions given to them must cope with "", 0 or a null pointer.
TEST(Option, MapAndBindPassTheDefaultWhenEmpty) {
    std::vector<std::string> seen;
    auto mapper = [&](const std::string& v) {
        seen.push_back(v);
        return static_cast<int>(v.size());
    };
    Option<int> fromEmpty = Option<std::string>().Map(mapper);
    Option<int> fromText = Option<std::string>("abcd").Map(mapper);
    EXPECT_EQ(seen, (std::vector<std::string>{"", "abcd"}));
    // The result is wrapped by the same rule as any other value: the empty text has size 0, and an
    // Option<int> of 0 is empty.
    EXPECT_FALSE(fromEmpty.HasValue());  // the mapper returned 0
    EXPECT_EQ(fromText.Or(0), 4);

    // Starts at -1 so that a 0 afterwards proves the function ran and received the default.
    int received = -1;
    auto bound = Option<int>().Bind([&](int v) {
        received = v;
        return Some(std::to_string(v));
    });
    EXPECT_EQ(received, 0);
    // Bind returns the inner Option as it is. An empty input can thus lead to a present result,
    // here the text "0".
    EXPECT_TRUE(bound.IsValueEqual("0"));

    Option<Tarn::Shared::LoggerPtr> noLogger;
    bool gotNull = false;
    noLogger.Map([&](const Tarn::Shared::LoggerPtr& l) {
        gotNull = l == nullptr;
        return 1;
    });
    EXPECT_TRUE(gotNull);
}

TEST(Option, ErrorsOfTheFunctionsReachTheCaller) {
    auto boom = [](int) -> int { throw std::runtime_error("boom"); };
    EXPECT_THROW(Option<int>(1).Match(boom), std::runtime_error);
    EXPECT_THROW(Option<int>(1).Map(boom), std::runtime_error);
    // This Option is empty, yet the exception still appears, because Bind calls the function
    // regardless.
    EXPECT_THROW(Option<int>().Bind([](int) -> Option<int> { throw std::logic_error("x"); }),
                 std::logic_error);
    EXPECT_THROW(Option<int>().Match([](int) {}, [] { throw std::runtime_error("none"); }),
                 std::runtime_error);
}

TEST(Option, IsValueEqualUsesTheGeneralEqualityAndNullOnlyEqualsNull) {
    EXPECT_TRUE(Option<std::string>().IsValueEqual(nullptr));
    EXPECT_FALSE(Option<std::string>("a").IsValueEqual(nullptr));
    // An absent text is null, and null differs from "", although TryGetValue hands out "" for it.
    EXPECT_FALSE(Option<std::string>().IsValueEqual(""));
    EXPECT_TRUE(Option<std::string>("").IsValueEqual(""));
    EXPECT_TRUE(Option<std::string>("a").IsValueEqual("a"));
    EXPECT_FALSE(Option<std::string>("a").IsValueEqual("b"));

    // Value types compare their value, also when it is the default.
    EXPECT_TRUE(Option<int>(0).IsValueEqual(0));
    EXPECT_FALSE(Option<int>(0).IsValueEqual(1));
    // NaN is treated as equal to itself here, which the built-in == would not do.
    EXPECT_TRUE(Option<double>(std::nan("")).IsValueEqual(std::nan("")));
    EXPECT_TRUE(Option<SourceRecord>(SourceRecord{"a", "b"}).IsValueEqual({"a", "b"}));
    EXPECT_FALSE(Option<SourceRecord>(SourceRecord{"a", "b"}).IsValueEqual({"a", std::nullopt}));
    EXPECT_TRUE(Option<std::optional<std::string>>().IsValueEqual(std::nullopt));
    EXPECT_TRUE(
        Option<std::vector<std::string>>(std::vector<std::string>{"x"}).IsValueEqual({"x"}));

    // Pointers compare identity.
    auto other = std::make_shared<Tarn::Services::TarnLogger>();
    Option<Tarn::Shared::LoggerPtr> held(logger);
    EXPECT_TRUE(held.IsValueEqual(logger));
    EXPECT_FALSE(held.IsValueEqual(other));
    EXPECT_FALSE(held.IsValueEqual(nullptr));
    EXPECT_TRUE(Option<Tarn::Shared::LoggerPtr>().IsValueEqual(nullptr));
}

// On failure the output is overwritten with the default of its type. The variables start with
// other content to make that visible, and callers cannot rely on a previous value surviving.
TEST(Option, TryGetValueHandsOutTheValueOrTheDefault) {
    Tarn::Shared::LoggerPtr gotLogger = logger;
    EXPECT_FALSE(Option<Tarn::Shared::LoggerPtr>().TryGetValue(gotLogger));
    EXPECT_EQ(gotLogger, nullptr);

    std::string text = "previous";
    EXPECT_FALSE(Option<std::string>().TryGetValue(text));
    EXPECT_EQ(text, "");
    // The text is "" after this call as after the one before; only the return value separates an
    // empty text from an absent one.
    EXPECT_TRUE(Option<std::string>("").TryGetValue(text));

    int number = 9;
    EXPECT_FALSE(Option<int>(0).TryGetValue(number));
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(Option<int>(4).TryGetValue(number));
    EXPECT_EQ(number, 4);
}

// The JSON form is an object with the single key Value. An absent text is written as null, but an
// empty Option<int> as 0, since its stored value is a real number.
TEST(Option, JsonFormHoldsTheValueUnderValue) {
    using Json = nlohmann::ordered_json;
    EXPECT_EQ(Json(Option<std::string>("a")).dump(), R"({"Value":"a"})");
    EXPECT_EQ(Json(Option<std::string>()).dump(), R"({"Value":null})");
    EXPECT_EQ(Json(Option<int>(0)).dump(), R"({"Value":0})");

    EXPECT_TRUE(Json::parse(R"({"Value":"a"})").get<Option<std::string>>().IsValueEqual("a"));
    // Reading keeps the difference between empty and absent text: "" comes back with a value, null
    // without one.
    EXPECT_TRUE(Json::parse(R"({"Value":""})").get<Option<std::string>>().HasValue());
    EXPECT_FALSE(Json::parse(R"({"Value":null})").get<Option<std::string>>().HasValue());
    EXPECT_EQ(Json::parse(R"({"Value":3})").get<Option<int>>().Or(0), 3);
    // A missing key is an error and is not read as an empty Option.
    EXPECT_THROW(Json::parse(R"({"Other":3})").get<Option<int>>(), nlohmann::json::out_of_range);
}

}  // namespace
