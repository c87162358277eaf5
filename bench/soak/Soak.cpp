// The soak: one headless game plays the test levels in turn, each driven by its recorded drive,
// for an hour of game time, and samples its memory every game minute. A leak shows as growth
// between the first sample after warm-up and the last; noise is a little of either.
// Prints one line per sample, then a summary line and a verdict; writes the summary as JSON to
// the file named by --json.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "platform/app/GameServices.h"
#include "platform/input/InputSource.h"
#include "platform/input/TimelineFormat.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"
#include "vehicle/VehicleStandardInput.h"

namespace {

using namespace cr;
namespace fs = std::filesystem;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr long kFramesPerMinute = 60 * 60;
constexpr int kMinutes = 60;
constexpr int kWarmUpMinutes = 5;  // caches, pools and the allocator's arenas fill up first
// Growth below this is noise: a megabyte, or one per cent of what the game holds.
constexpr double kNoiseBytes = 1024.0 * 1024.0;
constexpr double kNoiseShare = 0.01;

struct Drive {
    std::string scene;
    Timeline timeline;
    long frames = 0;  // the drive reaches the level's finish and payouts within these
    // Settings the drive was recorded with (vehicle, control layout).
    std::vector<std::pair<SettingKey<int>, int>> settings;
};

Timeline loadDrive(const char* name) {
    TimelineResult loaded = loadTimeline(fs::path(CR_FIXTURE_DIR) / name);
    if (!loaded.ok()) {
        throw std::runtime_error(loaded.error);
    }
    return loaded.timeline;
}

struct Sample {
    int minute = 0;
    double residentBytes = 0;
    double inUseBytes = 0;
};

Sample sample(int minute) {
    Sample s;
    s.minute = minute;
    long pages = 0;
    long resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    s.residentBytes = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
    const struct mallinfo2 info = mallinfo2();
    s.inUseBytes = static_cast<double>(info.uordblks + info.hblkhd);
    return s;
}

// Least-squares slope in bytes per minute.
double slope(const std::vector<Sample>& samples, double Sample::*field) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample& s : samples) {
        const double x = s.minute;
        const double y = s.*field;
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double denominator = n * sxx - sx * sx;
    return denominator == 0 ? 0 : (n * sxy - sx * sy) / denominator;
}

struct Growth {
    double first = 0;
    double last = 0;
    double perMinute = 0;
    double noise = 0;
    bool grows = false;
};

// Both the end-to-end change and the fitted trend over the span must stay within the noise.
Growth growthOf(const std::vector<Sample>& afterWarmUp, double Sample::*field) {
    Growth g;
    g.first = afterWarmUp.front().*field;
    g.last = afterWarmUp.back().*field;
    g.perMinute = slope(afterWarmUp, field);
    g.noise = kNoiseBytes + kNoiseShare * g.first;
    const double span = afterWarmUp.back().minute - afterWarmUp.front().minute;
    g.grows = g.last - g.first > g.noise || g.perMinute * span > g.noise;
    return g;
}

double mebibytes(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

int run(const fs::path& jsonFile) {
    const std::vector<Drive> drives = {
        {"TestLevel", loadDrive("drive_to_finish.json"), 2100, {{keys::VehicleIndex, 2}}},
        {"CarLevel", loadDrive("car_drive_buttons.json"), 1200, {{keys::selectionMode, 2}}},
    };

    const fs::path folder = fs::temp_directory_path() / ("cr-soak-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    Log log(false);
    QueuedInput input;
    GameServicesSettings settings;
    settings.contentRoot = CR_CONTENT_DIR;
    settings.settingsFile = folder / "settings.db";
    std::string error;
    settings.buildList = BuildList::load(fs::path(CR_CONTENT_DIR) / "build.json", error);
    if (!error.empty()) {
        std::fprintf(stderr, "soak: %s\n", error.c_str());
        return 1;
    }
    settings.inputSource = &input;
    settings.registerComponents = registerGameComponents;
    auto services = std::make_unique<GameServices>(log, std::move(settings));
    Engine& engine = services->engine;

    std::vector<Sample> samples;
    long frames = 0;
    int levels = 0;
    int finished = 0;
    const long total = kMinutes * kFramesPerMinute;
    while (frames < total) {
        const Drive& drive = drives[static_cast<std::size_t>(levels % drives.size())];
        for (const auto& [key, value] : drive.settings) {
            writeSetting(services->store, key, value);
        }
        // The button flags are class-wide and outlive levels; a drive starts with them up.
        VehicleStandardInput::isLeft = VehicleStandardInput::isRigh = false;
        VehicleStandardInput::speed = VehicleStandardInput::reverseSp = false;
        const int walletBefore = readSetting(services->store, keys::TotalCoins);
        // As the game switches: asked for during a frame, carried out at its end.
        if (!services->scenes.loadScene(drive.scene)) {
            std::fprintf(stderr, "soak: cannot load %s\n", drive.scene.c_str());
            return 1;
        }
        engine.tick(kFrameSeconds);
        ++frames;
        std::size_t next = 0;
        for (long at = 0; at < drive.frames && frames < total; ++at) {
            for (; next < drive.timeline.size() && drive.timeline[next].frame == at; ++next) {
                input.queued.push_back(drive.timeline[next].event);
            }
            engine.tick(kFrameSeconds);
            ++frames;
            if (frames % kFramesPerMinute == 0) {
                samples.push_back(sample(static_cast<int>(frames / kFramesPerMinute)));
                const Sample& s = samples.back();
                std::printf("minute %2d  resident %7.1f MiB  in use %7.1f MiB  (%s)\n", s.minute,
                            mebibytes(s.residentBytes), mebibytes(s.inUseBytes),
                            drive.scene.c_str());
                std::fflush(stdout);
            }
        }
        ++levels;
        // Each drive ends in the level's payouts: a level that paid nothing was not played.
        if (readSetting(services->store, keys::TotalCoins) > walletBefore) {
            ++finished;
        }
    }
    services.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);

    const std::vector<Sample> afterWarmUp(samples.begin() + kWarmUpMinutes - 1, samples.end());
    const Growth resident = growthOf(afterWarmUp, &Sample::residentBytes);
    const Growth inUse = growthOf(afterWarmUp, &Sample::inUseBytes);
    const bool grows = resident.grows || inUse.grows;
    // The last level may be cut short by the hour's end.
    const bool played = finished >= levels - 1;
    std::printf(
        "soak: %d game minutes, %d levels played, %d finished; from minute %d to %d: resident "
        "%+.2f MiB "
        "(%+.1f KiB/min), in use %+.2f MiB (%+.1f KiB/min); noise %.2f / %.2f MiB\n",
        kMinutes, levels, finished, afterWarmUp.front().minute, afterWarmUp.back().minute,
        mebibytes(resident.last - resident.first), resident.perMinute / 1024.0,
        mebibytes(inUse.last - inUse.first), inUse.perMinute / 1024.0, mebibytes(resident.noise),
        mebibytes(inUse.noise));
    std::printf("verdict soak: %s\n",
                grows ? "GROWS (beyond noise)" : "OK (no growth beyond noise)");

    if (!jsonFile.empty()) {
        std::ofstream out(jsonFile);
        auto part = [](const Growth& g) {
            return "{\"first\": " + std::to_string(g.first) +
                   ", \"last\": " + std::to_string(g.last) +
                   ", \"perMinute\": " + std::to_string(g.perMinute) +
                   ", \"noise\": " + std::to_string(g.noise) +
                   ", \"grows\": " + (g.grows ? "true" : "false") + "}";
        };
        out << "{\"minutes\": " << kMinutes << ", \"levels\": " << levels
            << ", \"finished\": " << finished << ", \"from\": " << afterWarmUp.front().minute
            << ", \"to\": " << afterWarmUp.back().minute << ", \"resident\": " << part(resident)
            << ", \"inUse\": " << part(inUse) << ", \"grows\": " << (grows ? "true" : "false")
            << "}\n";
    }
    return grows || !played ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path jsonFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json" && i + 1 < argc) {
            jsonFile = argv[++i];
        } else {
            std::fprintf(stderr, "usage: soak [--json FILE]\n");
            return 2;
        }
    }
    try {
        return run(jsonFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 1;
    }
}
