/*
 * Wraps one JSON object and hands out its fields as checked values, throwing ConfigError at the
 * first problem. The typed readers fetch their value through Node, which reports a missing key,
 * then test type and range and pass faults to Fail. Object and Element return a nested JsonFields
 * with a longer path, so a fault deep in the file is still named in full. The JSON is held by
 * reference and must outlive each JsonFields made from it; file name and path are copies.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "config/ConfigError.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// Reads typed fields out of a JSON object and reports every problem with the
// file name and the field's path ("Levels[3].SceneIndex").
class JsonFields {
public:
    JsonFields(const nlohmann::json& node, std::string file, std::string path)
        : _node(node), _file(std::move(file)), _path(std::move(path)) {
        // Fail uses _file and _path, which the initialiser list has already set. An array or plain
        // value is refused here, so the other methods can rely on an object.
        if (!_node.is_object()) {
            Fail("", "must be an object");
        }
    }

    // A key whose value is null counts as present, so "Yaw": null makes FloatOr fail instead of
    // using the fallback.
    bool Has(const std::string& key) const { return _node.contains(key); }
    const nlohmann::json& Node(const std::string& key) const {
        if (!_node.contains(key))
            Fail(key, "is missing");
        return _node.at(key);
    }
    JsonFields Object(const std::string& key) const { return {Node(key), _file, Field(key)}; }
    const nlohmann::json& Array(const std::string& key) const {
        const auto& n = Node(key);
        if (!n.is_array())
            Fail(key, "must be an array");
        return n;
    }
    // The index must be below the array's size: at() throws the JSON library's own exception, not
    // ConfigError. Element("Cars", 2) on the root has the path "Cars[2]".
    JsonFields Element(const std::string& key, std::size_t i) const {
        return {Array(key).at(i), _file, Field(key) + "[" + std::to_string(i) + "]"};
    }

    std::string String(const std::string& key) const {
        const auto& n = Node(key);
        if (!n.is_string() || n.get_ref<const std::string&>().empty())
            Fail(key, "must be a non-empty text");
        return n.get<std::string>();
    }
    std::int32_t Int(const std::string& key, std::int64_t min,
                     std::int64_t max = std::numeric_limits<std::int32_t>::max()) const {
        const auto& n = Node(key);
        // A number written with a fraction is refused even when it is whole, so 5 passes and 5.0
        // does not.
        if (!n.is_number_integer())
            Fail(key, "must be a whole number");
        // Read as 64 bits so the range test sees the value before it is narrowed; 3000000000 is
        // refused instead of wrapping to a negative number.
        auto v = n.get<std::int64_t>();
        if (v < min || v > max)
            Fail(key, "must be between " + std::to_string(min) + " and " + std::to_string(max));
        return static_cast<std::int32_t>(v);
    }
    float Float(const std::string& key, double min, double max) const {
        const auto& n = Node(key);
        if (!n.is_number())
            Fail(key, "must be a number");
        double v = n.get<double>();
        if (!std::isfinite(v) || v < min || v > max)
            Fail(key, "must be between " + Num(min) + " and " + Num(max));
        return static_cast<float>(v);
    }
    // The fallback is returned as given, without the range check.
    float FloatOr(const std::string& key, float fallback, double min, double max) const {
        return Has(key) ? Float(key, min, max) : fallback;
    }
    // [x, z] on the ground plane.
    Engine::Vector2 Pair(const std::string& key, double limit) const {
        // The limit applies to the absolute value and is itself allowed. The z coordinate ends up
        // in the result's y.
        const auto& n = Node(key);
        if (!n.is_array() || n.size() != 2 || !n[0].is_number() || !n[1].is_number())
            Fail(key, "must be [x, z]");
        double x = n[0].get<double>(), z = n[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(z) || std::fabs(x) > limit || std::fabs(z) > limit)
            Fail(key, "must lie within " + Num(limit) + " m");
        return {static_cast<float>(x), static_cast<float>(z)};
    }
    // The same range applies to all three components.
    Engine::Vector3 Triple(const std::string& key, double min, double max) const {
        const auto& n = Node(key);
        if (!n.is_array() || n.size() != 3)
            Fail(key, "must be [x, y, z]");
        float v[3];
        for (std::size_t i = 0; i < 3; ++i) {
            if (!n[i].is_number())
                Fail(key, "must be [x, y, z]");
            double d = n[i].get<double>();
            if (!std::isfinite(d) || d < min || d > max)
                Fail(key, "values must be between " + Num(min) + " and " + Num(max));
            v[i] = static_cast<float>(d);
        }
        return {v[0], v[1], v[2]};
    }
    // "#rrggbb"
    Engine::Color Colour(const std::string& key) const {
        const auto& n = Node(key);
        if (n.is_string()) {
            // Length and digits are checked first, so stoul can neither throw nor stop early.
            // "#ff8000" gives 0xff8000; the short form "#f80" is refused.
            const auto& s = n.get_ref<const std::string&>();
            if (s.size() == 7 && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                return Engine::Color::Hex(
                    static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16)));
            }
        }
        // Reached by a non-text value as well as a malformed text. Fail never returns, so no
        // return statement has to follow.
        Fail(key, "must be a colour \"#rrggbb\"");
    }
    Engine::Color ColourOr(const std::string& key, Engine::Color fallback) const {
        return Has(key) ? Colour(key) : fallback;
    }

    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const {
        throw ConfigError(_file, Field(key), problem);
    }
    std::string Field(const std::string& key) const {
        // An empty key stands for the object itself. With path "Spawn", key "Yaw" gives
        // "Spawn.Yaw"; at the root, where the path is empty, it gives "Yaw".
        if (key.empty())
            return _path;
        return _path.empty() ? key : _path + "." + key;
    }
    const std::string& File() const { return _file; }

private:
    static std::string Num(double v) {
        // to_string writes six decimals, so trailing zeros go first and then a bare point:
        // 0.020000 becomes 0.02, and 500.000000 becomes 500. The point stops the erasing, which
        // keeps the zeros of 500 itself.
        auto s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    }

    const nlohmann::json& _node;
    std::string _file;
    std::string _path;
};
