// Loading a large scene file: groups of a gate with two markers, every object placed and
// carrying a component with a few fields and a reference to another object.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/core/CoreBenchmarks.h"
#include "platform/core/Describe.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"

namespace cr::bench {

namespace {

constexpr int kObjects = 5'000;
constexpr int kGroupSize = 3;  // a gate and its two markers

class LoadProbe : public Behaviour {
public:
    static void describe(Describe<LoadProbe>& d) {
        d.field("speed", &LoadProbe::speed)
            .field("laps", &LoadProbe::laps)
            .field("label", &LoadProbe::label)
            .field("offset", &LoadProbe::offset)
            .field("target", &LoadProbe::target);
    }
    float speed = 0;
    int laps = 0;
    std::string label;
    Vec3 offset;
    Handle<GameObject> target;
};

// Shortest form, as a person or a tool writes numbers into a scene file.
void appendNumber(std::string& out, double value) {
    char buffer[32];
    auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    out.append(buffer, result.ptr);
}

void appendVec(std::string& out, double x, double y, double z) {
    out += '[';
    appendNumber(out, x);
    out += ", ";
    appendNumber(out, y);
    out += ", ";
    appendNumber(out, z);
    out += ']';
}

// The object's own keys, left open so that children can follow.
void appendObject(std::string& out, const std::string& name, int i, const std::string& target) {
    out += "{\"name\": \"" + name + "\", \"position\": ";
    appendVec(out, i * 2.5, 0.5, -i * 1.25);
    out += ", \"rotation\": ";
    appendVec(out, 0, i % 360, 0);
    out += ", \"scale\": ";
    appendVec(out, 1, 1, 1);
    out += ", \"components\": [{\"type\": \"LoadProbe\", \"speed\": ";
    appendNumber(out, i / 10.0);
    out += ", \"laps\": ";
    out += std::to_string(i % 5);
    out += ", \"label\": \"gate ";
    out += std::to_string(i);
    out += "\", \"offset\": ";
    appendVec(out, 0, 1, 0);
    out += ", \"target\": \"" + target + "\"}]";
}

// References point at other groups spread over the file, as checkpoints point at the next one.
std::string sceneText(int objects) {
    const int groups = (objects + kGroupSize - 1) / kGroupSize;
    std::string text = "{\"objects\": [\n";
    int made = 0;
    for (int g = 0; g < groups && made < objects; ++g) {
        const std::string gate = "Gate " + std::to_string(g);
        const long next = (g * 7919L + 1) % groups;
        if (g > 0) {
            text += ",\n";
        }
        // The last group may be cut short of its markers.
        const bool nextWhole = (next + 1) * kGroupSize <= objects;
        appendObject(text, gate, g,
                     "#Gate " + std::to_string(next) + (nextWhole ? "/Marker A" : ""));
        ++made;
        text += ", \"children\": [";
        for (int m = 0; m < 2 && made < objects; ++m) {
            if (m > 0) {
                text += ", ";
            }
            appendObject(text, m == 0 ? "Marker A" : "Marker B", g, "#" + gate);
            text += '}';
            ++made;
        }
        text += "]}";
    }
    text += "\n]}\n";
    return text;
}

// Every object a root, as a level's many markers may be, each pointing at another.
std::string rootsText(int objects) {
    std::string text = "{\"objects\": [\n";
    for (int i = 0; i < objects; ++i) {
        if (i > 0) {
            text += ",\n";
        }
        appendObject(text, "Marker " + std::to_string(i), i,
                     "#Marker " + std::to_string((i * 7919L + 1) % objects));
        text += '}';
    }
    text += "\n]}\n";
    return text;
}

// Every object made, and the first gate's fields and reference bound.
bool boundAsWritten(const Scene& scene, int objects) {
    if (scene.objectCount() != static_cast<std::size_t>(objects) || scene.roots().empty()) {
        return false;
    }
    const auto* probe = scene.roots().front()->getComponent<LoadProbe>();
    return probe != nullptr && probe->label == "gate 0" && probe->target.get() != nullptr &&
           probe->target->name() == "Marker A";
}

// Loads a generated scene; the loader and its engine live as long as the benchmark.
struct LoadBench {
    Log log{false};
    Engine engine{log};
    ComponentRegistry registry;
    SceneLoader loader{registry, {}};

    LoadBench() { registry.add<LoadProbe>(); }

    // Seconds to load `text`; the loaded scene is freed after the clock stops.
    double load(const std::string& text, int objects) {
        SceneLoadResult result;
        double seconds = secondsOf(
            [&] { result = loader.loadText(engine, text, "generated.json", "Generated", 0); });
        if (!result.scene) {
            throw std::runtime_error(result.error);
        }
        if (!boundAsWritten(*result.scene, objects)) {
            throw std::runtime_error("the loaded scene does not match the file");
        }
        return seconds;
    }

    // Seconds to unload `copies` scenes of `text` once they run, one after the other; the
    // loads are not counted. All are loaded first, so that the unloads of small scenes work
    // in as much memory as the unload of one large scene does.
    double unload(const std::string& text, int copies) {
        std::vector<std::unique_ptr<Scene>> scenes;
        for (int i = 0; i < copies; ++i) {
            SceneLoadResult result =
                loader.loadText(engine, text, "generated.json", "Generated", 0);
            if (!result.scene) {
                throw std::runtime_error(result.error);
            }
            result.scene->activate();
            scenes.push_back(std::move(result.scene));
        }
        return secondsOf([&] {
            for (auto& scene : scenes) {
                scene->unload();
                scene.reset();
            }
        });
    }
};

void sceneLoad(benchmark::State& state) {
    LoadBench bench;
    const std::string text = sceneText(kObjects);
    for (auto _ : state) {
        state.SetIterationTime(bench.load(text, kObjects));
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["file_bytes"] =
        benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kDefaults,
                           benchmark::Counter::kIs1024);
}

constexpr int kSmall = 10'000;
constexpr int kLarge = 100'000;

}  // namespace

void registerSceneLoadBenchmarks() {
    benchmark::RegisterBenchmark("scene_load/objects:5000", sceneLoad)
        ->MinTime(0.5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    declareTime("scene load, 5000 objects", "scene_load/objects:5000", "objects");

    // Per object, so a loader that is linear in the file reads 1.
    auto bench = std::make_shared<LoadBench>();
    auto small = std::make_shared<std::string>(sceneText(kSmall));
    auto large = std::make_shared<std::string>(sceneText(kLarge));
    registerPair({"scene load per object: 100,000 objects / 10,000", "pair/scene_load",
                  [bench, large] { return bench->load(*large, kLarge) / kLarge; },
                  [bench, small] {
                      double seconds = 0;
                      for (int i = 0; i < 3; ++i) {
                          seconds += bench->load(*small, kSmall);
                      }
                      return seconds / (3.0 * kSmall);
                  },
                  1.2, 7});

    // Per root: one scene of 100,000 roots against ten of 10,000, as much memory on both
    // sides. Linear reads about 2 (the larger scene's memory costs more to walk and free);
    // quadratic in the roots, 6.
    auto smallRoots = std::make_shared<std::string>(rootsText(kSmall));
    auto largeRoots = std::make_shared<std::string>(rootsText(kLarge));
    registerPair(
        {"scene unload per root: 100,000 roots / 10 x 10,000", "pair/scene_unload",
         [bench, largeRoots] { return bench->unload(*largeRoots, 1) / kLarge; },
         [bench, smallRoots] { return bench->unload(*smallRoots, kLarge / kSmall) / kLarge; }, 3,
         7});
}

}  // namespace cr::bench
