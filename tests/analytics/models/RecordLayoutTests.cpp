// The stored layout of the identity and minutes-played records, byte for
// byte, as the saving service writes them for a product name P.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "analytics/models/AccountInfo.h"
#include "analytics/models/AcquisitionSourceModel.h"
#include "analytics/models/AnalyticsModel.h"
#include "analytics/models/DeviceModel.h"
#include "analytics/models/UuidText.h"
#include "analytics/services/AnalyticsAggregationService.h"
#include "engine/settings/InMemorySettingsStore.h"
#include "foundation/logging/TarnLogger.h"
#include "persistence/json/SerializationExtension.h"
#include "persistence/saving/SavingService.h"

namespace {

using namespace Tarn::Models;
using namespace Tarn::Shared;
using MinutesPlayedModel = Tarn::Services::AnalyticsAggregationService::MinutesPlayedModel;

// Must stay in step with SampleIdentityText below: the same record once as an object and once as
// stored text. Each call builds a new object, and the tests compare by value.
AnalyticsModel SampleIdentity() {
    return AnalyticsModel("0f8fad5b-d9cb-469f-a165-70867728950e", AcquisitionSourceModel::Organic(),
                          {DeviceModel("device-1", "Desktop", "Linux 6.1")});
}

// Compared as a whole, so indentation, member order and the missing final newline all count.
// "$type" comes first and "Id" last, an unset text is written as null and not left out, and the
// device list is wrapped in an object with its own "$type" and "$values".
constexpr const char* SampleIdentityText = R"({
  "$type": "Tarn.Models.AnalyticsModel, Curbside",
  "PlayerAnalyticsId": "0f8fad5b-d9cb-469f-a165-70867728950e",
  "AcquisitionSourceModel": {
    "$type": "Tarn.Models.AcquisitionSourceModel, Curbside",
    "AcquisitionPlatform": "Organic",
    "CampaignId": null,
    "AdSetId": null,
    "AdId": null,
    "Id": "AcquisitionSourceModel"
  },
  "DeviceInfo": {
    "$type": "Tarn.Models.DeviceModel[], Curbside",
    "$values": [
      {
        "$type": "Tarn.Models.DeviceModel, Curbside",
        "DeviceId": "device-1",
        "HardwareModel": "Desktop",
        "OperatingSystem": "Linux 6.1",
        "Id": "DeviceModel"
      }
    ]
  },
  "Id": "AnalyticsModel"
})";

// A nested class is joined to its outer class with a plus sign. 12 and 34 differ so that swapped
// fields would show.
constexpr const char* SampleMinutesText = R"({
  "$type": "Tarn.Services.AnalyticsAggregationService+MinutesPlayedModel, Curbside",
  "SecondsPlayedThisMinute": 12,
  "MinutesPlayed": 34,
  "Id": "MinutesPlayedModel"
})";

// The product name forms the storage keys: "P", a dash and the record's Id for a record, but
// "PSaveDataKeys" without a dash for the index. It does not enter the type names, which say
// Curbside here as well.
class StoredRecordLayout : public ::testing::Test {
protected:
    std::shared_ptr<Engine::InMemorySettingsStore> _store =
        std::make_shared<Engine::InMemorySettingsStore>();
    Tarn::Services::SavingService _service{std::make_shared<Tarn::Services::TarnLogger>(), "P",
                                           _store};
};

TEST_F(StoredRecordLayout, TheIdentityRecordAndItsIndexEntry) {
    // Result is read before the store is, so the save has finished by then.
    _service.SaveData(SampleIdentity()).Result();
    EXPECT_EQ(_store->GetString("P-AnalyticsModel", ""), SampleIdentityText);
    EXPECT_EQ(_store->GetString("PSaveDataKeys", ""), R"(["P-AnalyticsModel"])");
}

TEST_F(StoredRecordLayout, BothRecordsAndTheIndex) {
    _service.SaveData(SampleIdentity()).Result();
    // The second save adds its key to the end of the index and keeps the first one.
    _service.SaveData(MinutesPlayedModel(12, 34)).Result();
    EXPECT_EQ(_store->GetString("P-MinutesPlayedModel", ""), SampleMinutesText);
    EXPECT_EQ(_store->GetString("PSaveDataKeys", ""),
              R"(["P-AnalyticsModel","P-MinutesPlayedModel"])");
}

TEST_F(StoredRecordLayout, RecordsReadBackByTypeAndBySingletonName) {
    // The texts are put into the store directly, without SaveData, so this shows that records
    // already stored in this layout can be read, whatever the writer does today.
    _store->SetString("P-AnalyticsModel", SampleIdentityText);
    _store->SetString("P-MinutesPlayedModel", SampleMinutesText);
    _store->SetString("PSaveDataKeys", R"(["P-AnalyticsModel","P-MinutesPlayedModel"])");

    const auto all = _service.GetAllData().Result();
    ASSERT_EQ(all.size(), 2u);
    // GetAllData follows the order of the index and gives base pointers. The cast is null if
    // "$type" led to another class, hence the assertions before either pointer is used.
    const auto identity = std::dynamic_pointer_cast<AnalyticsModel>(all[0]);
    const auto minutes = std::dynamic_pointer_cast<MinutesPlayedModel>(all[1]);
    ASSERT_NE(identity, nullptr);
    ASSERT_NE(minutes, nullptr);
    EXPECT_EQ(*identity, SampleIdentity());
    EXPECT_EQ(*minutes, MinutesPlayedModel(12, 34));

    MinutesPlayedModel read;
    // Finds the record by its type alone, with no key from the caller. TryGetValue fills the
    // variable and returns false if there is nothing to give.
    ASSERT_TRUE(_service.GetSingletonSavedData<MinutesPlayedModel>().Result().TryGetValue(read));
    EXPECT_EQ(read, MinutesPlayedModel(12, 34));
    AnalyticsModel readIdentity;
    ASSERT_TRUE(
        _service.GetSingletonSavedData<AnalyticsModel>().Result().TryGetValue(readIdentity));
    EXPECT_EQ(readIdentity, SampleIdentity());
}

// The Id is part of the storage key, so renaming one of these types would leave its saved record
// under the old key. MinutesPlayedModel drops the outer class here, unlike in "$type".
TEST(RecordIds, AreTheShortTypeNames) {
    EXPECT_EQ(AnalyticsModel().Id(), "AnalyticsModel");
    EXPECT_EQ(DeviceModel().Id(), "DeviceModel");
    EXPECT_EQ(AcquisitionSourceModel().Id(), "AcquisitionSourceModel");
    EXPECT_EQ(MinutesPlayedModel().Id(), "MinutesPlayedModel");
    EXPECT_EQ(ShortTypeName<MinutesPlayedModel>(), MinutesPlayedModel().Id());
}

// An unset text is stored as null and an empty one as "", and both must survive the round trip:
// four unset texts mean no attribution, while four empty ones count as a value.
TEST(RecordValues, UnsetTextsDifferFromEmptyTexts) {
    AcquisitionSourceModel unset;
    AcquisitionSourceModel empty("", "", "", "");
    EXPECT_FALSE(unset == empty);
    EXPECT_FALSE(ToOption(unset).HasValue());  // the empty record: no attribution
    EXPECT_TRUE(ToOption(empty).HasValue());
    EXPECT_EQ(FromJsonWithType<AcquisitionSourceModel>(ToJsonWithType(empty)), empty);
    EXPECT_EQ(FromJsonWithType<AcquisitionSourceModel>(ToJsonWithType(unset)), unset);
}

TEST(RecordValues, TheEmptyIdentityMeansNoIdentity) {
    EXPECT_FALSE(ToOption(AnalyticsModel()).HasValue());
    EXPECT_TRUE(ToOption(SampleIdentity()).HasValue());
    AnalyticsModel onlyDevice;
    // Even a device with nothing filled in makes the identity count, since the list is then no
    // longer empty.
    onlyDevice.DeviceInfo.push_back(DeviceModel());
    EXPECT_TRUE(ToOption(onlyDevice).HasValue());
}

TEST(PredefinedValues, AcquisitionSources) {
    EXPECT_EQ(AcquisitionSourceModel::Developer(),
              AcquisitionSourceModel("DevelopmentPlatform", "DeveloperCampaign", "DeveloperAdSet",
                                     "DeveloperAd"));
    // Organic names just the platform. The other three are unset, not empty, which gives the nulls
    // in the stored text above.
    EXPECT_EQ(AcquisitionSourceModel::Organic(),
              AcquisitionSourceModel("Organic", std::nullopt, std::nullopt, std::nullopt));
}

TEST(PredefinedValues, DevelopersHaveStableRandomIds) {
    // Lower-case version 4 form: the third group starts with 4 and the fourth with 8, 9, a or b.
    const std::regex uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const DeviceModel& device = DeviceModel::Developer();
    ASSERT_TRUE(device.DeviceId.has_value());
    EXPECT_TRUE(std::regex_match(*device.DeviceId, uuid)) << *device.DeviceId;
    EXPECT_EQ(device.HardwareModel, "DeveloperHardware");
    EXPECT_EQ(device.OperatingSystem, "DeveloperOs");
    // Comparing addresses shows that each call returns the same object, so the random id is drawn
    // once and stays the same while the process runs.
    EXPECT_EQ(&DeviceModel::Developer(), &device);

    const AnalyticsModel& identity = AnalyticsModel::Developer();
    ASSERT_TRUE(identity.PlayerAnalyticsId.has_value());
    EXPECT_TRUE(std::regex_match(*identity.PlayerAnalyticsId, uuid));
    // The player id and the device id are drawn separately, but the identity's only device is the
    // developer device itself, with the same id.
    EXPECT_NE(*identity.PlayerAnalyticsId, *device.DeviceId);
    EXPECT_EQ(identity.AcquisitionSourceModel, AcquisitionSourceModel::Developer());
    ASSERT_EQ(identity.DeviceInfo.size(), 1u);
    EXPECT_EQ(identity.DeviceInfo[0], device);
}

TEST(UuidTextTest, IsCanonicalAndNew) {
    const std::string a = NewUuidText();
    const std::string b = NewUuidText();
    // 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
}

TEST(AccountInfoTest, HoldsTheIdentityAndTheNewAccountFlag) {
    AccountInfo info{SampleIdentity(), true};
    EXPECT_EQ(info.AnalyticsModel, SampleIdentity());
    EXPECT_TRUE(info.IsNewAccount);
    EXPECT_FALSE(AccountInfo().IsNewAccount);
    EXPECT_FALSE(info == AccountInfo());
}

}  // namespace
