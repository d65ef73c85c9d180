/*
 * Groups fixed texts for analytics calls in nested structs, so that callers name a value instead
 * of spelling it. There is no state and nothing to construct: the members are compile-time views
 * of string literals, which stay valid for the whole run.
 */
#pragma once

#include <string_view>

namespace Tarn::Models {

// Texts that callers pass to the event catalogue as ad types, ad positions,
// sources, resources and resource origins.
struct Analytics {
    struct Ad {
        struct Interstitial {
            static constexpr std::string_view TypeName = "Interstitial";
            struct Position {
                static constexpr std::string_view LevelCompleted = "LevelCompleted";
                static constexpr std::string_view LevelFailed = "LevelFailed";
            };
        };
        struct Rewarded {
            static constexpr std::string_view TypeName = "Rewarded";
            struct Position {
                static constexpr std::string_view EndOfLevelRewardMultiplier =
                    "EndOfLevelRewardMultiplier";
            };
        };
    };
    struct Sources {
        // Same text as the interstitial position of that name, but a separate constant: a change
        // to one leaves the other as it is.
        static constexpr std::string_view LevelCompleted = "LevelCompleted";
    };
    struct Resource {
        static constexpr std::string_view Coin = "Coin";
    };
    struct ResourceOrigin {
        static constexpr std::string_view RewardedAd = "RewardedAd";
        static constexpr std::string_view Reward = "Reward";
        static constexpr std::string_view Purchased = "Purchased";
    };
};

}  // namespace Tarn::Models
