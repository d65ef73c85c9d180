// The plain and typed JSON forms and the guarded operations built on them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "persistence/json/SerializationExtension.h"
#include "persistence/json/TarnSerializationBinder.h"
#include "persistence/models/IModel.h"
#include "persistence/support/SampleRecords.h"
#include "support/RecordingLogger.h"

namespace {

using namespace Tarn::Shared;
using Sample::Machine;
using Sample::OtherPart;
using Sample::Part;
using TestSupport::RecordingLogger;

// Covers a nested record, a list of records with one unset label, a list of integers, a float with
// no exact binary form, and a number too big for 32 bits.
Machine SampleMachine() {
    Machine m;
    m.Name = "M1";
    m.Main = Part("main", 2);
    m.Spares = {Part("a", 1), Part(std::nullopt, 0)};
    m.Numbers = {1, 2};
    m.Ratio = 0.1f;
    m.Big = 5000000000;
    m.Enabled = true;
    return m;
}

// The exact typed text of SampleMachine, down to indentation and member order. In records "$type"
// comes first and "Id" last; lists become an object with "$type" and "$values". A change to the
// sample values has to be made here and in the compact text of the plain test too.
constexpr const char* SampleMachineTyped = R"({
  "$type": "Sample.Outer+Machine, Curbside",
  "Name": "M1",
  "Main": {
    "$type": "Sample.Part, Curbside",
    "Label": "main",
    "Count": 2,
    "Id": "Part"
  },
  "Spares": {
    "$type": "Sample.Part[], Curbside",
    "$values": [
      {
        "$type": "Sample.Part, Curbside",
        "Label": "a",
        "Count": 1,
        "Id": "Part"
      },
      {
        "$type": "Sample.Part, Curbside",
        "Label": null,
        "Count": 0,
        "Id": "Part"
      }
    ]
  },
  "Numbers": {
    "$type": "System.Int32[], mscorlib",
    "$values": [
      1,
      2
    ]
  },
  "Ratio": 0.1,
  "Big": 5000000000,
  "Enabled": true,
  "Id": "Machine"
})";

// ---- Plain form

TEST(PlainJson, ListsAreCompactArraysAndNullIsTheTextNull) {
    EXPECT_EQ(ToJson(std::vector<std::string>{"a", "b"}), R"(["a","b"])");
    EXPECT_EQ(ToJson(std::shared_ptr<Part>()), "null");
    EXPECT_EQ(ToJson(std::optional<std::string>()), "null");
    // An empty list stays an array and does not turn into null.
    EXPECT_EQ(ToJson(std::vector<std::string>{}), "[]");
}

TEST(PlainJson, RecordsHaveNoTypeNamesAndAreCompact) {
    // The three raw strings join into one line without spaces. The unset label is written as null
    // and not left out.
    EXPECT_EQ(
        ToJson(SampleMachine()),
        R"({"Name":"M1","Main":{"Label":"main","Count":2,"Id":"Part"},)"
        R"("Spares":[{"Label":"a","Count":1,"Id":"Part"},{"Label":null,"Count":0,"Id":"Part"}],)"
        R"("Numbers":[1,2],"Ratio":0.1,"Big":5000000000,"Enabled":true,"Id":"Machine"})");
}

TEST(PlainJson, ReadsBackWhatItWrites) {
    const Machine m = SampleMachine();
    EXPECT_EQ(FromJson<Machine>(ToJson(m)), m);
    // Spaces between elements are skipped, while the empty text counts as an element.
    EXPECT_EQ(FromJson<std::vector<std::string>>(R"(["x","",  "z"])"),
              (std::vector<std::string>{"x", "", "z"}));
    // The target is an optional, so null reads as no list and not as an empty one.
    EXPECT_EQ(FromJson<std::optional<std::vector<std::string>>>("null"), std::nullopt);
}

// ---- Typed form

TEST(TypedJson, WritesTypeFirstIndentedWithWrappedArrays) {
    EXPECT_EQ(ToJsonWithType(SampleMachine()), SampleMachineTyped);
}

TEST(TypedJson, ReadsBackWhatItWrites) {
    const Machine m = SampleMachine();
    EXPECT_EQ(FromJsonWithType<Machine>(ToJsonWithType(m)), m);
    // Reading the fixed text as well catches a mistake that the writer and reader share, which the
    // round trip above would let through.
    EXPECT_EQ(FromJsonWithType<Machine>(SampleMachineTyped), m);
}

TEST(TypedJson, ReadingIgnoresUnknownMembersAndTheIdAndKeepsDefaultsForMissingFields) {
    // The unknown member holds nested content that has to be skipped as a whole. The foreign "Id"
    // has no effect, since the record supplies its own.
    const Part part = FromJsonWithType<Part>(
        R"({"$type":"Sample.Part, Curbside","Id":"Other","Extra":{"deep":[1,2]},"Label":"x"})");
    EXPECT_EQ(part.Label, "x");
    EXPECT_EQ(part.Count, 0);
    EXPECT_EQ(part.Id(), "Part");
}

TEST(TypedJson, NestedValuesWithoutTypeNamesTakeTheDeclaredType) {
    // Even the outer object has no "$type" here: the call's type decides for it, and the field
    // types decide for what lies inside. The lists are bare arrays without the "$values" wrapper.
    const Machine m = FromJsonWithType<Machine>(
        R"({"Main":{"Label":"m","Count":3},"Spares":[{"Label":"s"}],"Numbers":[4]})");
    EXPECT_EQ(m.Main, Part("m", 3));
    ASSERT_EQ(m.Spares.size(), 1u);
    EXPECT_EQ(m.Spares[0].Label, "s");
    EXPECT_EQ(m.Numbers, std::vector<std::int32_t>{4});
}

TEST(TypedJson, NullListsReadAsEmptyListsInBothForms) {
    // The lists of this machine were never filled, so equality with it shows that null became an
    // empty list.
    Machine expected;
    expected.Name = "M";
    const std::string typed =
        R"({"$type":"Sample.Outer+Machine, Curbside","Name":"M","Spares":null,"Numbers":null})";
    EXPECT_EQ(FromJsonWithType<Machine>(typed), expected);
    EXPECT_EQ(FromJson<Machine>(R"({"Name":"M","Spares":null,"Numbers":null})"), expected);
    // A null element is still not a record.
    EXPECT_THROW(FromJsonWithType<Machine>(R"({"Spares":[null]})"), JsonSerializationException);
}

TEST(TypedJson, TypeNamesMayCarryVersionDetailsAndEitherCoreModuleName) {
    // The version and culture parts after the module do not stop the match. The array names
    // System.Private.CoreLib where the writer puts mscorlib, and the reader takes both.
    const Machine m = FromJsonWithType<Machine>(R"({
        "$type": "Sample.Outer+Machine, Curbside, Version=1.0.0.0, Culture=neutral",
        "Numbers": {"$type": "System.Int32[], System.Private.CoreLib", "$values": [7]}})");
    EXPECT_EQ(m.Numbers, std::vector<std::int32_t>{7});
}

TEST(TypedJson, FloatsKeepTheirShortestFormAndNonFiniteValuesSurvive) {
    Machine m;
    // The comparison is exact, so the text must carry enough digits to give back the same float.
    // JSON has no number form for the infinities, so those must survive in some other form.
    for (float value :
         {0.1f, 1.0f, -3.25e-12f, std::numeric_limits<float>::max(),
          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        m.Ratio = value;
        EXPECT_EQ(FromJsonWithType<Machine>(ToJsonWithType(m)).Ratio, value);
    }
    // NaN is not equal to itself, so it cannot go through the comparison in the loop.
    m.Ratio = std::nanf("");
    EXPECT_TRUE(std::isnan(FromJsonWithType<Machine>(ToJsonWithType(m)).Ratio));
    m.Ratio = 0.1f;
    // Widened to double, 0.1f would print as 0.10000000149011612; the shortest text that still
    // gives the same float is 0.1. The comma in the pattern makes sure that no further digits
    // follow.
    EXPECT_NE(ToJson(m).find(R"("Ratio":0.1,)"), std::string::npos);
}

TEST(TypedJson, TextsAreEscapedAndUnicodeIsKept) {
    // The last two characters take three and four bytes in UTF-8.
    Part part("quote\" backslash\\ tab\t nl\n \xe2\x82\xac \xf0\x9f\x9a\x97", 1);
    const std::string json = ToJsonWithType(part);
    // In a raw string the backslashes stand for themselves, so this looks for the escaped form.
    // The pattern stops before the non-ASCII characters; the round trip below covers those.
    EXPECT_NE(json.find(R"("quote\" backslash\\ tab\t nl\n )"), std::string::npos) << json;
    EXPECT_EQ(FromJsonWithType<Part>(json), part);
}

TEST(TypedJson, InvalidUtf8IsASerializerError) {
    // The byte 0xff cannot occur in UTF-8, and 0xc3 starts a two-byte character that the end of
    // the text cuts short. Both the typed and the plain form refuse such text.
    EXPECT_THROW(ToJsonWithType(Part("bad \xff byte", 0)), JsonSerializationException);
    EXPECT_THROW(ToJson(Part("bad \xc3", 0)), JsonSerializationException);
}

// Name becomes part of the test's name, so it must be unique and hold just letters, digits and
// underscores.
struct ReaderErrorCase {
    std::string Name;
    std::string Json;
};

class TypedReaderErrors : public ::testing::TestWithParam<ReaderErrorCase> {};

// The text is read as a Machine in each case, so an input belongs in the list if it is wrong for
// that type.
TEST_P(TypedReaderErrors, RaiseJsonSerializationException) {
    EXPECT_THROW(FromJsonWithType<Machine>(GetParam().Json), JsonSerializationException);
}

// Values are not converted between kinds: "3" is no integer, "true" is no boolean, and 1.5 is not
// cut to 1. The integer cases lie one step outside the 32-bit range, at 2147483648 and
// -2147483649. ArrayTypeMismatch has an empty list, so it is the type name that fails there and
// not an element.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedReaderErrors,
    ::testing::Values(
        ReaderErrorCase{"Malformed", R"({"Name": )"}, ReaderErrorCase{"Empty", ""},
        ReaderErrorCase{"TrailingText", R"({} x)"}, ReaderErrorCase{"NotAnObject", R"([1,2])"},
        ReaderErrorCase{"Null", "null"},
        ReaderErrorCase{"OtherRecordType", R"({"$type":"Sample.Part, Curbside"})"},
        ReaderErrorCase{"OtherModule", R"({"$type":"Sample.Outer+Machine, Elsewhere"})"},
        ReaderErrorCase{"TypeNameWithoutModule", R"({"$type":"Sample.Outer+Machine"})"},
        ReaderErrorCase{"TypeNameNotText", R"({"$type":5})"},
        ReaderErrorCase{"NestedTypeMismatch", R"({"Main":{"$type":"Sample.OtherPart, Curbside"}})"},
        ReaderErrorCase{"ArrayTypeMismatch",
                        R"({"Spares":{"$type":"System.Int32[], mscorlib","$values":[]}})"},
        ReaderErrorCase{"ArrayWithoutValues", R"({"Spares":{"$type":"Sample.Part[], Curbside"}})"},
        ReaderErrorCase{"TextForInteger", R"({"Main":{"Count":"3"}})"},
        ReaderErrorCase{"FractionForInteger", R"({"Main":{"Count":1.5}})"},
        ReaderErrorCase{"IntegerTooBig", R"({"Main":{"Count":2147483648}})"},
        ReaderErrorCase{"IntegerTooSmall", R"({"Main":{"Count":-2147483649}})"},
        ReaderErrorCase{"NumberForText", R"({"Name":5})"},
        ReaderErrorCase{"NullRecord", R"({"Main":null})"},
        ReaderErrorCase{"TextForBoolean", R"({"Enabled":"true"})"},
        ReaderErrorCase{"ObjectForFloat", R"({"Ratio":{}})"},
        ReaderErrorCase{"ArrayElementOfWrongKind", R"({"Numbers":[1,"2"]})"}),
    [](const auto& info) { return info.param.Name; });

TEST(TypedJson, ReaderErrorsSayWhere) {
    try {
        // The first spare is good and the second has a number as its label, so the path in the
        // message has to carry index 1, counted from zero.
        FromJsonWithType<Machine>(R"({"Spares":[{"Label":"ok"},{"Label":7}]})");
        FAIL() << "no error";
    } catch (const JsonSerializationException& e) {
        EXPECT_NE(std::string(e.what()).find("Spares[1].Label"), std::string::npos) << e.what();
    }
}

TEST(TypedJson, DeeplyNestedInputIsAReaderErrorNotACrash) {
    const std::size_t depth = 20000;  // far past any recursion limit a stack would allow
    // The brackets balance, with 20000 opened and 20000 closed, so the text is well-formed JSON.
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_THROW(FromJsonWithType<Machine>(nested), JsonSerializationException);
    EXPECT_THROW(FromJson<std::vector<std::string>>(nested), JsonSerializationException);
    // Part has no such member, so the same nesting is passed over without an error. Skipping it
    // must not use a stack frame for every level.
    const std::string inUnknownMember = R"({"Extra":)" + nested + "}";
    EXPECT_EQ(FromJsonWithType<Part>(inUnknownMember), Part());
}

TEST(TypedJson, BoundaryIntegersAreRead) {
    // The two ends of the 32-bit range, the last values accepted before IntegerTooSmall and
    // IntegerTooBig apply.
    const Part low = FromJsonWithType<Part>(R"({"Count":-2147483648})");
    const Part high = FromJsonWithType<Part>(R"({"Count":2147483647})");
    EXPECT_EQ(low.Count, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(high.Count, std::numeric_limits<std::int32_t>::max());
}

// ---- Reading by "$type"

TEST(TypedJsonByName, TheTypeNameChoosesTheRecord) {
    // No type is given in this call, so the name in the text alone decides which record is made.
    const TypedObject object = FromJsonWithType(ToJsonWithType(SampleMachine()));
    ASSERT_FALSE(object.IsNull());
    EXPECT_EQ(object.TypeName(), "Sample.Outer+Machine, Curbside");
    ASSERT_NE(object.As<Machine>(), nullptr);
    EXPECT_EQ(*object.As<Machine>(), SampleMachine());
    // As returns a null pointer for a type that does not match, so a caller has to check it before
    // use.
    EXPECT_EQ(object.As<Part>(), nullptr);
}

TEST(TypedJsonByName, ArraysOfRegisteredRecordsAreKnownToo) {
    const std::vector<Part> parts = {Part("a", 1)};
    // The outer "$type" is that of an array: the record's name followed by [], as for Spares in
    // the sample text.
    const TypedObject object = FromJsonWithType(ToJsonWithType(parts));
    ASSERT_NE(object.As<std::vector<Part>>(), nullptr);
    EXPECT_EQ(*object.As<std::vector<Part>>(), parts);
}

TEST(TypedJsonByName, NullAndUnnamedTexts) {
    EXPECT_TRUE(FromJsonWithType("null").IsNull());
    // There is no declared type to fall back on here, so a missing name is an error, unlike in the
    // nested values above. An unknown name fails in the same way.
    EXPECT_THROW(FromJsonWithType(R"({"Label":"x"})"), JsonSerializationException);
    EXPECT_THROW(FromJsonWithType(R"({"$type":"Nowhere.Type, Curbside"})"),
                 JsonSerializationException);
    EXPECT_THROW(FromJsonWithType("[1]"), JsonSerializationException);
    EXPECT_THROW(FromJsonWithType("{"), JsonSerializationException);
}

TEST(TypedJsonCast, ToAnInterfaceGivesThePointerOrNull) {
    // An interface target yields a pointer, and the object behind it is still a complete Part, as
    // the dynamic cast below shows.
    const auto model = FromJsonWithTypeCastTo<IModel>(ToJsonWithType(Part("p", 1)));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Id(), "Part");
    ASSERT_NE(std::dynamic_pointer_cast<Part>(model), nullptr);
    EXPECT_EQ(*std::dynamic_pointer_cast<Part>(model), Part("p", 1));
    // For an interface, null is a valid answer; for a record returned by value it is an invalid
    // cast, as the next test checks.
    EXPECT_EQ(FromJsonWithTypeCastTo<IModel>("null"), nullptr);
}

TEST(TypedJsonCast, ObjectsOfAnotherTypeAreAnInvalidCast) {
    // The text is sound and its type is known, so reading succeeds and the cast is what fails.
    // FromJsonWithType<Part> refuses the same kind of text earlier, with a
    // JsonSerializationException.
    const std::string otherText = ToJsonWithType(OtherPart{});
    EXPECT_THROW(FromJsonWithTypeCastTo<Part>(otherText), InvalidCastException);
    // A registered record that is not a model.
    EXPECT_THROW(FromJsonWithTypeCastTo<IModel>(ToJsonWithType(Sample::PlainPoint{1, 2})),
                 InvalidCastException);
    EXPECT_THROW(FromJsonWithTypeCastTo<Part>("null"), InvalidCastException);
    EXPECT_EQ(FromJsonWithTypeCastTo<Part>(ToJsonWithType(Part("x", 2))), Part("x", 2));
}

TEST(TypedJsonCast, FromJsonWithTypeOfADifferentRecordFails) {
    EXPECT_THROW(FromJsonWithType<Part>(ToJsonWithType(OtherPart{})), JsonSerializationException);
}

// ---- Binder

TEST(TarnSerializationBinderTest, NamesModules) {
    const TarnSerializationBinder binder;
    // Type holds the type's name, the module that defines it and the module it was forwarded from,
    // which is empty if there is none.
    struct Case {
        JsonTypeIdentity Type;
        std::string Expected;
    };
    // A forwarding module replaces the defining one, and a module that begins with
    // System.Private.CoreLib is then written as mscorlib. The fifth case goes through both steps:
    // Old gives way to System.Private.CoreLib, which becomes mscorlib. The sixth stays as it is
    // because the match is not at the start.
    const Case cases[] = {
        {{"Sample.Part", "Curbside", ""}, "Sample.Part, Curbside"},
        {{"Sample.Moved", "Curbside", "Sample.Legacy"}, "Sample.Moved, Sample.Legacy"},
        {{"System.Int32", "System.Private.CoreLib", ""}, "System.Int32, mscorlib"},
        {{"System.Int32", "System.Private.CoreLib.Extra", ""}, "System.Int32, mscorlib"},
        {{"X.Y", "Old", "System.Private.CoreLib"}, "X.Y, mscorlib"},
        {{"X.Y", "Other.System.Private.CoreLib", ""}, "X.Y, Other.System.Private.CoreLib"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(binder.TypeNameText(c.Type), c.Expected);
    }
    // The default binder writes the defining module as it is.
    EXPECT_EQ(
        DefaultSerializationBinder().TypeNameText({"System.Int32", "System.Private.CoreLib", ""}),
        "System.Int32, System.Private.CoreLib");
}

TEST(TarnSerializationBinderTest, ForwardedTypesAreWrittenUnderTheOldModuleAndReadUnderEither) {
    const std::string json = ToJsonWithType(Sample::Moved{});
    EXPECT_NE(json.find(R"("$type": "Sample.Moved, Sample.Legacy")"), std::string::npos) << json;
    EXPECT_NO_THROW(FromJsonWithType<Sample::Moved>(R"({"$type":"Sample.Moved, Curbside"})"));
    // The writer puts down the old module, so the reader must accept it, or a written text could
    // not be read back.
    EXPECT_NO_THROW(FromJsonWithType<Sample::Moved>(json));
}

// ---- Guarded operations

TEST(ToJsonOrDefaultTest, GivesTheTextOrNullAfterOneErrorLine) {
    RecordingLogger logger;
    // On success the result is the plain form, without type names, and nothing is logged.
    EXPECT_EQ(ToJsonOrDefault(Part("p", 1), logger), R"({"Label":"p","Count":1,"Id":"Part"})");
    EXPECT_TRUE(logger.Lines.empty());

    EXPECT_EQ(ToJsonOrDefault(std::string("bad \xff"), logger), std::nullopt);
    ASSERT_EQ(logger.Lines.size(), 1u);
    EXPECT_EQ(logger.Lines[0].Level, LoggingLevel::Error);
    EXPECT_EQ(logger.Lines[0].Caller, "ToJsonOrDefault");
    const std::string& message = logger.Lines[0].Message;
    // With a start position of 0, rfind can match at the beginning and nowhere else, so this tests
    // a prefix. The invalid byte goes into the log line unchanged.
    EXPECT_EQ(message.rfind("Unable to serialize object \"bad \xff\" to json. Exception: ", 0), 0u)
        << message;
    // The error's full text form: its type and its message.
    EXPECT_NE(message.find("JsonSerializationException: "), std::string::npos) << message;
    EXPECT_NE(message.find("UTF-8"), std::string::npos) << message;
}

TEST(ToJsonOrDefaultTest, QuotesARecordByItsTypeName) {
    RecordingLogger logger;
    EXPECT_EQ(ToJsonOrDefault(Part("bad \xff", 1), logger), std::nullopt);
    ASSERT_EQ(logger.Lines.size(), 1u);
    // A record is quoted by its type name without the module, so the log line does not show which
    // value failed.
    EXPECT_EQ(logger.Lines[0].Message.rfind("Unable to serialize object \"Sample.Part\"", 0), 0u);
}

TEST(FromJsonOrDefaultTest, GivesTheDefaultAfterOneErrorLineWithTheMessageOnly) {
    RecordingLogger logger;
    // The default for int is 0, which the caller cannot tell from a text that really holds 0; the
    // log line is what shows the failure.
    EXPECT_EQ(FromJsonOrDefault<int>("abc", logger), 0);
    ASSERT_EQ(logger.Lines.size(), 1u);
    const auto& line = logger.Lines[0];
    EXPECT_EQ(line.Level, LoggingLevel::Error);
    EXPECT_EQ(line.Caller, "FromJsonOrDefault");
    const std::string prefix = "Unable to deserialize object \"abc\" from json. Exception: ";
    ASSERT_EQ(line.Message.rfind(prefix, 0), 0u) << line.Message;
    // The message alone, without the error's type name.
    EXPECT_EQ(line.Message.find("JsonSerializationException"), std::string::npos);
    // Something has to follow the prefix, or an empty error text would pass.
    EXPECT_GT(line.Message.size(), prefix.size());

    EXPECT_EQ(FromJsonOrDefault<int>("42", logger), 42);
    EXPECT_EQ(FromJsonOrDefault<Part>(R"({"Count":"x"})", logger), Part());
    // One line comes from "abc" and one from the bad Count; the successful read of 42 adds none.
    EXPECT_EQ(logger.Lines.size(), 2u);
}

TEST(JsonEqualsTest, ComparesTypedTexts) {
    // Label and Count are the same as in the Part below, so the comparison has to take the type
    // into account.
    OtherPart other;
    other.Label = "a";
    other.Count = 1;
    EXPECT_FALSE(JsonEquals(Part("a", 1), other));
    EXPECT_TRUE(JsonEquals(Part("a", 1), Part("a", 1)));
    EXPECT_FALSE(JsonEquals(Part("a", 1), Part("a", 2)));
    EXPECT_FALSE(JsonEquals(Part(std::nullopt, 1), Part("", 1)));  // unset is not empty
}

TEST(TrySelectTest, DropsFailuresAndNullResultsAndLogsOnlyWithALogger) {
    const std::vector<int> input = {1, 2, 3};
    // Element 1 gives a text, 2 throws and 3 gives null, so one result out of three is kept.
    auto selector = [](int i) -> std::shared_ptr<std::string> {
        if (i == 2) {
            throw std::runtime_error("boom");
        }
        return i == 3 ? nullptr : std::make_shared<std::string>("one");
    };
    for (bool withLogger : {true, false}) {
        RecordingLogger logger;
        auto results = TrySelect(input, selector,
                                 withLogger ? Some<ITarnLogger*>(&logger) : None<ITarnLogger*>())
                           .ToVector();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(*results[0], "one");
        if (withLogger) {
            // The null result of element 3 is dropped without a line of its own.
            ASSERT_EQ(logger.Lines.size(), 1u);
            EXPECT_EQ(logger.Lines[0].Level, LoggingLevel::Error);
            EXPECT_EQ(logger.Lines[0].Caller, "TrySelect");
            // The message quotes the element's value, 2; its index in the list would be 1.
            EXPECT_EQ(logger.Lines[0].Message.rfind("Failed to select element 2, Exception: ", 0),
                      0u);
            EXPECT_NE(logger.Lines[0].Message.find("boom"), std::string::npos);
        } else {
            EXPECT_TRUE(logger.Lines.empty());
        }
    }
}

TEST(TrySelectTest, IsLazyAndDropsDefaultResults) {
    int calls = 0;
    // Zero is the default int, so it is dropped just as a null pointer is. The results are 0, 10,
    // 0 and 14, of which 10 and 14 are kept.
    auto sequence = TrySelect(std::vector<int>{0, 5, 0, 7}, [&](int i) {
        ++calls;
        return i * 2;
    });
    EXPECT_EQ(calls, 0);
    auto it = sequence.begin();
    EXPECT_EQ(*it, 10);
    EXPECT_EQ(calls, 2);  // stopped at the first kept result
    ++it;
    EXPECT_EQ(*it, 14);
    ++it;
    EXPECT_TRUE(it == sequence.end());
    // Four elements and four calls: reading *it does not run the selector again.
    EXPECT_EQ(calls, 4);
}

TEST(TryToJsonOrToStringWithCharacterLimitTest, CutsLongTextsWithAMarker) {
    const std::string tenChars = ToJson(std::string("abcdefgh"));  // "abcdefgh" with quotes
    ASSERT_EQ(tenChars.size(), 10u);
    // The opening quote counts towards the limit, so five characters are the quote and abcd. The
    // marker of three dots and a line break comes on top of the limit.
    EXPECT_EQ(TryToJsonOrToStringWithCharacterLimit(std::string("abcdefgh"), 5), "\"abcd...\n");
    // A text exactly as long as the limit is left whole and gets no marker.
    EXPECT_EQ(TryToJsonOrToStringWithCharacterLimit(std::string("abcdefgh"), 10), tenChars);
    EXPECT_EQ(TryToJsonOrToStringWithCharacterLimit(std::string("abcdefgh"), 0), "...\n");

    // Without an argument the limit is 1000. This text just fits; the next one has 1001 characters
    // and is cut to 1000, plus the four of the marker.
    const std::string long1000(998, 'x');  // 1000 characters with the quotes
    EXPECT_EQ(TryToJsonOrToStringWithCharacterLimit(long1000), "\"" + long1000 + "\"");
    const std::string long1001(999, 'x');
    EXPECT_EQ(TryToJsonOrToStringWithCharacterLimit(long1001).size(), 1000u + 4u);
    // Zero is a valid limit, as shown above, but a negative one is refused.
    EXPECT_THROW(TryToJsonOrToStringWithCharacterLimit(1, -1), ArgumentOutOfRangeException);
}

TEST(TryToJsonOrToStringWithCharacterLimitTest, CountsUtf16UnitsAndFallsBackToTheTextForm) {
    // Each car emoji is two UTF-16 units; the cut never splits one.
    const std::string cars = "\xf0\x9f\x9a\x97\xf0\x9f\x9a\x97";
    // The limit of 3 covers the quote and the two units of one emoji. Counting bytes would stop
    // inside the first emoji, and counting characters would keep both.
    EXPECT_EQ(TryToJsonOrToStringWithCharacterLimit(cars, 3), "\"\xf0\x9f\x9a\x97...\n");
    // JSON cannot hold invalid UTF-8, so the text form is used.
    EXPECT_EQ(TryToJsonOrToStringWithCharacterLimit(std::string("ab\xff"), 10), "ab\xff");
}

}  // namespace
