// Behaviour every settings store shares, run against each implementation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/settings/InMemorySettingsStore.h"
#include "engine/settings/SettingsStoreBase.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "support/TempFolder.h"

namespace {

using Engine::ISettingsStore;
using Engine::SettingsStoreBase;

// One implementation to test. Name becomes the last part of the test name, so it must be unique
// and hold only characters GoogleTest accepts there.
struct StoreKind {
    std::string Name;
    std::function<std::unique_ptr<SettingsStoreBase>(const std::filesystem::path&)> Make;
};

class SettingsStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    // The folder must be declared before the store: the store's initializer uses its path, and
    // destruction in reverse order closes the store before the folder object goes.
    TestSupport::TempFolder _folder;
    std::unique_ptr<SettingsStoreBase> _store = GetParam().Make(_folder.Path());
};

TEST_P(SettingsStoreContract, AbsentKeysGiveTheDefaultOfTheirRead) {
    EXPECT_EQ(_store->GetInt("Coin", 7), 7);
    EXPECT_EQ(_store->GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(_store->GetString("Name", "Driver"), "Driver");
    EXPECT_FALSE(_store->HasKey("Coin"));
}

TEST_P(SettingsStoreContract, ValuesReadBackAsWritten) {
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit in an
    // int before the minus sign is applied.
    _store->SetInt("Coin", -2147483647 - 1);
    _store->SetFloat("Revenue", 0.1f);
    // The text holds UTF-8 sequences of two, three and four bytes, which must come back byte for
    // byte.
    _store->SetString("Name", "Fahrer \xc3\xa4\xe2\x82\xac \xf0\x9f\x9a\x97");
    EXPECT_EQ(_store->GetInt("Coin", 0), -2147483647 - 1);
    EXPECT_EQ(_store->GetFloat("Revenue", 0), 0.1f);
    EXPECT_EQ(_store->GetString("Name", ""), "Fahrer \xc3\xa4\xe2\x82\xac \xf0\x9f\x9a\x97");
    EXPECT_TRUE(_store->HasKey("Coin"));
}

TEST_P(SettingsStoreContract, ReadingAsAnotherKindGivesTheDefault) {
    // The stored 5 is not converted to 5.0 or "5"; a read of another kind acts as if the key were
    // absent.
    _store->SetInt("Key", 5);
    EXPECT_EQ(_store->GetFloat("Key", 1.5f), 1.5f);
    EXPECT_EQ(_store->GetString("Key", "d"), "d");
    _store->SetString("Key", "text");  // a new kind replaces the old one
    EXPECT_EQ(_store->GetInt("Key", -1), -1);
    EXPECT_EQ(_store->GetString("Key", ""), "text");
}

TEST_P(SettingsStoreContract, DeleteKeyAndDeleteAllRemoveValues) {
    _store->SetInt("A", 1);
    _store->SetInt("B", 2);
    _store->DeleteKey("A");
    _store->DeleteKey("Never");
    EXPECT_FALSE(_store->HasKey("A"));
    EXPECT_EQ(_store->GetInt("B", 0), 2);
    _store->DeleteAll();
    EXPECT_FALSE(_store->HasKey("B"));
    _store->SetInt("C", 3);  // the store stays usable after clearing
    EXPECT_EQ(_store->GetInt("C", 0), 3);
}

TEST_P(SettingsStoreContract, KeysStartingWithListsTheMatchingKeysInTextOrder) {
    // Written out of order so that the sorted result cannot come from insertion order. The key "P"
    // is shorter than the prefix "P-" and must not match.
    _store->SetString("P-b", "x");
    _store->SetInt("P-a", 1);
    _store->SetInt("P", 2);
    _store->SetString("Q-a", "y");
    EXPECT_EQ(_store->KeysStartingWith("P-"), (std::vector<std::string>{"P-a", "P-b"}));
    EXPECT_EQ(_store->KeysStartingWith("").size(), 4u);
    EXPECT_TRUE(_store->KeysStartingWith("Z").empty());
    // Listing reflects a deletion at once, with no flush in between.
    _store->DeleteKey("P-a");
    EXPECT_EQ(_store->KeysStartingWith("P-"), std::vector<std::string>{"P-b"});
}

TEST_P(SettingsStoreContract, FlushClearsPendingChanges) {
    EXPECT_FALSE(_store->HasUnsavedChanges());
    _store->SetInt("A", 1);
    EXPECT_TRUE(_store->HasUnsavedChanges());
    EXPECT_TRUE(_store->Flush());
    EXPECT_FALSE(_store->HasUnsavedChanges());
    EXPECT_EQ(_store->CompletedFlushes(), 1);
    // The second call counts as a request but not as a completed flush, so the counters end at 2
    // and 1.
    EXPECT_TRUE(_store->Flush());  // nothing to write is still a success
    EXPECT_EQ(_store->CompletedFlushes(), 1);
    EXPECT_EQ(_store->FlushRequests(), 2);
}

TEST_P(SettingsStoreContract, DeletingAnUnknownKeyChangesNothing) {
    _store->DeleteKey("Never");
    EXPECT_FALSE(_store->HasUnsavedChanges());
}

// Time is passed in by the caller, so no test has to sleep. The delay runs from the first call
// that sees a change, not from the write itself, and a call exactly at its end already flushes.
TEST_P(SettingsStoreContract, FlushIfDueWaitsForTheDelayAfterAChangeIsSeen) {
    EXPECT_FALSE(_store->FlushIfDue(100.0));  // nothing pending
    _store->SetInt("A", 1);
    EXPECT_FALSE(_store->FlushIfDue(100.0));  // the delay starts now
    EXPECT_FALSE(_store->FlushIfDue(100.0 + ISettingsStore::FlushDelaySeconds * 0.9));
    _store->SetInt("B", 2);  // later changes do not push the flush back
    EXPECT_TRUE(_store->FlushIfDue(100.0 + ISettingsStore::FlushDelaySeconds));
    EXPECT_FALSE(_store->HasUnsavedChanges());
    // Although much time has passed, nothing is pending, so the call reports false and the count
    // of completed flushes stays at 1.
    EXPECT_FALSE(_store->FlushIfDue(500.0));
    EXPECT_EQ(_store->CompletedFlushes(), 1);
}

TEST_P(SettingsStoreContract, AnExplicitFlushRestartsThePacing) {
    _store->SetInt("A", 1);
    EXPECT_FALSE(_store->FlushIfDue(10.0));
    EXPECT_TRUE(_store->Flush());
    _store->SetInt("A", 2);
    EXPECT_FALSE(_store->FlushIfDue(10.5));  // pending since 10.5, not 10.0
    // Measured from 10.0 this would be 1.2 seconds and due; measured from 10.5 it is only 0.7. The
    // flush comes at 11.5, one full second after the new change was seen.
    EXPECT_FALSE(_store->FlushIfDue(11.2));
    EXPECT_TRUE(_store->FlushIfDue(11.5));
}

// The folder is ignored; the parameter is there so that both factories fit StoreKind::Make.
std::unique_ptr<SettingsStoreBase> MakeInMemory(const std::filesystem::path&) {
    return std::make_unique<Engine::InMemorySettingsStore>();
}

std::unique_ptr<SettingsStoreBase> MakeSqlite(const std::filesystem::path& folder) {
    return std::make_unique<Engine::SqliteSettingsStore>(folder);
}

// Each test above runs once per entry, with a fresh folder and store. A new implementation gets
// the whole contract by adding a factory and an entry here; the lambda names the runs after the
// entry instead of its index.
INSTANTIATE_TEST_SUITE_P(Stores, SettingsStoreContract,
                         ::testing::Values(StoreKind{"InMemory", MakeInMemory},
                                           StoreKind{"Sqlite", MakeSqlite}),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
