/*
 * Turns the advertiser list from JSON text into an AdConfig, or into an error message that starts
 * with the source name. Reading goes top down, from the root to each advertiser to each ad kind,
 * and every level passes along a path such as advertisers[0] so a message can point at the entry.
 * The readers throw ConfigError at the first problem; parseAdConfig catches it and returns an
 * empty config with the message, so one bad entry refuses the whole list.
 */
#include "platform/ads/AdConfig.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/core/ContentFile.h"
#include "platform/core/ContentJson.h"
#include "platform/core/TextPosition.h"

namespace cr {

namespace {

using Json = nlohmann::json;

constexpr double kDefaultInterstitialSeconds = 5;
constexpr double kDefaultRewardedSeconds = 15;

// A bad entry; the message names the entry, the caller adds the file.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Unknown keys are typos more often than not, so they are refused rather than skipped.
void onlyKeys(const Json& object, const std::string& where,
              std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view name : allowed) {
            known = known || key == name;
        }
        if (!known) {
            throw ConfigError(where + ": unknown key \"" + key + "\"");
        }
    }
}

// The fallback covers only an absent key. A key that is present with another type, null included,
// is an error.
bool readBool(const Json& object, const std::string& where, const char* key, bool fallback) {
    auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    if (!it->is_boolean()) {
        throw ConfigError(where + "." + key + ": must be true or false");
    }
    return it->get<bool>();
}

double readSeconds(const Json& object, const std::string& where, const char* key, double fallback) {
    auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    // The type is tested first because get<double>() throws on text. Zero passes here; callers
    // that need more than zero check for themselves.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
        throw ConfigError(where + "." + key + ": must be a number of seconds, 0 or more");
    }
    return it->get<double>();
}

AdKindConfig readKind(const Json& object, const std::string& where, AdKind kind) {
    if (!object.is_object()) {
        throw ConfigError(where + ": must be an object");
    }
    AdKindConfig config;
    // Being listed is what makes a kind served: an empty object is enough and takes all the
    // defaults. For an interstitial that means ready, 5 seconds and closableAfter 0.
    config.served = true;
    if (kind == AdKind::Banner) {
        // A banner has no duration, so "seconds" or "closableAfter" on one is refused as an
        // unknown key.
        onlyKeys(object, where, {"ready"});
        config.ready = readBool(object, where, "ready", true);
        return config;
    }
    if (kind == AdKind::Rewarded) {
        // "watchedToEnd" is accepted here but read in readAdvertiser, because it is stored on the
        // advertiser and not on the kind.
        onlyKeys(object, where, {"ready", "seconds", "closableAfter", "watchedToEnd"});
    } else {
        onlyKeys(object, where, {"ready", "seconds", "closableAfter"});
    }
    config.ready = readBool(object, where, "ready", true);
    config.seconds = readSeconds(
        object, where, "seconds",
        kind == AdKind::Rewarded ? kDefaultRewardedSeconds : kDefaultInterstitialSeconds);
    if (config.seconds <= 0) {
        throw ConfigError(where + ".seconds: must be above 0");
    }
    config.closableAfter = readSeconds(object, where, "closableAfter", 0);
    // The comparison uses the final length, default included: an interstitial with closableAfter 8
    // and no "seconds" is refused, since 8 is above 5. Equal values are allowed.
    if (config.closableAfter > config.seconds) {
        throw ConfigError(where + ".closableAfter: must not be later than \"seconds\"");
    }
    return config;
}

AdvertiserConfig readAdvertiser(const Json& object, const std::string& index) {
    if (!object.is_object()) {
        throw ConfigError(index + ": must be an object");
    }
    // The name is checked before the other keys so that later messages can quote it next to the
    // index.
    auto name = object.find("name");
    if (name == object.end() || !name->is_string() || name->get<std::string>().empty()) {
        throw ConfigError(index + ".name: must be a non-empty text");
    }
    AdvertiserConfig config;
    config.name = name->get<std::string>();
    std::string where = index + " (\"" + config.name + "\")";
    onlyKeys(object, where, {"name", "banner", "interstitial", "rewarded"});
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
        // The JSON keys are the adKindName texts, so changing one of those texts changes the file
        // format too. An absent kind keeps its default AdKindConfig.
        auto it = object.find(adKindName(kind));
        if (it != object.end()) {
            config.kind(kind) = readKind(*it, where + "." + adKindName(kind), kind);
        }
    }
    // readKind has already thrown if "rewarded" is not an object, so the lookup inside it can rely
    // on that here.
    if (auto it = object.find("rewarded"); it != object.end()) {
        config.watchedToEnd = readBool(*it, where + ".rewarded", "watchedToEnd", true);
    }
    return config;
}

AdConfig readConfig(const Json& root) {
    if (!root.is_object()) {
        throw ConfigError("the file must hold one object");
    }
    onlyKeys(root, "top level", {"debug", "advertisers"});
    AdConfig config;
    config.debug = readBool(root, "top level", "debug", false);
    auto list = root.find("advertisers");
    if (list == root.end() || !list->is_array()) {
        throw ConfigError("\"advertisers\": must be a list");
    }
    std::set<std::string> names;
    for (std::size_t i = 0; i < list->size(); ++i) {
        AdvertiserConfig advertiser =
            readAdvertiser((*list)[i], "advertisers[" + std::to_string(i) + "]");
        // insert reports false for a name already in the set. The comparison is exact, so names
        // that differ only in case count as different.
        if (!names.insert(advertiser.name).second) {
            throw ConfigError("advertisers[" + std::to_string(i) + "].name: \"" + advertiser.name +
                              "\" is already used by an earlier advertiser");
        }
        config.advertisers.push_back(std::move(advertiser));
    }
    return config;
}

}  // namespace

const char* adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
    }
    // Reached only by a value outside the enumerators; it gives such a value a defined result,
    // matching the fallback in kind().
    return "banner";
}

const AdKindConfig& AdvertiserConfig::kind(AdKind which) const {
    switch (which) {
        case AdKind::Banner:
            return banner;
        case AdKind::Interstitial:
            return interstitial;
        case AdKind::Rewarded:
            return rewarded;
    }
    return banner;
}

AdKindConfig& AdvertiserConfig::kind(AdKind which) {
    // Reuses the const overload so the mapping exists once. Casting const away is valid because
    // this overload runs only on a non-const object.
    return const_cast<AdKindConfig&>(std::as_const(*this).kind(which));
}

AdConfigResult parseAdConfig(std::string_view text, std::string_view sourceName) {
    std::string source(sourceName);
    Json root;
    try {
        root = parseContentJson(text);
    } catch (const Json::parse_error& e) {
        // The parser reports a byte offset, which describePosition needs the original text to turn
        // into a readable place.
        return {{}, source + ": " + describePosition(text, e.byte) + ": not valid JSON"};
    } catch (const JsonRefused& e) {
        return {{}, source + ": " + e.what()};
    }
    // By now the JSON is well formed, so errors name the entry by its path instead of a position
    // in the text.
    try {
        return {readConfig(root), {}};
    } catch (const ConfigError& e) {
        return {{}, source + ": " + e.what()};
    }
}

AdConfigResult loadAdConfig(const std::filesystem::path& file) {
    ContentFile read = readRegularFile(file);
    if (!read.ok()) {
        // A read failure comes back in the same error field as a parse failure, so callers have
        // one check to make.
        return {{}, file.string() + ": cannot read the advertiser list: " + read.error};
    }
    return parseAdConfig(read.text(), file.string());
}

}  // namespace cr
