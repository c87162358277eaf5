/*
 * Builds an engine, a settings store and an ad platform and moves time on by ticking the engine. A
 * test asks for ads through ads(), runs frames, then reads the outcome from the platform, the
 * store or the log.
 */
#pragma once
// An engine with an in-memory store and an ad platform configured from JSON text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/ads/AdPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace cr::testing {

inline AdConfig adConfigFrom(std::string_view json) {
    AdConfigResult result = parseAdConfig(json, "test ads.json");
    // Reports a bad test configuration without stopping, since an ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(result.ok()) << result.error;
    return result.config;
}

class AdWorld {
public:
    explicit AdWorld(std::string_view json)
        : log_(false), engine_(log_), store_(log_), ads_(store_, log_, adConfigFrom(json)) {
        engine_.provide(store_);
        engine_.provide(ads_);
    }
    // Shuts down while the store and the platform still exist; being declared after the engine,
    // they are destroyed before it.
    ~AdWorld() { engine_.shutdown(); }

    void frame(float seconds = 1.0f / 60.0f) { engine_.tick(seconds); }
    void frames(int count, float seconds) {
        for (int i = 0; i < count; ++i) {
            frame(seconds);
        }
    }
    // Lines are kept as "info: text"; the whole line must match.
    int linesEqualTo(std::string_view line) const {
        return static_cast<int>(std::count(log_.recent().begin(), log_.recent().end(), line));
    }

    Engine& engine() { return engine_; }
    SettingsStore& store() { return store_; }
    AdPlatform& ads() { return ads_; }
    Log& log() { return log_; }
    const ShownAd* lastShown() const {
        return ads_.history().empty() ? nullptr : &ads_.history().back();
    }

private:
    Log log_;
    Engine engine_;
    SettingsStore store_;
    AdPlatform ads_;
};

}  // namespace cr::testing
