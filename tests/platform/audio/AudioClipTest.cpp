/*
 * Loads sounds from WAV files and JSON tone descriptions and checks the resulting clips: format,
 * length, sample values, and the error when a source is bad. Tests that need the disk build their
 * bytes in memory, write them into a folder of their own and pass the path to AudioClip::load;
 * decoder tests hand the bytes straight to decodeWav. A second group checks clips whose samples
 * are made on first use and shared by copies, so equality there stands for sharing. The last tests
 * read the sounds in the content folder, so they depend on its contents.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioTestKit.h"
#include "platform/audio/Tone.h"
#include "platform/audio/WavDecoder.h"

namespace cr {
namespace {

using test::WavWriter;

// Gives each test its own temporary folder, so a file name such as beep.json can be reused by
// several tests without one reading another's data.
class AudioClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart, and the test name
        // keeps tests within one process apart.
        folder_ = std::filesystem::temp_directory_path() /
                  ("cr-audio-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::path file = folder_ / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is returned and loaded. Opening also truncates, so writing a name again
        // replaces the whole file; the loops that reuse one name rely on that.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    // Copies just the characters, with no terminating zero, so a JSON text reaches the parser
    // exactly as written.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        return write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    std::filesystem::path folder_;
};

TEST_F(AudioClipFiles, A16BitWavLoadsWithItsRateChannelsSamplesAndLength) {
    // Four values over two channels make two frames, stored left, right, left, right. So sample(0,
    // 1) is the second value, 16384 / 32768 = 0.5, and sample(1, 0) is the third, -32768 / 32768 =
    // -1. The top value 32767 falls just short of 1, hence the looser check on it.
    auto file =
        write("beep.wav", WavWriter::file(1, 2, 8000, 16, test::pcm16({0, 16384, -32768, 32767})));
    AudioClip clip = AudioClip::load(file);
    EXPECT_EQ(clip.name(), "beep");
    EXPECT_EQ(clip.sampleRate(), 8000);
    EXPECT_EQ(clip.channels(), 2);
    EXPECT_EQ(clip.frames(), 2);
    EXPECT_FLOAT_EQ(clip.length(), 2.0f / 8000.0f);
    EXPECT_FLOAT_EQ(clip.sample(0, 1), 0.5f);
    EXPECT_FLOAT_EQ(clip.sample(1, 0), -1.0f);
    EXPECT_NEAR(clip.sample(1, 1), 1.0f, 1e-4);
}

struct FormatCase {
    const char* what;
    // The code stored in the fmt chunk: 1 for integer PCM, 3 for floating point. Together with the
    // bit depth it picks how the data bytes are read.
    std::uint16_t format;
    int bits;
    std::vector<std::uint8_t> data;  // two mono frames
    float first;
    float second;
};

TEST_F(AudioClipFiles, EverySupportedSampleFormatDecodesToTheSameScale) {
    // Integer samples are little-endian and are divided by half their range. 8-bit ones are
    // unsigned around 0x80, so 0xC0 gives (192 - 128) / 128 = 0.5. In 24 bits, 00 00 40 is
    // 0x400000, or 4194304 / 8388608 = 0.5, and 00 00 C0 has its sign bit set and gives -0.5,
    // which fails if the sign is not extended.
    const FormatCase cases[] = {
        {"8-bit unsigned", 1, 8, {0x80, 0xC0}, 0.0f, 0.5f},
        {"16-bit", 1, 16, test::pcm16({-16384, 8192}), -0.5f, 0.25f},
        {"24-bit", 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}, 0.5f, -0.5f},
        {"32-bit", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}, 0.5f, -0.5f},
        {"32-bit float", 3, 32, test::float32({0.75f, -0.125f}), 0.75f, -0.125f},
        {"64-bit float", 3, 64, test::float64({-0.375, 0.625}), -0.375f, 0.625f},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedWav wav = decodeWav(WavWriter::file(c.format, 1, 44100, c.bits, c.data));
        // Stops the test here on a wrong count, since the next lines index both samples.
        ASSERT_EQ(wav.samples.size(), 2u);
        EXPECT_FLOAT_EQ(wav.samples[0], c.first);
        EXPECT_FLOAT_EQ(wav.samples[1], c.second);
    }
}

// Louder than full scale is clipped there; a 64-bit sample beyond a float's range would
// otherwise read as infinity, and a sample that is no number reads as silence.
TEST_F(AudioClipFiles, FloatSamplesAreClippedAtFullScaleAndNonNumbersAreSilent) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The order of the decoder's steps matters here. 6.7e252 is finite and must become 1, while an
    // infinity in the file counts as no number and must become 0; narrowing to float before
    // clipping would turn the first into the second.
    const FormatCase cases[] = {
        {"64-bit beyond a float", 3, 64, test::float64({6.7e252, -6.7e252}), 1.0f, -1.0f},
        {"64-bit just beyond full scale", 3, 64, test::float64({1.0000001, -3.5}), 1.0f, -1.0f},
        {"64-bit not a number", 3, 64, test::float64({kNan, -kInf}), 0.0f, 0.0f},
        {"32-bit beyond full scale", 3, 32, test::float32({3e38f, -1.5f}), 1.0f, -1.0f},
        {"32-bit not a number", 3, 32,
         test::float32({static_cast<float>(kNan), static_cast<float>(kInf)}), 0.0f, 0.0f},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedWav wav = decodeWav(WavWriter::file(c.format, 1, 44100, c.bits, c.data));
        ASSERT_EQ(wav.samples.size(), 2u);
        // Compared exactly: the results are the fixed values 0, 1 and -1, with no rounding to
        // allow for.
        EXPECT_EQ(wav.samples[0], c.first);
        EXPECT_EQ(wav.samples[1], c.second);
    }
}

TEST_F(AudioClipFiles, TheExtensibleHeaderAndUnknownChunksAreRead) {
    WavWriter w;
    w.text("RIFF");
    w.u32(0);  // many writers leave the RIFF size wrong; only the chunks count
    w.text("WAVE");
    w.text("LIST");
    // The stated size leaves out the pad byte. A reader that moves on by 3 instead of 4 lands on
    // the zero and never recognises the "fmt " that follows.
    w.u32(3);
    w.raw({1, 2, 3, 0});  // odd size, padded
    w.text("fmt ");
    // 40 bytes are the 16 of a plain header, 2 for the size of the extension and the 22 of the
    // extension itself.
    w.u32(40);
    // Marks the header as extensible, so the real sample format has to be taken from the start of
    // the GUID below, where 3 means float as in a plain header.
    w.u16(0xFFFE);
    w.u16(1);
    w.u32(22050);
    w.u32(22050 * 4);
    w.u16(4);
    w.u16(32);
    w.u16(22);
    w.u16(32);
    w.u32(4);
    w.raw({3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});  // float GUID
    w.text("data");
    w.u32(4);
    w.raw(test::float32({0.5f}));
    DecodedWav wav = decodeWav(w.bytes);
    EXPECT_EQ(wav.sampleRate, 22050);
    ASSERT_EQ(wav.samples.size(), 1u);
    EXPECT_FLOAT_EQ(wav.samples[0], 0.5f);
}

// One broken image and a piece of the message it must produce; the text around that piece is free
// to change.
struct BadCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* says;
};

// Works on a copy, so the caller's image stays intact for other cases. The index is not checked
// and must lie inside the image.
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at,
                                   std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

TEST_F(AudioClipFiles, ADamagedOrUnsupportedWavIsAClearErrorNamingTheFile) {
    // The image is 44 bytes of headers and 6 of samples. Dropping the last 2 leaves a data chunk
    // that claims 6 bytes and has 4; keeping the first 12 leaves just the RIFF header.
    const auto good = WavWriter::file(1, 1, 8000, 16, test::pcm16({1, 2, 3}));
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 2);
    std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 12);
    WavWriter noFormat;
    noFormat.text("RIFF");
    noFormat.u32(12);
    noFormat.text("WAVE");
    noFormat.text("data");
    noFormat.u32(2);
    noFormat.raw({0, 0});
    // Each message must name the fault meant by its case, even where another value is odd too: the
    // compressed image has a block size of 1 * 4 / 8 = 0 in whole numbers, yet the format is what
    // must be reported. In the last case byte 32 is the low byte of the block size, so 2 becomes
    // 7.
    const BadCase cases[] = {
        {"not a WAV at all", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0, 0}, "not a WAV file"},
        {"empty file", {}, "not a WAV file"},
        {"data cut short", truncated, "runs past the end"},
        {"no chunks", headerOnly, "no format chunk"},
        {"no format chunk", noFormat.bytes, "no format chunk"},
        {"compressed", WavWriter::file(2, 1, 8000, 4, {0, 0}), "format 2 is not supported"},
        {"six channels", WavWriter::file(1, 6, 8000, 16, std::vector<std::uint8_t>(12)),
         "6 channels"},
        {"12-bit", WavWriter::file(1, 1, 8000, 12, {0, 0}), "12-bit PCM"},
        {"no samples", WavWriter::file(1, 1, 8000, 16, {}), "no samples"},
        {"rate 0", WavWriter::file(1, 1, 0, 16, {0, 0}), "sample rate is 0"},
        {"wrong block size", withByte(good, 32, 7), "block size 7"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = write("bad.wav", c.bytes);
        // Caught by hand because the message is checked as well as the type. An exception of
        // another type leaves the loop and fails the test.
        try {
            AudioClip::load(file);
            ADD_FAILURE() << "loaded";
        } catch (const ClipError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.wav"), std::string::npos) << e.what();
        }
    }
}

TEST_F(AudioClipFiles, AMissingFileOrAnUnknownKindIsAnError) {
    EXPECT_THROW(AudioClip::load(folder_ / "nowhere.wav"), ClipError);
    // The file exists and can be read, so it is its kind that is refused.
    EXPECT_THROW(AudioClip::load(write("notes.txt", "hello")), ClipError);
}

TEST_F(AudioClipFiles, AToneFileDescribesAGeneratedSound) {
    auto file = write("beep.json", R"({"tone": 880, "seconds": 0.08, "shape": "square"})");
    AudioClip clip = AudioClip::load(file);
    EXPECT_EQ(clip.name(), "beep");
    EXPECT_EQ(clip.channels(), 1);
    // A clip holds whole frames, so its length may miss the requested seconds by up to one frame.
    EXPECT_NEAR(clip.length(), 0.08f, 1.0f / kToneSampleRate);
    float loudest = 0;
    for (std::int64_t i = 0; i < clip.frames(); ++i) {
        loudest = std::max(loudest, std::abs(clip.sample(i, 0)));
    }
    EXPECT_FLOAT_EQ(loudest, 0.5f);  // the default volume
}

TEST_F(AudioClipFiles, AToneDescribedAlikeIsMadeOnceWhileItIsInUse) {
    const std::string beep = R"({"tone": 880, "seconds": 0.08, "shape": "square"})";
    auto file = write("beep.json", beep);
    // Kept alive to the end of the test, because a tone is shared just while some clip still uses
    // it.
    AudioClip first = AudioClip::load(file);
    EXPECT_EQ(AudioClip::load(file), first) << "the same description again: the same samples";
    // Another folder, the same name and description: still the same sound.
    std::filesystem::create_directories(folder_ / "copy");
    EXPECT_EQ(AudioClip::load(write("copy/beep.json", beep)), first);
    // What differs is made on its own.
    AudioClip other = AudioClip::load(write("boop.json", beep));
    EXPECT_NE(other, first);
    EXPECT_EQ(other.name(), "boop");
    AudioClip lower =
        AudioClip::load(write("copy/beep2.json", R"({"tone": 440, "seconds": 0.08})"));
    EXPECT_NE(lower, first);
    // A file changed on disk is read anew, not taken from what was made before.
    write("beep.json", R"({"tone": 220, "seconds": 0.2})");
    AudioClip changed = AudioClip::load(file);
    EXPECT_NE(changed, first);
    EXPECT_NEAR(changed.length(), 0.2f, 1.0f / kToneSampleRate);
}

TEST(DeferredClip, KnowsItsLengthAtOnceAndMakesItsSamplesOnceWhenFirstAsked) {
    int made = 0;
    // Three frames of two channels need six values, and frame f, channel c sits at index 2f + c:
    // sample(2, 1) is value 5 and sample(1, 0) is value 2. The function holds a reference to the
    // counter, which therefore has to outlive the clip and its copies.
    AudioClip clip = AudioClip::deferred("later", 8000, 2, 3, [&made] {
        ++made;
        return std::vector<float>{0, 1, 2, 3, 4, 5};
    });
    EXPECT_EQ(clip.frames(), 3);
    EXPECT_FLOAT_EQ(clip.length(), 3.0f / 8000);
    EXPECT_EQ(made, 0) << "length and format come without the samples";
    AudioClip copy = clip;
    EXPECT_FLOAT_EQ(copy.sample(2, 1), 5.0f);
    EXPECT_FLOAT_EQ(clip.sample(1, 0), 2.0f);
    EXPECT_EQ(made, 1) << "copies share the samples made once";
    // No sample is asked for here, so a clip without frames or with three channels must be refused
    // when it is described, not when it is first played.
    EXPECT_THROW(AudioClip::deferred("none", 8000, 1, 0, [] { return std::vector<float>{}; }),
                 ClipError);
    EXPECT_THROW(AudioClip::deferred("bad", 8000, 3, 1, [] { return std::vector<float>{0}; }),
                 ClipError);
}

TEST(DeferredClip, AToneHasTheFramesItsSamplesFill) {
    // 0.001 and 60 are the bounds a tone may have: both are inside.
    for (double seconds : {0.001, 0.002, 0.0499, 0.08, 1.0, 60.0}) {
        SCOPED_TRACE(seconds);
        ToneRecipe recipe = toneRecipeFromJson({{"tone", 440}, {"seconds", seconds}});
        AudioClip clip = makeTone("t", recipe);
        // The frame count is given out before the samples exist, so it is worked out separately
        // from them. If the two rounded differently for a length such as 0.0499, a reader trusting
        // frames() would run past the samples or miss the last one.
        EXPECT_EQ(static_cast<std::int64_t>(toneSamples(recipe).size()), clip.frames());
        EXPECT_EQ(clip.frames(), toneFrames(recipe));
        EXPECT_FLOAT_EQ(clip.sample(clip.frames() - 1, 0), toneSamples(recipe).back());
    }
}

TEST_F(AudioClipFiles, EveryToneShapeStaysWithinItsVolume) {
    for (const char* shape : {"sine", "square", "triangle", "saw", "noise"}) {
        SCOPED_TRACE(shape);
        // Without a fade nothing lowers the ends, and 0.05 seconds at 440 Hz is 22 full cycles,
        // enough for each shape to come near its peak.
        ToneRecipe recipe = toneRecipeFromJson(
            {{"tone", 440}, {"seconds", 0.05}, {"shape", shape}, {"volume", 0.3}, {"fade", 0}});
        AudioClip clip = makeTone(shape, recipe);
        float loudest = 0;
        for (std::int64_t i = 0; i < clip.frames(); ++i) {
            loudest = std::max(loudest, std::abs(clip.sample(i, 0)));
        }
        EXPECT_LE(loudest, 0.3f + 1e-6f);
        // The lower bound catches a shape that is silent or far too quiet, which the upper bound
        // alone would let through.
        EXPECT_GT(loudest, 0.2f);
    }
}

TEST_F(AudioClipFiles, ABadToneIsAnErrorNamingTheEntry) {
    // A misspelt entry is an error rather than being ignored, and broken JSON must also arrive as
    // a ClipError carrying the file name, not as the JSON library's own exception.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"seconds": 1})", "needs \"tone\""},
        {R"({"tone": 0, "seconds": 1})", "\"tone\" must be"},
        {R"({"tone": 440, "seconds": -1})", "\"seconds\" must be"},
        {R"({"tone": 440, "seconds": 1, "shape": "organ"})", "unknown shape \"organ\""},
        {R"({"tone": 440, "seconds": 1, "volum": 1})", "unknown tone entry \"volum\""},
        {R"([440])", "must be an object"},
        {R"({"tone": 440,)", "parse error"},
    };
    for (auto [text, says] : cases) {
        SCOPED_TRACE(text);
        auto file = write("tone.json", text);
        try {
            AudioClip::load(file);
            ADD_FAILURE() << "loaded";
        } catch (const ClipError& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("tone.json"), std::string::npos) << e.what();
        }
    }
}

TEST(AudioClipContent, TheBuiltInSoundsAllLoad) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(CR_CONTENT_DIR) / "sounds")) {
        SCOPED_TRACE(entry.path().string());
        AudioClip clip;
        // The folder is not filtered, so a file of a kind the loader does not know fails here. The
        // loop still goes on to the remaining files.
        EXPECT_NO_THROW(clip = AudioClip::load(entry.path()));
        EXPECT_GT(clip.length(), 0.0f);
    }
}

}  // namespace
}  // namespace cr

namespace cr {
namespace {

TEST(AudioClipContent, TheMadeSoundsAreMonoAt22050HzAndPeakBelowFullScale) {
    int made = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(CR_CONTENT_DIR) / "sounds")) {
        // Tone descriptions are skipped: their rate comes from the generator, not from a stored
        // file.
        if (entry.path().extension() != ".wav") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        ++made;
        const AudioClip clip = AudioClip::load(entry.path());
        EXPECT_EQ(clip.channels(), 1);
        EXPECT_EQ(clip.sampleRate(), 22050);
        float peak = 0;
        for (std::int64_t i = 0; i < clip.frames(); ++i) {
            peak = std::max(peak, std::abs(clip.sample(i, 0)));
        }
        EXPECT_LT(peak, 0.95f);
    }
    // Guards against a loop that found nothing to check. Adding or removing a WAV file in the
    // folder means changing this number.
    EXPECT_EQ(made, 12);
}

}  // namespace
}  // namespace cr
