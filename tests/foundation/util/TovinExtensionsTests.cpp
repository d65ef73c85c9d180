/*
 * Checks a set of small helpers for rounding, time conversion, null and default tests, indexed
 * enumeration and text splitting. Most tests are tables of named cases. Those on time first
 * install a clock through ScopedClock, since local times are converted with the current clock's
 * offset. Those on lazy sequences check when work and errors happen, whether a sequence can be
 * walked again, and what it owns or merely refers to.
 */
#include "foundation/util/TovinExtensions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/errors/Exceptions.h"
#include "foundation/time/Clock.h"

namespace {

namespace Tovin = Tarn::Shared::TovinExtensions;
using Tarn::Shared::DateTime;
using Tarn::Shared::DateTimeKind;

// The lazy sequences work with the standard algorithms.
static_assert(std::forward_iterator<Tarn::Shared::TextChunks::Iterator>);
// Forward iterators promise that a range can be walked more than once, which the tests below rely
// on.
static_assert(std::forward_iterator<Tarn::Shared::WithIndexView<std::vector<int>&>::Iterator>);

// Copies each piece into a vector, so the result stays valid and can be compared as a whole.
template <class Range>
std::vector<std::string> Collect(const Range& range) {
    std::vector<std::string> out;
    for (const auto& piece : range) {
        out.push_back(piece);
    }
    return out;
}

TEST(Round, HalfwayGoesToTheEvenNeighbour) {
    struct Case {
        double Value;
        std::int32_t Expected;
    };
    // Ties go to the even side, so 0.5 gives 0 and 1.5 gives 2. The value just below one half
    // guards against adding 0.5 and rounding down, since that sum rounds to 1.0 in a double.
    // Values beyond the 32-bit range are clamped to its ends, and NaN gives 0.
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4, 2},
        {2.6, 3},
        {-2.6, -3},
        {0.0, 0},
        {-0.0, 0},
        {0.49999999999999994, 0},
        {1e9, 1000000000},
        {2147483647.0, 2147483647},
        {-2147483648.0, -2147483647 - 1},
        {1e300, std::numeric_limits<std::int32_t>::max()},
        {-1e300, std::numeric_limits<std::int32_t>::min()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tovin::Round(c.Value), c.Expected) << c.Value;
    }
}

TEST(ToRoundedString, NoDecimalsHalfAwayFromZero) {
    struct Case {
        double Value;
        const char* Expected;
    };
    // Unlike Round, ties move away from zero here: 2.5 gives 3, not 2. A negative value that
    // rounds to zero loses its sign, and 1e20 is beyond a 64-bit integer, so the digits cannot
    // come from a cast to one.
    const Case cases[] = {
        {0.0, "0"},
        {2.4, "2"},
        {2.5, "3"},
        {-2.5, "-3"},
        {-0.4, "0"},
        {12345678.9, "12345679"},
        {1e20, "100000000000000000000"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tovin::ToRoundedString(c.Value), c.Expected) << c.Value;
    }
}

TEST(ToEpochMilliseconds, UtcIsTakenAsItIsAndLocalTimesAreConvertedFirst) {
    auto clock = std::make_shared<Tarn::Shared::ManualClock>(DateTime::Utc(2026, 1, 1),
                                                             std::chrono::minutes(150));
    Tarn::Shared::ScopedClock scope(clock);
    struct Case {
        const char* Name;
        DateTime Time;
        std::int64_t Expected;
    };
    // The expected values count whole milliseconds and round down, not toward zero: 1999
    // microseconds give 1, and -1 microsecond gives -1. An unmarked time uses the same offset as a
    // local one.
    const Case cases[] = {
        {"epoch plus 250 ms", DateTime::Utc(1970, 1, 1, 0, 0, 0, 250), 250},
        {"epoch", DateTime::Utc(1970, 1, 1), 0},
        {"2026 UTC", DateTime::Utc(2026, 3, 7, 9, 5, 58, 1), 1772874358001},
        // 11:35:58 at UTC+2:30 is 09:05:58 UTC.
        {"2026 local", DateTime::Local(2026, 3, 7, 11, 35, 58, 1), 1772874358001},
        {"unmarked is local",
         DateTime{DateTime::Local(2026, 3, 7, 11, 35, 58, 1).Ticks, DateTimeKind::Unspecified},
         1772874358001},
        {"whole milliseconds only", DateTime{std::chrono::microseconds(1999), DateTimeKind::Utc},
         1},
        {"before 1970 rounds down", DateTime{std::chrono::microseconds(-1), DateTimeKind::Utc}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tovin::ToEpochMilliseconds(c.Time), c.Expected) << c.Name;
    }
    // The manual clock does not move between the two readings, so they describe the same instant
    // and must match exactly. A running clock could tick in between.
    EXPECT_EQ(Tovin::ToEpochMilliseconds(Tarn::Shared::Clock::Now()),
              Tovin::ToEpochMilliseconds(Tarn::Shared::Clock::UtcNow()));
}

// Sets the process's time zone for the life of the object and restores the
// one it had (or none) afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The old value is copied into a string because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv("TZ"))
            _previous = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // A variable that was absent is removed again, since an empty TZ is not the same as none. The
    // tzset call makes the C library take up the restored zone.
    ~ScopedTimeZone() {
        if (_previous)
            ::setenv("TZ", _previous->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // A copy would restore the zone a second time, possibly after another object had changed it.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> _previous;
};

TEST(ToEpochMilliseconds, LocalTimesNearBothDaylightSavingChangesFollowTheZoneRules) {
    // Central European rules written out, so no zone database is needed: UTC+1,
    // UTC+2 from 02:00 on the last Sunday of March to 03:00 on the last Sunday
    // of October (2026-03-29 and 2026-10-25).
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // The system clock is needed because its offset follows the process's zone and varies with the
    // date, whereas a manual clock is given one fixed offset.
    Tarn::Shared::ScopedClock system(std::make_shared<Tarn::Shared::SystemClock>());
    struct Case {
        const char* Name;
        DateTime Local;
        DateTime Utc;
    };
    // In spring 02:30 does not exist; read at UTC+1 it is 01:30 UTC, the same instant as 03:30
    // summer time. In autumn 02:30 happens twice, at 00:30 and 01:30 UTC, and the later one is
    // expected.
    const Case cases[] = {
        {"hour before spring change", DateTime::Local(2026, 3, 29, 1, 30),
         DateTime::Utc(2026, 3, 29, 0, 30)},
        {"skipped hour takes the offset before", DateTime::Local(2026, 3, 29, 2, 30),
         DateTime::Utc(2026, 3, 29, 1, 30)},
        {"hour after spring change", DateTime::Local(2026, 3, 29, 3, 30),
         DateTime::Utc(2026, 3, 29, 1, 30)},
        {"hour before autumn change", DateTime::Local(2026, 10, 25, 1, 30),
         DateTime::Utc(2026, 10, 24, 23, 30)},
        {"repeated hour is standard time", DateTime::Local(2026, 10, 25, 2, 30),
         DateTime::Utc(2026, 10, 25, 1, 30)},
        {"hour after autumn change", DateTime::Local(2026, 10, 25, 3, 30),
         DateTime::Utc(2026, 10, 25, 2, 30)},
        {"winter", DateTime::Local(2026, 1, 15, 12, 0, 0, 250),
         DateTime::Utc(2026, 1, 15, 11, 0, 0, 250)},
        {"summer", DateTime::Local(2026, 7, 15, 12, 0), DateTime::Utc(2026, 7, 15, 10, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tovin::ToEpochMilliseconds(c.Local), Tovin::ToEpochMilliseconds(c.Utc)) << c.Name;
    }
}

TEST(TovinExtensions, TimeSpanAndTextTests) {
    EXPECT_EQ(Tovin::ToTimeSpanMilliseconds(1500), std::chrono::milliseconds(1500));
    EXPECT_EQ(Tovin::ToTimeSpanMilliseconds(-2), std::chrono::milliseconds(-2));

    EXPECT_TRUE(Tovin::IsNullOrEmpty(""));
    // The cast gives the null a character pointer type, so this exercises a null C string and not
    // a bare nullptr.
    EXPECT_TRUE(Tovin::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(Tovin::IsNullOrEmpty(std::string()));
    EXPECT_TRUE(Tovin::IsNullOrEmpty(std::optional<std::string>()));
    EXPECT_TRUE(Tovin::IsNullOrEmpty(std::optional<std::string>("")));
    EXPECT_FALSE(Tovin::IsNullOrEmpty(" "));
    EXPECT_FALSE(Tovin::IsNullOrEmpty(std::string("a")));
    EXPECT_FALSE(Tovin::IsNullOrEmpty(std::optional<std::string>("a")));
}

// A plain value type whose member-wise equality lets a record be compared with a default one. An
// absent B and an empty B are different values.
struct Record {
    int A = 0;
    std::optional<std::string> B;
    bool operator==(const Record&) const = default;
};

TEST(IsNullOrDefault, NullZeroFalseAndDefaultRecordsButNotEmptyTexts) {
    std::shared_ptr<int> nullShared;
    EXPECT_TRUE(Tovin::IsNullOrDefault(nullShared));
    EXPECT_TRUE(Tovin::IsNullOrDefault(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(Tovin::IsNullOrDefault(std::optional<std::string>()));
    EXPECT_TRUE(Tovin::IsNullOrDefault(0));
    EXPECT_TRUE(Tovin::IsNullOrDefault(0.0));
    EXPECT_TRUE(Tovin::IsNullOrDefault(false));
    EXPECT_TRUE(Tovin::IsNullOrDefault(Record{}));
    EXPECT_TRUE(Tovin::IsDefault(0));
    EXPECT_TRUE(Tovin::IsDefault(Record{}));

    // Empty is not the same as default here: a text, vector or optional that exists but holds
    // nothing does not count, unlike in IsNullOrEmpty.
    EXPECT_FALSE(Tovin::IsNullOrDefault(std::string()));
    EXPECT_FALSE(Tovin::IsNullOrDefault(""));
    EXPECT_FALSE(Tovin::IsNullOrDefault(std::optional<std::string>("")));
    EXPECT_FALSE(Tovin::IsNullOrDefault(std::vector<int>()));
    // The pointer itself is tested, not the zero it points to.
    EXPECT_FALSE(Tovin::IsNullOrDefault(std::make_shared<int>(0)));
    EXPECT_FALSE(Tovin::IsNullOrDefault(-1));
    EXPECT_FALSE(Tovin::IsNullOrDefault(true));
    EXPECT_FALSE(Tovin::IsNullOrDefault(Record{0, ""}));
    EXPECT_FALSE(Tovin::IsDefault(Record{1, {}}));
}

TEST(WithIndex, PairsEachItemWithItsPositionAndCanRunTwice) {
    std::vector<std::string> items{"first", "second", "third"};
    auto indexed = Tovin::WithIndex(items);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::pair<std::string, int>> seen;
        for (auto [item, index] : indexed) {
            seen.emplace_back(item, index);
        }
        EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                            {"first", 0}, {"second", 1}, {"third", 2}}));
    }
}

TEST(WithIndex, IsLazyAndReferencesTheSequence) {
    std::list<int> items{5};
    // Given a named list, the view refers to it and copies nothing, so the list must outlive the
    // view.
    auto indexed = Tovin::WithIndex(items);
    items.push_back(6);  // added after the call, seen when enumerated
    std::vector<int> indexes;
    for (const auto& entry : indexed) {
        // The entry is const, but its Item refers to the list's element, so writing through it
        // turns 5 and 6 into 15 and 16.
        entry.Item += 10;  // the items themselves, not copies
        indexes.push_back(entry.Index);
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 1}));
    EXPECT_EQ(items, (std::list<int>{15, 16}));

    int count = 0;
    for ([[maybe_unused]] auto entry : Tovin::WithIndex(std::vector<int>{})) {
        ++count;
    }
    EXPECT_EQ(count, 0);
}

TEST(WithIndex, KeepsATemporarySequence) {
    std::vector<std::string> seen;
    // The split sequence is a temporary that dies before the loop body runs unless the view takes
    // it over, so WithIndex has to keep it and not a reference to it.
    for (auto [piece, index] : Tovin::WithIndex(Tovin::SplitByLength("abcde", 2))) {
        seen.push_back(std::to_string(index) + piece);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0ab", "1cd", "2e"}));
}

// One named split: the text, the piece size in UTF-16 units and the pieces expected. The name also
// becomes part of the test's name.
struct ChunkCase {
    const char* Name;
    std::string Text;
    int Size;
    std::vector<std::string> Pieces;
};

// These must stay above the table: objects in one source file are initialised in order, and the
// table copies them.
const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
const std::string eAcute = "\xC3\xA9";         // U+00E9, one unit

// Sizes count UTF-16 units while the text is UTF-8. With size 3, "ab" takes two units and the
// emoji needs two more, so the piece closes early and the emoji starts the next one with "c". A
// pair larger than the size still forms its own piece, otherwise splitting could not advance. The
// literal is broken before "b" because that letter would be read as another hex digit.
const ChunkCase chunkCases[] = {
    {"empty", "", 100, {}},
    {"250 by 100",
     std::string(250, 'a'),
     100,
     {std::string(100, 'a'), std::string(100, 'a'), std::string(50, 'a')}},
    {"exactly 100", std::string(100, 'b'), 100, {std::string(100, 'b')}},
    {"shorter than size", "abc", 100, {"abc"}},
    {"size 1", "abc", 1, {"a", "b", "c"}},
    {"two-byte letters count one",
     "h" + eAcute + "llo" + eAcute,
     2,
     {"h" + eAcute, "ll", "o" + eAcute}},
    {"pair fits", "a" + emoji + "b", 3, {"a" + emoji, "b"}},
    {"pair across a boundary moves whole", "ab" + emoji + "cd", 3, {"ab", emoji + "c", "d"}},
    {"pair larger than size 1", emoji + "a", 1, {emoji, "a"}},
    {"malformed bytes count one each",
     "a\xFF\xFE"
     "b",
     2,
     {"a\xFF",
      "\xFE"
      "b"}},
};

class SplitByLengthPieces : public testing::TestWithParam<ChunkCase> {};

TEST_P(SplitByLengthPieces, PiecesOfChunkSizeUtf16Units) {
    const auto& c = GetParam();
    auto pieces = Tovin::SplitByLength(c.Text, c.Size);
    EXPECT_EQ(Collect(pieces), c.Pieces);
    // Enumerating again starts again at the beginning.
    EXPECT_EQ(Collect(pieces), c.Pieces);
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitByLengthPieces, testing::ValuesIn(chunkCases),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "250 by 100" becomes 250_by_100. Case names must remain
                             // distinct after this change.
                             std::string name = info.param.Name;
                             for (char& ch : name) {
                                 // The cast matters because isalnum is undefined for negative char
                                 // values.
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

TEST(SplitByLength, ArgumentErrorsComeAtTheFirstRequest) {
    auto nullText = Tovin::SplitByLength(std::nullopt, 100);  // no error yet
    try {
        nullText.begin();
        // Reached only if begin() returns, which makes a missing error a failure instead of a
        // silent pass.
        ADD_FAILURE() << "null text accepted";
    } catch (const Tarn::Shared::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "str");
    }
    // Zero and negative sizes are checked apart, and both must raise at begin(), not in the call
    // that builds the sequence.
    for (int size : {0, -5}) {
        auto pieces = Tovin::SplitByLength("abc", size);
        try {
            pieces.begin();
            ADD_FAILURE() << "size " << size << " accepted";
        } catch (const Tarn::Shared::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "chunkSize");
            EXPECT_EQ(e.BareMessage(), "Chunk size has to be positive.");
        }
    }
}

TEST(SplitByLength, PiecesOutliveTheIteratorsAndTheInputText) {
    std::string text = "abcdef";
    auto pieces = Tovin::SplitByLength(text, 4);
    text = "changed";  // the sequence holds its own copy
    // The strings are copied out and compared after the iterators are gone, so the result cannot
    // lean on storage inside them.
    std::vector<std::string> kept(pieces.begin(), pieces.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"abcd", "ef"}));
}

}  // namespace
