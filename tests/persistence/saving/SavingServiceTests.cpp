// The saving service's stored layout, index rules, flush rules and failures,
// over an in-memory settings store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tasks/Task.h"
#include "persistence/json/SerializationExtension.h"
#include "persistence/saving/SavingService.h"
#include "persistence/support/CountingSettingsStore.h"
#include "persistence/support/SampleRecords.h"
#include "support/RecordingLogger.h"

namespace {

using namespace Tarn::Shared;
using PersistenceTests::CountingSettingsStore;
using Sample::Machine;
using Sample::OtherPart;
using Sample::Part;
using Tarn::Services::ISavingService;
using Tarn::Services::SavingService;
using TestSupport::RecordingLogger;

// The key the service keeps its key list under: the project name given to the fixture's service,
// "P", followed by "SaveDataKeys". A different project name there would make every index check in
// these tests look at the wrong key.
constexpr const char* Index = "PSaveDataKeys";

// A model that is never registered for JSON.
struct Unregistered final : ISingletonModel {
    std::string Id() const override { return "Unregistered"; }
};

// True when a finished task failed with exactly one inner error of type E.
template <class E, class T>
bool FailedWith(const Task<T>& task) {
    // A task that is still running or that succeeded counts as not failed, so the exception is
    // only looked at once there is one.
    if (!task.IsCompleted() || !task.IsFaulted()) {
        return false;
    }
    const auto error = task.Exception();
    if (!error || error->InnerExceptions().size() != 1) {
        return false;
    }
    try {
        // The inner error is held as an exception pointer, so its type can only be tested by
        // throwing it again. The first handler also accepts types derived from E.
        std::rethrow_exception(error->InnerExceptions()[0]);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

// GoogleTest builds a new fixture for each test, so store, logger and service start empty every
// time. The service shares the store and logger with the test, which lets a test plant raw text
// behind the service's back and then check what was stored, counted or logged.
class SavingServiceTest : public ::testing::Test {
protected:
    template <class T>
    static T Await(const Task<T>& task) {
        EXPECT_TRUE(task.IsCompleted());  // nothing here ever waits
        // Result rethrows the failure of a faulted task as an AggregateException, so a test that
        // expects an error at the call itself must not confuse the two.
        return task.Result();
    }
    static void Await(const Task<>& task) {
        EXPECT_TRUE(task.IsCompleted());
        task.Result();
    }
    static std::vector<std::string> Ids(const ISavingService::ModelList& models) {
        std::vector<std::string> ids;
        for (const auto& m : models) {
            ids.push_back(m->Id());
        }
        return ids;
    }
    // The fallback text makes an absent key differ from any real record. The lookup goes through
    // the counting store, so it also adds one to that key's read count.
    std::string Stored(const std::string& key) const { return _store->GetString(key, "<none>"); }

    std::shared_ptr<CountingSettingsStore> _store = std::make_shared<CountingSettingsStore>();
    std::shared_ptr<RecordingLogger> _logger = std::make_shared<RecordingLogger>();
    // Declared after the store and logger because members are built in declaration order and this
    // initializer copies both pointers.
    SavingService _service{_logger, "P", _store};
};

TEST_F(SavingServiceTest, ConstructionSetsTheIndexKeyAndStartsEmpty) {
    EXPECT_EQ(_service.KeyListStoreKey(), "PSaveDataKeys");
    EXPECT_EQ(_service.ProjectName(), "P");
    EXPECT_EQ(_service.CreateKey("AnalyticsModel"), "P-AnalyticsModel");
    EXPECT_TRUE(_service.CurrentKeys().empty());
    EXPECT_THROW(SavingService(nullptr, "P", _store), ArgumentNullException);
    EXPECT_THROW(SavingService(_logger, "P", nullptr), ArgumentNullException);
}

TEST_F(SavingServiceTest, SaveWritesTheTypedRecordAndTheIndex) {
    Await(_service.SaveData(Part("a", 1)));
    EXPECT_EQ(Stored("P-Part"), ToJsonWithType(Part("a", 1)));
    EXPECT_EQ(Stored(Index), R"(["P-Part"])");
    EXPECT_EQ(_service.CurrentKeys(), std::vector<std::string>{"P-Part"});
    // A plain save changes the store but does not flush it; flushing has to be asked for.
    EXPECT_EQ(_store->Flushes, 0);
    EXPECT_TRUE(_logger->Lines.empty());
}

TEST_F(SavingServiceTest, SavingAKnownKeyWritesTheRecordButNotTheIndex) {
    Await(_service.SaveData(Part("a", 1)));
    Await(_service.SaveData(Part("b", 2)));
    EXPECT_EQ(_store->WritesOf("P-Part"), 2);
    // The index is written only when the key list changes. The second Part reuses P-Part, so
    // records are written twice and the index once; the Machine below adds a key and brings the
    // index to two writes.
    EXPECT_EQ(_store->WritesOf(Index), 1);
    EXPECT_EQ(Stored("P-Part"), ToJsonWithType(Part("b", 2)));
    EXPECT_EQ(_store->Flushes, 0);

    Await(_service.SaveData(Machine{}));
    EXPECT_EQ(Stored(Index), R"(["P-Part","P-Machine"])");
    EXPECT_EQ(_store->WritesOf(Index), 2);
}

TEST_F(SavingServiceTest, ForceWriteFlushesOnce) {
    // The last argument asks for a flush right after the save. ForceWriteDataToDisk then flushes
    // on its own, even with nothing new saved, giving two in total.
    Await(_service.SaveData(Part("a", 1), {}, true));
    EXPECT_EQ(_store->Flushes, 1);
    Await(_service.ForceWriteDataToDisk());
    EXPECT_EQ(_store->Flushes, 2);
}

TEST_F(SavingServiceTest, GetSavedDataOfAnUnknownIdIsEmptyAndLeavesTheIndexAlone) {
    const auto part = Await(_service.GetSavedData<Part>("Part"));
    EXPECT_FALSE(part.HasValue());
    // A lookup by id goes straight to the record's key and neither consults nor repairs the index.
    EXPECT_EQ(_store->ReadsOf(Index), 0);
    EXPECT_EQ(_store->WritesOf(Index), 0);
}

TEST_F(SavingServiceTest, GetSavedDataReadsTheRecordBack) {
    Await(_service.SaveData(Part("a", 1)));
    Part part;
    ASSERT_TRUE(Await(_service.GetSavedData<Part>("Part")).TryGetValue(part));
    EXPECT_EQ(part, Part("a", 1));
}

TEST_F(SavingServiceTest, ARecordWithANullListIsReadWithAnEmptyOne) {
    // The record and index are planted as raw text, since saving a Machine would not produce a
    // null list. Both read paths, by id and through the index, must accept it.
    _store->SetString("P-Machine",
                      R"({"$type":"Sample.Outer+Machine, Curbside","Name":"M","Spares":null})");
    _store->SetString(Index, R"(["P-Machine"])");
    Machine machine;
    ASSERT_TRUE(Await(_service.GetSavedData<Machine>("Machine")).TryGetValue(machine));
    EXPECT_EQ(machine.Name, "M");
    EXPECT_TRUE(machine.Spares.empty());
    EXPECT_EQ(Ids(Await(_service.GetAllData())), std::vector<std::string>{"Machine"});
}

TEST_F(SavingServiceTest, ARecordWithOnlyDefaultFieldsComesBackEmpty) {
    Await(_service.SaveData(Part()));
    // Shows that the record was really written, so the empty result below comes from reading: a
    // record whose fields all hold defaults is reported as no value.
    EXPECT_NE(Stored("P-Part"), "<none>");
    EXPECT_FALSE(Await(_service.GetSavedData<Part>("Part")).HasValue());
}

TEST_F(SavingServiceTest, GetSingletonSavedDataUsesTheShortTypeName) {
    Await(_service.SaveData(Part("s", 3)));
    // Clears the counts of the save, so the single read checked below belongs to the singleton
    // lookup alone.
    _store->ResetCounts();
    Part part;
    ASSERT_TRUE(Await(_service.GetSingletonSavedData<Part>()).TryGetValue(part));
    EXPECT_EQ(part.Label, "s");
    EXPECT_EQ(_store->ReadsOf("P-Part"), 1);
}

TEST_F(SavingServiceTest, AnUnreadableRecordRaisesAtTheCallOrInTheSingletonTask) {
    // The text is valid JSON, but its type entry names OtherPart while Part is asked for.
    _store->SetString("P-Part", ToJsonWithType(OtherPart{}));
    // The by-id read throws before it returns a task, whereas the singleton read below returns a
    // faulted task. Callers have to handle errors in different places for the two.
    EXPECT_THROW(static_cast<void>(_service.GetSavedData<Part>("Part")),
                 JsonSerializationException);

    EXPECT_TRUE(FailedWith<JsonSerializationException>(_service.GetSingletonSavedData<Part>()));
}

TEST_F(SavingServiceTest, DeletingAnUnknownIdLeavesTheIndexAndStillFlushes) {
    Await(_service.SaveData(Part("a", 1)));
    // The save has already written the index once; without this reset the check for zero index
    // writes would fail.
    _store->ResetCounts();
    Await(_service.DeleteSavedData("Never"));
    EXPECT_EQ(_store->DeletesOf("P-Never"), 1);
    EXPECT_EQ(_store->WritesOf(Index), 0);
    EXPECT_EQ(Stored(Index), R"(["P-Part"])");
    EXPECT_EQ(_store->Flushes, 1);
}

TEST_F(SavingServiceTest, DeletingAKnownIdRemovesItFromTheIndex) {
    Await(_service.SaveData(Part("a", 1)));
    Await(_service.SaveData(Machine{}));
    _store->ResetCounts();
    // Deleting flushes by default, as the previous test shows; the last argument turns that off
    // here.
    Await(_service.DeleteSavedData("Part", {}, false));
    EXPECT_FALSE(_store->HasKey("P-Part"));
    EXPECT_EQ(Stored(Index), R"(["P-Machine"])");
    EXPECT_EQ(_service.CurrentKeys(), std::vector<std::string>{"P-Machine"});
    EXPECT_EQ(_store->Flushes, 0);
}

TEST_F(SavingServiceTest, DeleteAllDataRemovesTheListedRecordsAndTheIndexWithoutFlushing) {
    _store->SetString("P-Part", ToJsonWithType(Part("a", 1)));
    _store->SetString("P-Machine", ToJsonWithType(Machine{}));
    _store->SetString("P-Unlisted", ToJsonWithType(Part("u", 1)));
    _store->SetString(Index, R"(["P-Part","P-Machine"])");
    // Loads both listed keys into the service, so the empty key list checked later shows that the
    // deletion also cleared memory.
    Await(_service.GetAllData());
    _store->ResetCounts();

    Await(_service.DeleteAllData());
    EXPECT_FALSE(_store->HasKey("P-Part"));
    EXPECT_FALSE(_store->HasKey("P-Machine"));
    EXPECT_FALSE(_store->HasKey(Index));
    // Deletion follows the key list and not the "P-" prefix, so a record missing from the index
    // survives.
    EXPECT_TRUE(_store->HasKey("P-Unlisted"));
    EXPECT_TRUE(_service.CurrentKeys().empty());
    EXPECT_EQ(_store->Flushes, 0);
}

TEST_F(SavingServiceTest, GetAllDataReturnsOnlyReadableRecordsSilently) {
    _store->SetString("P-Part", ToJsonWithType(Part("a", 1)));
    _store->SetString("P-Broken", "{ not json");
    _store->SetString("P-Unknown", R"({"$type":"Nowhere.Type, Curbside"})");
    _store->SetString("P-NotAModel", ToJsonWithType(Sample::PlainPoint{1, 2}));
    _store->SetString("P-Null", "null");
    _store->SetString("P-Machine", ToJsonWithType(Machine{}));
    // Nine entries, of which two yield models. The others cover a key with no record, broken JSON,
    // an empty key, an unknown type, a type that is not a model, a record holding null and a null
    // entry. Each is skipped without stopping the ones after it, which is why Machine comes last.
    _store->SetString(
        Index,
        R"(["P-Part","P-Missing","P-Broken","","P-Unknown","P-NotAModel","P-Null",null,"P-Machine"])");

    const auto models = Await(_service.GetAllData());
    EXPECT_EQ(Ids(models), (std::vector<std::string>{"Part", "Machine"}));
    ASSERT_NE(std::dynamic_pointer_cast<Part>(models[0]), nullptr);
    EXPECT_EQ(*std::dynamic_pointer_cast<Part>(models[0]), Part("a", 1));
    EXPECT_TRUE(_logger->Lines.empty());
    // The index is taken as stored (the null entry names nothing and is left out).
    EXPECT_EQ(_service.CurrentKeys(),
              (std::vector<std::string>{"P-Part", "P-Missing", "P-Broken", "", "P-Unknown",
                                        "P-NotAModel", "P-Null", "P-Machine"}));
}

TEST_F(SavingServiceTest, WithoutAnIndexGetAllDataIsEmptyAndKeepsTheKeysInMemory) {
    Await(_service.SaveData(Part("a", 1)));
    _store->DeleteKey(Index);
    for (const char* stored : {"", "null"}) {
        // One pass leaves the index key deleted and the other stores a JSON null; both must count
        // as having no index.
        if (*stored) {
            _store->SetString(Index, stored);
        }
        EXPECT_TRUE(Await(_service.GetAllData()).empty());
        EXPECT_TRUE(Await(_service.ForceReadDataFromDisk()).empty());
        // With no index to read, the keys already in memory stay as they were. The forced read
        // that takes changes behaves differently and starts from an empty list.
        EXPECT_EQ(_service.CurrentKeys(), std::vector<std::string>{"P-Part"});
    }
}

TEST_F(SavingServiceTest, AnUnreadableIndexRaisesAtTheCallOrInTheTask) {
    // Broken JSON, an object, a list of numbers and a bare string: only a list of strings is
    // accepted as an index.
    for (const char* index : {"{ broken", R"({"a":1})", "[1,2]", R"("P-Part")"}) {
        SCOPED_TRACE(index);
        _store->SetString(Index, index);
        EXPECT_THROW(static_cast<void>(_service.GetAllData()), JsonSerializationException);
        EXPECT_TRUE(FailedWith<JsonSerializationException>(_service.ForceReadDataFromDisk()));
        EXPECT_TRUE(
            FailedWith<JsonSerializationException>(_service.ForceReadDataFromDisk({}, {}, {})));
    }
}

TEST_F(SavingServiceTest, ForceReadWithChangesSavesDeletesFlushesOnceAndReturnsAll) {
    _store->SetString("P-Part", ToJsonWithType(Part("old", 1)));
    _store->SetString("P-OtherPart", ToJsonWithType(OtherPart{}));
    _store->SetString(Index, R"(["P-Part","P-OtherPart"])");

    auto machine = std::make_shared<Machine>();
    machine->Name = "new";
    // Part is already listed, so its update keeps its place, OtherPart drops out and Machine is
    // appended: Part, OtherPart becomes Part, Machine, although Machine was passed first. "Never"
    // is not listed and changes nothing. The whole batch costs one flush.
    const auto models = Await(_service.ForceReadDataFromDisk(
        {}, {machine, std::make_shared<Part>("updated", 2)}, {"OtherPart", "Never"}));

    EXPECT_EQ(Ids(models), (std::vector<std::string>{"Part", "Machine"}));
    EXPECT_EQ(*std::dynamic_pointer_cast<Part>(models[0]), Part("updated", 2));
    EXPECT_EQ(Stored(Index), R"(["P-Part","P-Machine"])");
    EXPECT_FALSE(_store->HasKey("P-OtherPart"));
    EXPECT_EQ(_store->Flushes, 1);
}

TEST_F(SavingServiceTest, ForceReadWithChangesAndNoIndexStartsFromAnEmptyKeyList) {
    Await(_service.SaveData(Part("a", 1)));
    _store->DeleteKey(Index);
    const auto models = Await(_service.ForceReadDataFromDisk({}, {}, {}));
    // The test removes only the index, yet the saved Part is not returned, because records are
    // found through the key list.
    EXPECT_TRUE(models.empty());
    EXPECT_TRUE(_service.CurrentKeys().empty());
}

TEST_F(SavingServiceTest, SerializerErrorsReachTheCallerOrTheForceReadTask) {
    // The byte 0xff can never occur in valid UTF-8, so the serializer rejects the label.
    EXPECT_THROW(static_cast<void>(_service.SaveData(Part("bad \xff", 1))),
                 JsonSerializationException);
    EXPECT_THROW(static_cast<void>(_service.SaveData(Unregistered{})), JsonSerializationException);
    EXPECT_TRUE(FailedWith<JsonSerializationException>(
        _service.ForceReadDataFromDisk({}, {std::make_shared<Unregistered>()}, {})));
    // Serialization fails before anything is stored, so no partial record is left behind.
    EXPECT_FALSE(_store->HasKey("P-Unregistered"));
}

TEST_F(SavingServiceTest, ARecordGivenThroughItsInterfaceIsWrittenAsItsOwnType) {
    // The static type is only the interface, so both the key and the type entry have to come from
    // the object's runtime type.
    const std::shared_ptr<const IModel> model = std::make_shared<Part>("x", 5);
    Await(_service.SaveModel(*model, {}, false));
    EXPECT_EQ(Stored("P-Part"), ToJsonWithType(Part("x", 5)));
}

// Records saved in an earlier run must stay listed when this run saves a new
// record before it has read the index.
TEST_F(SavingServiceTest, SavingBeforeReadingTheIndexKeepsTheStoredKeys) {
    _store->SetString("P-Machine", ToJsonWithType(Machine{}));
    _store->SetString(Index, R"(["P-Machine"])");
    Await(_service.SaveData(Part("a", 1)));
    // The first save merges the stored index before adding its own key, so stored keys come first.
    // Writing only the keys in memory would drop P-Machine from the list and hide its record.
    EXPECT_EQ(Stored(Index), R"(["P-Machine","P-Part"])");
    EXPECT_EQ(Ids(Await(_service.GetAllData())), (std::vector<std::string>{"Machine", "Part"}));
}

TEST_F(SavingServiceTest, DeletingBeforeReadingTheIndexKeepsTheOtherStoredKeys) {
    _store->SetString(Index, R"(["P-Machine"])");
    Await(_service.SaveData(Part("a", 1)));
    // The index goes from P-Machine to P-Machine, P-Part and back again. P-Machine stays listed
    // although it has no record here.
    Await(_service.DeleteSavedData("Part"));
    EXPECT_EQ(Stored(Index), R"(["P-Machine"])");
}

TEST_F(SavingServiceTest, AnUnreadableStoredIndexIsReplacedOnTheFirstSave) {
    _store->SetString(Index, "{ broken");
    // Reading a broken index raises, but a save does not: it starts a new list holding only its
    // own key.
    Await(_service.SaveData(Part("a", 1)));
    EXPECT_EQ(Stored(Index), R"(["P-Part"])");
}

TEST_F(SavingServiceTest, AnUnreadableRecordIsKeptAsideReportedAndThenReadsAsAbsent) {
    Await(_service.SaveData(Part("a", 1)));
    _store->SetString("P-Part", "{broken");
    // Moves the raw text to the same key with ".corrupt" added and removes the original, so later
    // reads find no record instead of failing again.
    _service.SetAsideUnreadableRecord("Part", "bad text", "Caller");
    EXPECT_EQ(Stored("P-Part.corrupt"), "{broken");
    EXPECT_FALSE(_store->HasKey("P-Part"));
    EXPECT_FALSE(Await(_service.GetSingletonSavedData<Part>()).HasValue());
    ASSERT_EQ(_logger->Lines.size(), 1u);
    EXPECT_EQ(_logger->Lines[0].Level, LoggingLevel::Error);
    EXPECT_EQ(_logger->Lines[0].Caller, "Caller");
    EXPECT_NE(_logger->Lines[0].Message.find("P-Part"), std::string::npos);
    EXPECT_NE(_logger->Lines[0].Message.find("P-Part.corrupt"), std::string::npos);
    EXPECT_NE(_logger->Lines[0].Message.find("bad text"), std::string::npos);
}

TEST_F(SavingServiceTest, AnUnreadableIndexIsKeptAsideAndRebuiltFromTheRecordsPresent) {
    Await(_service.SaveData(Part("a", 1)));
    Await(_service.SaveData(OtherPart()));
    _store->SetString(Index, "[1, 2");
    // A text set aside earlier also starts with "P-", and the rebuild must not list it as a
    // record.
    _store->SetString("P-Old.corrupt", "kept from before");
    EXPECT_THROW(Await(_service.ForceReadDataFromDisk()), AggregateException);
    _service.RebuildUnreadableIndex("not a list", "Caller");
    EXPECT_EQ(Stored("PSaveDataKeys.corrupt"), "[1, 2");
    // The rebuilt list is in alphabetical order, not in the order of saving, which was Part first.
    EXPECT_EQ(Stored(Index), R"(["P-OtherPart","P-Part"])");
    EXPECT_EQ(Ids(Await(_service.ForceReadDataFromDisk())),
              (std::vector<std::string>{"OtherPart", "Part"}));
    EXPECT_EQ(_logger->Lines.size(), 1u);
}

}  // namespace
