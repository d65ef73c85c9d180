/*
 * EventParametersJson is checked against two references: a literal text per case, and the same
 * parameters written through nlohmann's ordered_json. The literals fix the stored format, and the
 * library comparison shows that the writer agrees with it on number digits, escapes, repeated
 * names and broken UTF-8.
 */
#include "sdk/analytics/EventParametersJson.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Sdk::AnalyticsParameter;
using Sdk::EventParametersJson;
using Parameters = std::vector<AnalyticsParameter>;

// The row text as a JSON object value writes it: the form stored rows have.
std::string ThroughAJsonObject(const Parameters& parameters) {
    // The ordered variant keeps keys in the order they were first inserted; the plain json type
    // would sort them by name and the texts would differ.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& parameter : parameters) {
        // JSON has no non-finite numbers and dump would write null for them, so they are turned
        // into texts first. NaN is tested before the sign because NaN > 0 is false and would
        // otherwise come out as "-Infinity".
        if (const auto* d = std::get_if<double>(&parameter.Value); d && !std::isfinite(*d)) {
            object[parameter.Name] = std::isnan(*d) ? "NaN" : *d > 0 ? "Infinity" : "-Infinity";
            continue;
        }
        // Assigning to a name that is already there overwrites its value in place, which gives the
        // rule for repeated names: first position, last value, even when the kind changes.
        std::visit([&](const auto& v) { object[parameter.Name] = v; }, parameter.Value);
    }
    // The arguments ask for compact output with non-ASCII characters left as they are. The replace
    // handler matters for the invalid UTF-8 case: the default one throws, while this one writes
    // U+FFFD.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TEST(EventParametersJson, WritesEachKindAsAJsonObjectValueWould) {
    using Limits = std::numeric_limits<double>;
    struct Case {
        const char* Name;
        Parameters Given;
        std::string Json;
    };
    // Doubles keep a mark of their kind: 3.0 is written "3.0", not "3", and the sign of -0.0
    // survives. Exponents start at 1e15 and below 1e-4. 0.1f widened to double prints as
    // 0.10000000149011612 because the digits are those of the double. In the last case A goes from
    // 1 to "second" to 3 and still stands before B.
    const Case cases[] = {
        {"none", {}, "{}"},
        {"level end",
         {{"LevelNumber", std::int64_t{12}},
          {"SelectedCar", std::string("Volt Runner")},
          {"DistanceTraveledMeters", 812.5}},
         R"({"LevelNumber":12,"SelectedCar":"Volt Runner","DistanceTraveledMeters":812.5})"},
        {"integer limits",
         {{"Min", std::numeric_limits<std::int64_t>::min()},
          {"Max", std::numeric_limits<std::int64_t>::max()},
          {"Zero", std::int64_t{0}}},
         R"({"Min":-9223372036854775808,"Max":9223372036854775807,"Zero":0})"},
        {"whole and signed-zero doubles",
         {{"A", 3.0}, {"B", 0.0}, {"C", -0.0}, {"D", -2.0}},
         R"({"A":3.0,"B":0.0,"C":-0.0,"D":-2.0})"},
        {"widened float keeps its digits",
         {{"F", static_cast<double>(0.1f)}},
         R"({"F":0.10000000149011612})"},
        {"large and small doubles",
         {{"A", 1e14}, {"B", 1e15}, {"C", 1.5e15}, {"D", 1e-4}, {"E", 1e-5}},
         R"({"A":100000000000000.0,"B":1e+15,"C":1.5e+15,"D":0.0001,"E":1e-05})"},
        {"double limits",
         {{"Max", Limits::max()}, {"Min", Limits::min()}, {"Tiny", Limits::denorm_min()}},
         R"({"Max":1.7976931348623157e+308,"Min":2.2250738585072014e-308,"Tiny":5e-324})"},
        {"non-finite as texts",
         {{"N", Limits::quiet_NaN()}, {"P", Limits::infinity()}, {"M", -Limits::infinity()}},
         R"({"N":"NaN","P":"Infinity","M":"-Infinity"})"},
        {"escaped keys and texts",
         {{"Say \"hi\"", std::string("back\\slash\n\x01")}},
         R"({"Say \"hi\"":"back\\slash\n\u0001"})"},
        {"invalid UTF-8 replaced",
         {{"K\xFF", std::string("\xC3")}},
         "{\"K\xEF\xBF\xBD\":\"\xEF\xBF\xBD\"}"},
        {"a repeated name keeps its place and takes the last value",
         {{"A", std::int64_t{1}},
          {"B", std::string("b")},
          {"A", std::string("second")},
          {"C", 2.5},
          {"A", std::int64_t{3}}},
         R"({"A":3,"B":"b","C":2.5})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventParametersJson(c.Given), c.Json) << c.Name;
        // Both comparisons are needed: this one alone would accept a format change that came in
        // with the library.
        EXPECT_EQ(EventParametersJson(c.Given), ThroughAJsonObject(c.Given)) << c.Name;
    }
}

}  // namespace
