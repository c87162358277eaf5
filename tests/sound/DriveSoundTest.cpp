// Ten seconds of the recorded drive on the test level, heard as a player would hear them: the
// whole mix and the engine on its own are rendered offline, the mix is written to a WAV file
// and read back, and the engine's pitch is tracked in the sound itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/GameComponents.h"
#include "platform/app/GameServices.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/OfflineAudioBackend.h"
#include "platform/audio/WavEncoder.h"
#include "platform/input/TimelineFormat.h"
#include "platform/physics/RigidBody.h"
#include "state/Settings.h"
#include "support/HeadlessServices.h"
#include "vehicle/VehicleSound.h"
#include "vehicle/VehicleStandardInput.h"

#ifndef CR_FIXTURE_DIR
#define CR_FIXTURE_DIR "tests/fixtures"
#endif

namespace cr {
namespace {

constexpr int kRate = 22050;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr long kControlsDue = 1140;  // the recorded drive's controls come on 19 s in
constexpr long kRenderedFrames = 600;
constexpr float kEngineLoopHz = 105;  // content/sounds/engine.wav at playback rate 1

// Hears every voice in one rendering and the engine loop alone in another.
class TwoEars : public AudioBackend {
public:
    TwoEars()
        : all(kRate, 1),
          engine(kRate, 1, [](const AudioClip& c) { return c.name() == "engine"; }) {}
    void submit(const std::vector<VoiceCommand>& commands) override {
        all.submit(commands);
        engine.submit(commands);
    }
    std::string name() const override { return "two ears"; }
    void render(double seconds) {
        all.render(seconds);
        engine.render(seconds);
    }
    OfflineAudioBackend all;
    OfflineAudioBackend engine;
};

struct FrameRecord {
    float pitch = 0;  // what the vehicle asked the engine loop for
    int gear = 0;
    float speed = 0;
};

// The test level with the recorded touch drive and the chosen vehicle's sound component.
class DriveSound {
public:
    DriveSound() : folder_(testing::freshFolder("drive-sound")), log_(false) {
        GameServicesSettings settings = testing::headlessServices(folder_, queued_);
        std::string error;
        settings.buildList =
            BuildList::load(std::filesystem::path(CR_CONTENT_DIR) / "build.json", error);
        settings.registerComponents = registerGameComponents;
        settings.audioOutput = AudioOutput::Device;
        settings.audioDevice = [this](std::string&) -> std::unique_ptr<AudioBackend> {
            auto ears = std::make_unique<TwoEars>();
            ears_ = ears.get();
            return ears;
        };
        services_ = std::make_unique<GameServices>(log_, std::move(settings));
        VehicleStandardInput::isLeft = VehicleStandardInput::isRigh = false;
        VehicleStandardInput::speed = VehicleStandardInput::reverseSp = false;
        writeSetting(services_->store, keys::VehicleIndex, 2);
        TimelineResult loaded =
            loadTimeline(std::filesystem::path(CR_FIXTURE_DIR) / "drive_to_finish.json");
        EXPECT_TRUE(loaded.ok()) << loaded.error;
        timeline_ = std::move(loaded.timeline);
        startError = services_->scenes.loadNow("TestLevel");
    }
    ~DriveSound() {
        services_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    DriveSound(const DriveSound&) = delete;
    DriveSound& operator=(const DriveSound&) = delete;

    long frame() const { return static_cast<long>(services_->engine.time().frameCount()); }

    // Runs the drive through `until`, rendering each frame's sound after it; frames from
    // `recordFrom` on are kept in the renderings and in `records`.
    void runThrough(long until, long recordFrom) {
        while (frame() <= until) {
            for (; next_ < timeline_.size() && timeline_[next_].frame == frame(); ++next_) {
                queued_.queued.push_back(timeline_[next_].event);
            }
            const bool recording = frame() >= recordFrom;
            services_->engine.tick(static_cast<float>(kFrameSeconds));
            if (!recording) {
                ears_->render(kFrameSeconds);
                ears_->all.clearRendered();
                ears_->engine.clearRendered();
                continue;
            }
            ears_->render(kFrameSeconds);
            FrameRecord r;
            if (const VehicleSound* sound = vehicleSound()) {
                r.pitch = sound->enginePitch();
                r.gear = sound->gear();
            }
            if (const GameObject* car = services_->engine.scene().find("Car2")) {
                if (const RigidBody* body = car->getComponent<RigidBody>()) {
                    r.speed = dot(body->velocity(), car->transform().forward());
                }
            }
            records.push_back(r);
        }
    }

    const VehicleSound* vehicleSound() const {
        const GameObject* car = services_->engine.scene().find("Car2");
        return car != nullptr ? car->getComponent<VehicleSound>() : nullptr;
    }

    TwoEars& ears() { return *ears_; }
    std::string startError;
    std::vector<FrameRecord> records;

private:
    std::filesystem::path folder_;
    Log log_;
    QueuedInput queued_;
    TwoEars* ears_ = nullptr;
    std::unique_ptr<GameServices> services_;
    Timeline timeline_;
    std::size_t next_ = 0;
};

// The fundamental of samples[at, at + size), searched between `low` and `high` Hz: the lag of
// the highest normalised autocorrelation, refined between its neighbours.
float trackPitch(const std::vector<float>& samples, std::size_t at, std::size_t size, float low,
                 float high) {
    const auto shortest = static_cast<std::size_t>(kRate / high);
    const auto longest = static_cast<std::size_t>(kRate / low) + 1;
    if (shortest < 2 || at + size + longest + 2 > samples.size()) {
        return 0;
    }
    std::vector<double> score(longest + 2, -1.0);
    for (std::size_t lag = shortest - 1; lag <= longest + 1; ++lag) {
        double cross = 0;
        double energyA = 0;
        double energyB = 0;
        for (std::size_t i = at; i < at + size; ++i) {
            const double a = samples[i];
            const double b = samples[i + lag];
            cross += a * b;
            energyA += a * a;
            energyB += b * b;
        }
        score[lag] = energyA > 0 && energyB > 0 ? cross / std::sqrt(energyA * energyB) : 0;
    }
    std::size_t best = shortest;
    for (std::size_t lag = shortest; lag <= longest; ++lag) {
        if (score[lag] > score[best]) {
            best = lag;
        }
    }
    const double left = score[best - 1];
    const double mid = score[best];
    const double right = score[best + 1];
    const double bend = left - 2 * mid + right;
    const double shift = bend < 0 ? 0.5 * (left - right) / bend : 0.0;
    return static_cast<float>(kRate / (static_cast<double>(best) + shift));
}

class DriveSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        drive_ = new DriveSound();
        ASSERT_EQ(drive_->startError, "");
        drive_->runThrough(kControlsDue + kRenderedFrames - 1, kControlsDue);
        mix_ = new std::vector<float>();
        std::string error;
        const std::filesystem::path file = std::filesystem::current_path() / "drive_sound.wav";
        ASSERT_TRUE(writeWav16(file, drive_->ears().all.rendered(), kRate, 1, error)) << error;
        const AudioClip heard = AudioClip::load(file);
        mix_->assign(heard.samples(), heard.samples() + heard.frames());
    }
    static void TearDownTestSuite() {
        delete drive_;
        delete mix_;
        drive_ = nullptr;
        mix_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(drive_, nullptr);
        ASSERT_EQ(drive_->records.size(), static_cast<std::size_t>(kRenderedFrames));
    }

    static const FrameRecord& recordAt(std::size_t sample) {
        const auto f =
            static_cast<std::size_t>(static_cast<double>(sample) / kRate / kFrameSeconds);
        return drive_->records[std::min(f, drive_->records.size() - 1)];
    }

    static DriveSound* drive_;
    static std::vector<float>* mix_;
};

DriveSound* DriveSoundTest::drive_ = nullptr;
std::vector<float>* DriveSoundTest::mix_ = nullptr;

TEST_F(DriveSoundTest, TheWavFileHoldsTenSecondsOfTheMixAndNoSampleClips) {
    EXPECT_EQ(mix_->size(), static_cast<std::size_t>(10 * kRate));
    long clipped = 0;
    float peak = 0;
    for (float x : *mix_) {
        peak = std::max(peak, std::abs(x));
        clipped += std::abs(x) >= 32767.0f / 32768.0f ? 1 : 0;
    }
    EXPECT_EQ(clipped, 0) << "peak " << peak;
    EXPECT_FLOAT_EQ(drive_->ears().all.mixer().limiterGain(), 1.0f)
        << "the fixed gains leave headroom: the limiter is not holding the mix down";
    // Sound throughout: the engine never stops during the drive.
    for (std::size_t at = 0; at + kRate / 10 <= mix_->size(); at += kRate / 10) {
        double energy = 0;
        for (std::size_t i = at; i < at + kRate / 10; ++i) {
            energy += (*mix_)[i] * (*mix_)[i];
        }
        EXPECT_GT(std::sqrt(energy / (kRate / 10)), 0.01) << "silent at " << at / double(kRate);
    }
}

TEST_F(DriveSoundTest, TheEnginesPitchInTheSoundIsTheOneItsGearboxAskedFor) {
    const std::vector<float>& engine = drive_->ears().engine.rendered();
    constexpr std::size_t kWindow = 1024;
    int steady = 0;
    for (std::size_t at = 0; at + kWindow + 1000 < engine.size(); at += kRate / 20) {
        float low = recordAt(at).pitch;
        float high = low;
        for (std::size_t i = at; i <= at + kWindow + 600; i += kRate / 120) {
            low = std::min(low, recordAt(i).pitch);
            high = std::max(high, recordAt(i).pitch);
        }
        if (high - low > 0.02f * low) {
            continue;  // gliding or shifting: no one pitch to hear
        }
        ++steady;
        const float expected = kEngineLoopHz * 0.5f * (low + high);
        const float heard = trackPitch(engine, at, kWindow, expected / 1.6f, expected * 1.6f);
        EXPECT_NEAR(heard / expected, 1.0f, 0.025f)
            << "at " << at / double(kRate) << " s, gear " << recordAt(at).gear;
    }
    EXPECT_GT(steady, 60) << "much of the drive holds a pitch long enough to hear it";
}

TEST_F(DriveSoundTest, TheEnginesPitchFollowsTheSpeedThroughTheGearsAndDropsAtEachShift) {
    const std::vector<FrameRecord>& r = drive_->records;
    const VehicleSound& sound = *drive_->vehicleSound();
    const GearboxTuning& box = sound.tuning();
    // The gears the drive goes through, in order: standing in first, backing off the start,
    // then up through the box and down again as the car brakes for the finish.
    std::vector<int> gears;
    std::vector<std::size_t> shifts;
    for (std::size_t f = 0; f < r.size(); ++f) {
        if (gears.empty() || gears.back() != r[f].gear) {
            gears.push_back(r[f].gear);
            shifts.push_back(f);
        }
    }
    EXPECT_EQ(gears, (std::vector<int>{1, -1, 1, 2, 3, 4, 5, 4, 3, 2, 1}));

    // In gear, the rpm is the speed times the gear's ratio (where the speed holds for a tenth
    // of a second: while it changes fast, the eased rpm trails it a little).
    const float perMetrePerSecond = 60.0f / (2.0f * 3.14159265f) / box.wheelRadius * box.finalDrive;
    int checked = 0;
    for (std::size_t f = 1; f < r.size(); ++f) {
        const int gear = r[f].gear;
        const bool settled = f >= 20 && r[f - 20].gear == gear && r[f - 1].gear == gear &&
                             std::abs(r[f].speed - r[f - 6].speed) < 0.02f * std::abs(r[f].speed);
        const float geared = std::abs(r[f].speed) * perMetrePerSecond *
                             box.ratios[static_cast<std::size_t>(std::max(gear, 1) - 1)];
        if (!settled || geared < 2 * box.idleRpm) {
            continue;
        }
        ++checked;
        EXPECT_NEAR(r[f].pitch * sound.loopRpm / geared, 1.0f, 0.04f) << "frame " << f;
    }
    EXPECT_GT(checked, 200);

    // Each upshift is heard as a drop by the step between the two ratios, give or take what
    // the car gains in speed across it: a few frames just before the shift against a few once
    // the rpm has settled in the new gear.
    const std::vector<float>& engine = drive_->ears().engine.rendered();
    const double samplesPerFrame = kRate * kFrameSeconds;
    const auto span = [&](std::size_t from) {
        double pitch = 0;
        double speed = 0;
        for (std::size_t f = from; f < from + 3; ++f) {
            pitch += r[f].pitch / 3.0;
            speed += r[f].speed / 3.0;
        }
        const auto asked = static_cast<float>(kEngineLoopHz * pitch);
        const auto at = static_cast<std::size_t>(static_cast<double>(from) * samplesPerFrame);
        const float heard = trackPitch(engine, at, 1024, asked / 1.6f, asked * 1.6f);
        EXPECT_NEAR(heard / asked, 1.0f, 0.03f) << "frame " << from;
        return std::pair<float, float>(heard, static_cast<float>(speed));
    };
    int upshifts = 0;
    for (std::size_t s = 1; s < shifts.size(); ++s) {
        if (gears[s - 1] < 1 || gears[s] != gears[s - 1] + 1 || shifts[s] + 12 >= r.size()) {
            continue;
        }
        ++upshifts;
        SCOPED_TRACE("shift into gear " + std::to_string(gears[s]));
        const auto [before, speedBefore] = span(shifts[s] - 4);
        const auto [after, speedAfter] = span(shifts[s] + 3);
        const float step = box.ratios[static_cast<std::size_t>(gears[s]) - 1] /
                           box.ratios[static_cast<std::size_t>(gears[s - 1]) - 1];
        EXPECT_NEAR(after / before, step * speedAfter / speedBefore, 0.05f);
        EXPECT_LT(after / before, 0.9f) << "a shift is heard as a drop";
    }
    EXPECT_EQ(upshifts, 4);
}

}  // namespace
}  // namespace cr
