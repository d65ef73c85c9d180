/*
 * Builds a GameContent from the JSON files of a content folder and refuses a file that breaks a
 * rule. Load reads the game configuration first, because its levels name the layout files to read
 * next. The loaders here parse with ReadJson, wrap the root in JsonFields and give ReadList small
 * reader functions that each turn one array element into a struct. Single fields are checked as
 * they are read; rules that span several fields or entries are checked afterwards. The first fault
 * throws ConfigError, so no partly checked result reaches a caller.
 */
#include "config/GameContent.h"

#include <cstdlib>
#include <set>

#include <nlohmann/json.hpp>

#include "config/ConfigError.h"
#include "config/DriverNames.h"
#include "config/JsonFields.h"
#include "foundation/util/QuotedText.h"
#include "foundation/util/TextFile.h"

namespace {

using nlohmann::json;

// Largest absolute x or z, in metres, that a position, marking end or waypoint may have. It also
// caps GroundSize, which is a full width, so the ground itself reaches at most 250 m from the
// origin.
constexpr double kWorldLimit = 500.0;

// Reading and parsing are caught apart so that each failure gets its own message. Both leave the
// field empty, since the fault concerns the file as a whole.
json ReadJson(const std::filesystem::path& file) {
    std::string text;
    try {
        text = Tarn::Shared::ReadTextFile(file);
    } catch (const Tarn::Shared::TextFileError& e) {
        throw ConfigError(file.string(), "", e.what());
    }
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Syntax errors, and numbers too large for a double (1e400).
        throw ConfigError(file.string(), "", std::string("is not valid JSON: ") + e.what());
    }
}

// A level's template names its layout file, levels/<Template>.json; it may
// name a file in a subfolder but never one outside the content folder.
std::string ReadTemplateName(const JsonFields& f) {
    auto name = f.String("Template");
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            f.Fail("Template", Tarn::Shared::Quoted(name) + " must not hold control characters");
    }
    // The path is compared part by part, not searched as text, so "extra/lot..1" passes while
    // "../lot1" and "extra/../lot1" are refused, the latter even though it would resolve to a
    // place inside the folder.
    std::filesystem::path path(name);
    bool leaves = path.is_absolute();
    for (const auto& part : path)
        leaves = leaves || part == "..";
    if (leaves) {
        f.Fail("Template", Tarn::Shared::Quoted(name) +
                               " must name a file inside the levels folder (no absolute path, "
                               "no '..')");
    }
    return name;
}

// Refuses a level with more objects than LevelLayout::MaxObjects before any
// of them is read.
void CheckObjectCount(const JsonFields& f) {
    // An absent list counts as zero, matching ReadList. Route points aren't part of the sum. The
    // empty key passed to Fail makes the message name the file without a field.
    std::size_t count = 0;
    for (const char* key : {"Markings", "Walls", "Curbs", "ParkedCars", "TrafficCars", "Props"}) {
        if (f.Has(key))
            count += f.Array(key).size();
    }
    if (count > LevelLayout::MaxObjects) {
        f.Fail("", "holds " + std::to_string(count) + " objects, more than the " +
                       std::to_string(LevelLayout::MaxObjects) + " a level may have");
    }
}

// Pair returns [x, z] as a Vector2, so its y becomes the world z and the height is 0: "Position":
// [3, -5] gives (3, 0, -5).
LayoutPose ReadPose(const JsonFields& f) {
    auto p = f.Pair("Position", kWorldLimit);
    return {{p.x, 0, p.y}, f.FloatOr("Yaw", 0, -360, 360)};
}

// The caller supplies the fallback colour, which is how walls and curbs share this reader and
// still differ when "Color" is left out.
LayoutBox ReadBox(const JsonFields& f, Engine::Color fallback) {
    return {ReadPose(f), f.Triple("Size", 0.01, 200), f.ColourOr("Color", fallback)};
}

LayoutZone ReadZone(const JsonFields& f) {
    // Pair limits only the absolute value, so zero and negative sides get through it and have to
    // be refused here.
    auto size = f.Pair("Size", 50);
    if (size.x <= 0 || size.y <= 0)
        f.Fail("Size", "must be positive");
    return {ReadPose(f), size};
}

// The accepted spellings are the ones ToString(PropKind) returns, and the comparison is
// case-sensitive. A new kind needs an entry here, in the message below and in ToString.
PropKind ReadPropKind(const JsonFields& f) {
    static const std::map<std::string, PropKind> kinds = {{"Cone", PropKind::Cone},
                                                          {"Barrel", PropKind::Barrel},
                                                          {"Box", PropKind::Box},
                                                          {"Fence", PropKind::Fence},
                                                          {"Coin", PropKind::Coin}};
    auto name = f.String("Kind");
    auto it = kinds.find(name);
    if (it == kinds.end())
        f.Fail("Kind", "must be Cone, Barrel, Box, Fence or Coin");
    return it->second;
}

LevelTheme ReadTheme(const JsonFields& f) {
    static const std::map<std::string, LevelTheme> themes = {
        {"Day", LevelTheme::Day},
        {"Evening", LevelTheme::Evening},
        {"Night", LevelTheme::Night},
        {"Underground", LevelTheme::Underground}};
    // A file without a theme is a lot in daylight.
    if (!f.Has("Theme"))
        return LevelTheme::Day;
    auto it = themes.find(f.String("Theme"));
    if (it == themes.end())
        f.Fail("Theme", "must be Day, Evening, Night or Underground");
    return it->second;
}

// The file spells the off-roader "SUV" although the enumerator is Suv. A car without the field is
// a hatchback, the same default CarConfig has.
CarBodyStyle ReadBodyStyle(const JsonFields& f) {
    static const std::map<std::string, CarBodyStyle> styles = {
        {"Hatchback", CarBodyStyle::Hatchback}, {"Saloon", CarBodyStyle::Saloon},
        {"Estate", CarBodyStyle::Estate},       {"SUV", CarBodyStyle::Suv},
        {"Sports", CarBodyStyle::Sports},       {"Van", CarBodyStyle::Van}};
    if (!f.Has("BodyStyle"))
        return CarBodyStyle::Hatchback;
    auto name = f.String("BodyStyle");
    auto it = styles.find(name);
    if (it == styles.end())
        f.Fail("BodyStyle", "must be Hatchback, Saloon, Estate, SUV, Sports or Van");
    return it->second;
}

// A missing key gives an empty list, not an error, so a list that must have entries needs its own
// check in the caller, as Cars, Levels and Route have. Each element comes with its own path, so a
// fault inside the reader is reported as, say, "Walls[3].Size".
template <class T, class Read>
std::vector<T> ReadList(const JsonFields& f, const std::string& key, Read read) {
    std::vector<T> out;
    if (!f.Has(key))
        return out;
    const auto& arr = f.Array(key);
    for (std::size_t i = 0; i < arr.size(); ++i)
        out.push_back(read(f.Element(key, i)));
    return out;
}

// The ground is centred on the origin, so each side reaches half its size: a [40, 60] ground spans
// x from -20 to 20 and z from -30 to 30, edges included.
bool Inside(Engine::Vector2 ground, const Engine::Vector3& p) {
    return std::fabs(p.x) <= ground.x / 2 && std::fabs(p.z) <= ground.y / 2;
}

}  // namespace

const char* ToString(PropKind kind) {
    // Without a default case, a compiler that warns about incomplete switches can point out an
    // enumerator missing here. The "?" at the end covers values outside the enum.
    switch (kind) {
        case PropKind::Cone:
            return "Cone";
        case PropKind::Barrel:
            return "Barrel";
        case PropKind::Box:
            return "Box";
        case PropKind::Fence:
            return "Fence";
        case PropKind::Coin:
            return "Coin";
    }
    return "?";
}

const char* ToString(LevelTheme theme) {
    switch (theme) {
        case LevelTheme::Day:
            return "Day";
        case LevelTheme::Evening:
            return "Evening";
        case LevelTheme::Night:
            return "Night";
        case LevelTheme::Underground:
            return "Underground";
    }
    return "?";
}

// Reads both lists in full and then checks the rules between entries, so a bad single field is
// reported before a clash between two cars or levels.
GameConfig GameContent::LoadConfig(const std::filesystem::path& file) {
    json root = ReadJson(file);
    JsonFields f(root, file.string(), "");
    GameConfig config;
    config.Cars = ReadList<CarConfig>(f, "Cars", [](const JsonFields& c) {
        CarConfig car;
        car.BrandName = c.String("BrandName");
        car.ModelName = c.String("ModelName");
        car.Price = c.Int("Price", 0);
        car.MaxSpeed = c.Int("MaxSpeed", 0, 100);
        car.BrakePower = c.Int("BrakePower", 0, 100);
        car.Acceleration = c.Int("Acceleration", 0, 100);
        car.Weight = c.Int("Weight", 0, 100);
        car.CarTemplate = c.String("CarTemplate");
        car.BodyColor = c.Colour("BodyColor");
        car.BodyStyle = ReadBodyStyle(c);
        return car;
    });
    config.Levels = ReadList<LevelConfig>(f, "Levels", [](const JsonFields& l) {
        return LevelConfig{
            ReadTemplateName(l),
            l.Int("SceneIndex", GameConfig::FirstGameScene, GameConfig::LastGameScene),
            l.Int("OrderInScene", 1, 1000)};
    });
    // Has to come before the price check, which reads Cars[0].
    if (config.Cars.empty())
        f.Fail("Cars", "must list at least one car");
    if (config.Cars[0].Price != 0)
        f.Fail("Cars[0].Price", "the first car must be free");
    // Each car builds its own model, so no two may share a template name.
    std::map<std::string, std::size_t> templates;
    for (std::size_t i = 0; i < config.Cars.size(); ++i) {
        // When the key is taken, emplace leaves the map alone and returns the earlier entry. If
        // cars 0 and 3 share a template, the fault is put on Cars[3] and the message names car 0.
        auto [at, fresh] = templates.emplace(config.Cars[i].CarTemplate, i);
        if (!fresh) {
            f.Fail("Cars[" + std::to_string(i) + "].CarTemplate",
                   Tarn::Shared::Quoted(config.Cars[i].CarTemplate) +
                       " is already the template of car " + std::to_string(at->second));
        }
    }
    if (config.Levels.size() < static_cast<std::size_t>(GameConfig::MinimumLevelCount)) {
        f.Fail("Levels", "must list at least " + std::to_string(GameConfig::MinimumLevelCount) +
                             " levels (random levels are drawn from index " +
                             std::to_string(GameConfig::FirstRandomLevel) + " on)");
    }
    // Each scene's levels take the places 1..n among its level roots, once each.
    std::map<int, std::set<int>> orders;
    for (std::size_t i = 0; i < config.Levels.size(); ++i) {
        const auto& level = config.Levels[i];
        if (!orders[level.SceneIndex].insert(level.OrderInScene).second) {
            f.Fail("Levels[" + std::to_string(i) + "].OrderInScene",
                   "place " + std::to_string(level.OrderInScene) + " in scene " +
                       std::to_string(level.SceneIndex) + " is taken twice");
        }
    }
    // The places in a set are distinct and at least 1, so the largest equals the count exactly
    // when there is no gap. Places 1, 2 and 4 have largest 4 but count 3, and are refused. A scene
    // without levels has no entry here and isn't checked.
    for (const auto& [scene, places] : orders) {
        if (*places.rbegin() != static_cast<int>(places.size())) {
            f.Fail("Levels", "the levels of scene " + std::to_string(scene) +
                                 " must take the places 1 to " + std::to_string(places.size()));
        }
    }
    return config;
}

LevelLayout GameContent::LoadLayout(const std::filesystem::path& file) {
    json root = ReadJson(file);
    JsonFields f(root, file.string(), "");
    CheckObjectCount(f);
    LevelLayout layout;
    layout.Name = f.String("Name");
    layout.Theme = ReadTheme(f);
    layout.GroundSize = f.Pair("GroundSize", kWorldLimit);
    // Also catches negative sizes, which Pair lets through.
    if (layout.GroundSize.x < 10 || layout.GroundSize.y < 10)
        f.Fail("GroundSize", "must be at least 10 m each way");
    if (f.Has("GroundColor"))
        layout.GroundColor = f.ColourOr("GroundColor", Engine::Color::Hex(0x3b3f45));
    layout.Markings = ReadList<LayoutMarking>(f, "Markings", [](const JsonFields& m) {
        return LayoutMarking{m.Pair("From", kWorldLimit), m.Pair("To", kWorldLimit),
                             m.FloatOr("Width", 0.15f, 0.02, 2),
                             m.ColourOr("Color", Engine::Color::Hex(0xf2f2f2))};
    });
    layout.Walls = ReadList<LayoutBox>(
        f, "Walls", [](const JsonFields& b) { return ReadBox(b, Engine::Color::Hex(0x8d8f94)); });
    layout.Curbs = ReadList<LayoutBox>(
        f, "Curbs", [](const JsonFields& b) { return ReadBox(b, Engine::Color::Hex(0xc9c3b5)); });
    auto readCar = [](const JsonFields& c) {
        return LayoutCar{ReadPose(c), c.ColourOr("Color", Engine::Color::Hex(0x7a8ca3))};
    };
    layout.ParkedCars = ReadList<LayoutCar>(f, "ParkedCars", readCar);
    layout.TrafficCars = ReadList<LayoutCar>(f, "TrafficCars", readCar);
    layout.Props = ReadList<LayoutProp>(f, "Props", [](const JsonFields& p) {
        return LayoutProp{ReadPropKind(p), ReadPose(p)};
    });
    // Spawn and ParkingZone are required, as Object fails on a missing key; only TutorialZone may
    // be left out.
    layout.Spawn = ReadPose(f.Object("Spawn"));
    layout.ParkingZone = ReadZone(f.Object("ParkingZone"));
    if (f.Has("TutorialZone"))
        layout.TutorialZone = ReadZone(f.Object("TutorialZone"));
    layout.Route = ReadList<RoutePoint>(f, "Route", [](const JsonFields& r) {
        auto p = r.Pair("Position", kWorldLimit);
        // A waypoint without a gear is driven forwards, so a route file needs to mark only its
        // reversing points with "R".
        RouteGear gear = RouteGear::Drive;
        if (r.Has("Gear")) {
            auto g = r.String("Gear");
            if (g == "R") {
                gear = RouteGear::Reverse;
            } else if (g != "D") {
                r.Fail("Gear", "must be \"D\" or \"R\"");
            }
        }
        return RoutePoint{{p.x, 0, p.y}, r.Float("Speed", 1, 80), gear};
    });
    // A missing Route arrives here as an empty list and gets the same message.
    if (layout.Route.size() < 2)
        f.Fail("Route", "must hold at least two waypoints");
    // Both ground checks test a single point, not the extent of the car or the zone, and rely on
    // GroundSize having been read and checked above.
    if (!Inside(layout.GroundSize, layout.Spawn.Position))
        f.Fail("Spawn.Position", "must lie on the ground");
    if (!Inside(layout.GroundSize, layout.ParkingZone.Pose.Position))
        f.Fail("ParkingZone.Position", "must lie on the ground");
    return layout;
}

std::vector<std::string> GameContent::LoadStories(const std::filesystem::path& file) {
    json root = ReadJson(file);
    JsonFields f(root, file.string(), "");
    const auto& list = f.Array("stories");
    std::vector<std::string> stories;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        if (!entry.is_string() || entry.get_ref<const std::string&>().empty())
            f.Fail("stories[" + std::to_string(i) + "]", "must be a non-empty text");
        stories.push_back(entry.get<std::string>());
    }
    // With StoriesByLevel at 13 the minimum is 14: a file of exactly 13 texts would leave nothing
    // for the later levels to draw.
    if (stories.size() < MinimumStoryCount) {
        f.Fail("stories", "must list at least " + std::to_string(MinimumStoryCount) +
                              " story texts (one for each of levels 1 to " +
                              std::to_string(StoriesByLevel) +
                              ", and more for the later levels to draw from), not " +
                              std::to_string(stories.size()));
    }
    return stories;
}

GameContent GameContent::Load(const std::filesystem::path& contentDir) {
    GameContent content;
    content.Dir = contentDir;
    content.Config = LoadConfig(contentDir / "game.json");
    content.DriverNameList = DriverNames::Load(contentDir / DriverNames::FileName);
    // Several levels may share a template, and its layout is then read once. After this loop each
    // level's template has an entry, which LayoutOf needs because it looks up with at().
    for (const auto& level : content.Config.Levels) {
        if (!content.Layouts.contains(level.Template)) {
            // Template "extra/lot1" becomes levels/extra/lot1.json. Joining an absolute path would
            // discard the folder in front of it, which is one reason ReadTemplateName refuses
            // those while the configuration loads.
            content.Layouts.emplace(level.Template,
                                    LoadLayout(contentDir / "levels" / (level.Template + ".json")));
        }
    }
    content.StoryTexts = LoadStories(contentDir / "stories.json");
    return content;
}

std::filesystem::path GameContent::DefaultContentDir() {
    // An empty variable counts as unset. Next comes the folder fixed at build time, if one was
    // defined, and last a relative "content", which depends on the working directory.
    if (const char* env = std::getenv("CURBSIDE_CONTENT"); env != nullptr && *env != '\0') {
        return env;
    }
#ifdef CURBSIDE_CONTENT_DIR
    return CURBSIDE_CONTENT_DIR;
#else
    return "content";
#endif
}
