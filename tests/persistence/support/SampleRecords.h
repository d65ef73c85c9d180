/*
 * Builds small records that describe their own JSON form, for tests that write, read and compare
 * them. Each type pairs a type name with a tuple of member descriptors, and the registrations at
 * the end pass the types to the JSON registry by that description. A field added to a record
 * therefore has to be added to its tuple as well, or the description will not mention it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "persistence/json/JsonMembers.h"
#include "persistence/json/JsonTypeRegistry.h"
#include "persistence/models/ISingletonModel.h"

// Records for the persistence tests, shaped like the game's own: texts that
// may be unset, numbers, a nested record, arrays, and the Id property last.
namespace Sample {

struct Part final : Tarn::Shared::ISingletonModel {
    std::optional<std::string> Label;
    std::int32_t Count = 0;

    // Needed because the constructor below suppresses the implicit default one, and Machine holds
    // a Part built without arguments.
    Part() = default;
    Part(std::optional<std::string> label, std::int32_t count)
        : Label(std::move(label)), Count(count) {}

    std::string Id() const override { return "Part"; }
    friend bool operator==(const Part& a, const Part& b) { return Tarn::Shared::FieldsEqual(a, b); }

    static constexpr std::string_view JsonTypeName = "Sample.Part";
    static auto JsonMembers() {
        using Tarn::Shared::JsonField;
        // Id has no field behind it, so it is described through its getter while the others point
        // at data members.
        return std::make_tuple(JsonField("Label", &Part::Label), JsonField("Count", &Part::Count),
                               Tarn::Shared::JsonProperty("Id", &Part::Id));
    }
};

// The same fields as Part under another type.
struct OtherPart final : Tarn::Shared::ISingletonModel {
    std::optional<std::string> Label;
    std::int32_t Count = 0;

    std::string Id() const override { return "OtherPart"; }
    friend bool operator==(const OtherPart& a, const OtherPart& b) {
        return Tarn::Shared::FieldsEqual(a, b);
    }

    // The member names and types match Part's, so this name and the Id text are what tell the two
    // apart.
    static constexpr std::string_view JsonTypeName = "Sample.OtherPart";
    static auto JsonMembers() {
        using Tarn::Shared::JsonField;
        return std::make_tuple(JsonField("Label", &OtherPart::Label),
                               JsonField("Count", &OtherPart::Count),
                               Tarn::Shared::JsonProperty("Id", &OtherPart::Id));
    }
};

struct Machine final : Tarn::Shared::ISingletonModel {
    std::optional<std::string> Name;
    Part Main;
    std::vector<Part> Spares;
    std::vector<std::int32_t> Numbers;
    // The initialisers matter: without them a default Machine would hold indeterminate numbers and
    // could not be compared reliably.
    float Ratio = 0;
    std::int64_t Big = 0;
    bool Enabled = false;

    std::string Id() const override { return "Machine"; }
    friend bool operator==(const Machine& a, const Machine& b) {
        return Tarn::Shared::FieldsEqual(a, b);
    }

    // The plus sign is how .NET writes the name of a nested type; the C++ struct itself sits
    // directly in the namespace.
    static constexpr std::string_view JsonTypeName = "Sample.Outer+Machine";
    static auto JsonMembers() {
        using Tarn::Shared::JsonField;
        return std::make_tuple(JsonField("Name", &Machine::Name), JsonField("Main", &Machine::Main),
                               JsonField("Spares", &Machine::Spares),
                               JsonField("Numbers", &Machine::Numbers),
                               JsonField("Ratio", &Machine::Ratio), JsonField("Big", &Machine::Big),
                               JsonField("Enabled", &Machine::Enabled),
                               Tarn::Shared::JsonProperty("Id", &Machine::Id));
    }
};

// A record that says it was moved here from another module.
struct Moved final : Tarn::Shared::ISingletonModel {
    std::int32_t Value = 0;

    std::string Id() const override { return "Moved"; }
    friend bool operator==(const Moved& a, const Moved& b) { return a.Value == b.Value; }

    static constexpr std::string_view JsonTypeName = "Sample.Moved";
    static constexpr std::string_view JsonForwardedFrom = "Sample.Legacy";
    static auto JsonMembers() {
        // A tuple of one: Id is left out, unlike in the other models here.
        return std::make_tuple(Tarn::Shared::JsonField("Value", &Moved::Value));
    }
};

// A described record that is not a model.
struct PlainPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    // Can be defaulted because there is no base class and both members are plain integers.
    friend bool operator==(const PlainPoint&, const PlainPoint&) = default;

    static constexpr std::string_view JsonTypeName = "Sample.PlainPoint";
    static auto JsonMembers() {
        using Tarn::Shared::JsonField;
        return std::make_tuple(JsonField("X", &PlainPoint::X), JsonField("Y", &PlainPoint::Y));
    }
};

}  // namespace Sample

// Placed after the namespace closes, hence the qualified names. As this is a header, each source
// file that includes it expands these lines.
TARN_REGISTER_JSON_TYPE(Sample::Part)
TARN_REGISTER_JSON_TYPE(Sample::OtherPart)
TARN_REGISTER_JSON_TYPE(Sample::Machine)
TARN_REGISTER_JSON_TYPE(Sample::Moved)
TARN_REGISTER_JSON_TYPE(Sample::PlainPoint)
