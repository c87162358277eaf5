// Meshes and textures from content files: a valid model bakes its hierarchy and colours, and
// every hostile or broken file reads as none with one log line naming the file and the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/MeshLibrary.h"
#include "platform/store/TempFolder.h"

namespace cr {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(CR_TEST_DIR) / "content";

// The bytes come back unchanged, so this serves for the binary buffer as well as for the JSON.
std::string fixtureText(const std::string& name) {
    return test::readBytes(kFixtures / name);
}

// Lowest byte first, as binary glTF stores its numbers on every platform: 2 becomes 02 00 00 00.
void appendU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

// The square fixture as one binary file: the same JSON with the buffer in its BIN chunk.
std::string squareGlb() {
    std::string json = fixtureText("meshes/square.gltf");
    std::string uri = "\"uri\": \"square.bin\", ";
    // A glTF buffer without a uri takes its bytes from the BIN chunk, so the uri has to go. If the
    // fixture no longer holds this exact text, find gives npos and erase throws std::out_of_range.
    json.erase(json.find(uri), uri.size());
    // Chunks must end on a four-byte boundary, and JSON is padded with spaces because they leave
    // its meaning alone. This has to come before the lengths are written, since they count the
    // padding.
    while (json.size() % 4 != 0) {
        json.push_back(' ');
    }
    std::string bin = fixtureText("meshes/square.bin");
    std::string out = "glTF";
    appendU32(out, 2);
    // The total length covers the whole file: the 12-byte header, then an 8-byte length and type
    // in front of each of the two chunks' data.
    appendU32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    appendU32(out, static_cast<std::uint32_t>(json.size()));
    out += "JSON" + json;
    appendU32(out, static_cast<std::uint32_t>(bin.size()));
    // The type's fourth byte is a zero, so the length is given; without it the string would stop
    // after "BIN".
    out += std::string("BIN\0", 4) + bin;
    return out;
}

// The BIN chunk claims more bytes than the file holds.
std::string binChunkPastEnd(std::string glb) {
    // The JSON chunk's length sits at byte 12, lowest byte first. Only its two low bytes are read,
    // so the JSON must stay under 65536 bytes. The casts to unsigned char stop a byte of 0x80 or
    // more from turning negative.
    auto jsonLength = static_cast<unsigned char>(glb[12]) | static_cast<unsigned char>(glb[13])
                                                                << 8;
    // Byte 20 is where the JSON data starts, so adding its length lands on the BIN chunk's own
    // length field. Setting the second byte of that to 0x10 adds 4096 to a length below 256, while
    // the header's total stays correct, so only the chunk check can notice.
    glb[20 + static_cast<std::size_t>(jsonLength) + 1] = '\x10';
    return glb;
}

// Changes the first match only, so the text to find must be long enough to pick out the intended
// place.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    // A fixture edited so that the text is gone shows up here, instead of as a variant that is
    // quietly the plain model.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Counts matching lines, so that a test can tell a failure reported once from one reported at each
// request.
std::size_t linesNaming(const Log& log, const std::string& fragment) {
    return static_cast<std::size_t>(std::count_if(
        log.recent().begin(), log.recent().end(),
        [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
}

// The hand-written model: one square mesh on three nodes, a parent moved 10 m along glTF's x
// with a child scaled twice and moved 5 m along z (by matrix) and a child turned 90° about y.
// glTF's x is our -x: a model's right side is at glTF -x.
void expectSquareModel(const MeshRef& mesh) {
    // ASSERT leaves only this function, and needs it to return void.
    ASSERT_NE(mesh, nullptr);
    // Three nodes share one mesh of 4 vertices and 6 indices, and each node bakes its own copy: 3
    // x 4 and 3 x 6.
    EXPECT_EQ(mesh->vertices.size(), 12u);
    EXPECT_EQ(mesh->indices.size(), 18u);
    // The scaled child reaches furthest: 10 + 2 x 1 = 12 along glTF's x, which is -12 here. Its z
    // of 5 gives the maximum, and the turned child's -1 the minimum.
    EXPECT_NEAR(mesh->bounds.min.x, -12, 1e-5);
    EXPECT_NEAR(mesh->bounds.min.y, 0, 1e-5);
    EXPECT_NEAR(mesh->bounds.min.z, -1, 1e-5);
    EXPECT_NEAR(mesh->bounds.max.x, -10, 1e-5);
    EXPECT_NEAR(mesh->bounds.max.y, 2, 1e-5);
    EXPECT_NEAR(mesh->bounds.max.z, 5, 1e-5);
    for (const MeshVertex& v : mesh->vertices) {
        EXPECT_EQ(v.color, (Color{1, 0, 0, 1}));  // the material's base colour
    }
    // The parent's own square, then the scaled child's, then the turned child's.
    EXPECT_NEAR(mesh->vertices[2].position.x, -11, 1e-5);
    // Each node takes four vertices in turn, so 6 is the scaled child's copy of the corner that
    // vertex 2 is for the parent: twice as far out and up, and 5 m along z.
    EXPECT_NEAR(mesh->vertices[6].position.x, -12, 1e-5);
    EXPECT_NEAR(mesh->vertices[6].position.y, 2, 1e-5);
    EXPECT_NEAR(mesh->vertices[6].position.z, 5, 1e-5);
    // Vertex 9 is the turned child's second corner. A quarter turn about y takes its offset of 1
    // along glTF's x to -1 along z, and takes the normal from +z to glTF's +x, which is -x here.
    EXPECT_NEAR(mesh->vertices[9].position.z, -1, 1e-5);
    EXPECT_NEAR(mesh->vertices[9].normal.x, -1, 1e-5);
    EXPECT_NEAR(mesh->vertices[9].normal.z, 0, 1e-5);
    // Front faces wind as the built-in shapes' do.
    for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
        // The indices are checked before they are used to read the vertices below.
        ASSERT_LT(std::max({mesh->indices[t], mesh->indices[t + 1], mesh->indices[t + 2]}),
                  mesh->vertices.size());
        const MeshVertex& a = mesh->vertices[mesh->indices[t]];
        const MeshVertex& b = mesh->vertices[mesh->indices[t + 1]];
        const MeshVertex& c = mesh->vertices[mesh->indices[t + 2]];
        // glTF front faces wind counter-clockwise, which makes this product positive. Negating x
        // mirrors the model, and a mirrored triangle with its index order kept gives a negative
        // one.
        EXPECT_LT(dot(cross(b.position - a.position, c.position - a.position), a.normal), 0);
    }
}

TEST(MeshLibrary, BakesNodesTransformsAndColoursOfATextModel) {
    Log log(false);
    MeshLibrary library(kFixtures, log);
    MeshRef mesh = library.get("meshes/square.gltf");
    expectSquareModel(mesh);
    EXPECT_EQ(mesh->name, "meshes/square.gltf");
    EXPECT_TRUE(log.recent().empty());
}

TEST(MeshLibrary, ChoosesTheLoaderByTheFirstBytesNotTheName) {
    test::TempFolder content;
    fs::create_directories(content.path() / "meshes");
    // The text model names its buffer relative to its own folder, so square.bin goes into meshes/
    // beside it. The binary model carries its own copy and does not need it.
    fs::copy_file(kFixtures / "meshes/square.bin", content.path() / "meshes/square.bin");
    test::writeBytes(content.path() / "meshes/binary.gltf", squareGlb());
    test::writeBytes(content.path() / "meshes/text.glb", fixtureText("meshes/square.gltf"));
    Log log(false);
    MeshLibrary library(content.path(), log);
    expectSquareModel(library.get("meshes/binary.gltf"));
    expectSquareModel(library.get("meshes/text.glb"));
    EXPECT_TRUE(log.recent().empty());
}

TEST(MeshLibrary, BaseColoursTurnFromLinearToSrgb) {
    test::TempFolder content;
    fs::copy_file(kFixtures / "meshes/square.bin", content.path() / "square.bin");
    // 0.21404 in linear light is 0.5 in sRGB. 0 and 1 are the same in both, so they can be
    // compared exactly, and the alpha of 0.5 must come through unconverted.
    test::writeBytes(
        content.path() / "grey.gltf",
        replaced(fixtureText("meshes/square.gltf"), "[1, 0, 0, 1]", "[0.21404, 0.0, 1.0, 0.5]"));
    Log log(false);
    MeshLibrary library(content.path(), log);
    MeshRef mesh = library.get("grey.gltf");
    ASSERT_NE(mesh, nullptr);
    EXPECT_NEAR(mesh->vertices[0].color.r, 0.5f, 1e-4f);
    EXPECT_EQ(mesh->vertices[0].color.g, 0.0f);
    EXPECT_EQ(mesh->vertices[0].color.b, 1.0f);
    EXPECT_EQ(mesh->vertices[0].color.a, 0.5f);  // alpha is not a colour
}

TEST(MeshLibrary, LoadsEachFileOnceAndBuiltinNamesFirst) {
    test::TempFolder content;
    fs::copy_file(kFixtures / "meshes/square.gltf", content.path() / "square.gltf");
    fs::copy_file(kFixtures / "meshes/square.bin", content.path() / "square.bin");
    // A file that would fail to load, under a built-in name: reading it would give no mesh and a
    // log line.
    test::writeBytes(content.path() / "cube", "not a model");
    Log log(false);
    MeshLibrary library(content.path(), log);
    MeshRef first = library.get("square.gltf");
    ASSERT_NE(first, nullptr);
    // Gone from disk, still served: the library does not read it again.
    fs::remove(content.path() / "square.gltf");
    // Compares the references, not the contents: the second request must give the very same mesh.
    EXPECT_EQ(library.get("square.gltf"), first);
    EXPECT_EQ(library.get("cube"), builtinMesh("cube"));

    // The file does not exist yet, so this first request fails and logs its one line.
    EXPECT_EQ(library.get("broken.gltf"), nullptr);
    // Now there is a valid model under that name, so a library that tried again would succeed and
    // the next check would notice.
    test::writeBytes(content.path() / "broken.gltf", fixtureText("meshes/square.gltf"));
    EXPECT_EQ(library.get("broken.gltf"), nullptr);  // the failure is kept too
    EXPECT_EQ(linesNaming(log, "broken.gltf"), 1u);
}

// One request that must be refused. Cases that leave the file empty rely on what the test itself
// lays out: the folder, the link and the model outside.
struct Hostile {
    std::string label;
    std::string file;      // written into meshes/ of a fresh content folder, when not empty
    std::string contents;  //
    std::string name;      // what is asked for
    std::string reason;    // expected in the log line
};

// GoogleTest finds this by its name and the argument's type, and prints the label for a failed
// case instead of the struct's raw bytes.
void PrintTo(const Hostile& h, std::ostream* os) {
    *os << h.label;
}

class HostileModelTest : public testing::TestWithParam<Hostile> {};

TEST_P(HostileModelTest, ReadsAsNoneWithTheReasonLogged) {
    const Hostile& h = GetParam();
    test::TempFolder outside;
    // The content folder lies inside the temporary one, which leaves room for real files just
    // outside it that a path or link can reach.
    fs::path content = outside.path() / "content";
    fs::create_directories(content / "meshes");
    fs::copy_file(kFixtures / "meshes/square.bin", content / "meshes/square.bin");
    // This model and its buffer are complete, so a path or link that got through to it would load.
    // The refusal must then come from the path rules and not from a missing file.
    fs::copy_file(kFixtures / "meshes/square.gltf", outside.path() / "outside.gltf");
    fs::copy_file(kFixtures / "meshes/square.bin", outside.path() / "square.bin");
    fs::create_symlink(outside.path() / "outside.gltf", content / "meshes/link.gltf");
    if (!h.file.empty()) {
        test::writeBytes(content / "meshes" / h.file, h.contents);
    }
    // The temporary folder's path is not known when the list of cases is built, so the case
    // carries a marker that is swapped for the real path here. The file exists and is inside the
    // content folder; being absolute is enough to refuse it.
    std::string name = h.name == "<absolute>" ? (content / "meshes/square.bin").string() : h.name;

    Log log(false);
    MeshLibrary library(content, log);
    EXPECT_EQ(library.get(name), nullptr);
    // Exactly one line, also for faults deep inside a model, and checked before front() is called
    // on the list.
    ASSERT_EQ(log.recent().size(), 1u);
    const std::string& line = log.recent().front();
    EXPECT_NE(line.find("mesh \"" + name + "\""), std::string::npos) << line;
    EXPECT_NE(line.find(h.reason), std::string::npos) << line;
}

// Builds the cases from the working square model, each with one thing wrong, so that the reason
// logged can only come from that change. GoogleTest calls it while registering the tests, before
// any of them runs.
std::vector<Hostile> hostileModels() {
    std::string square = fixtureText("meshes/square.gltf");
    std::string glb = squareGlb();
    // Makes a case by one replacement in the text model. The label also serves as the file name,
    // so the label must be unique and fit for both.
    auto variant = [&](std::string label, const std::string& from, const std::string& to,
                       std::string reason) {
        return Hostile{label, label + ".gltf", replaced(square, from, to),
                       "meshes/" + label + ".gltf", std::move(reason)};
    };
    // Some numbers: five normals of 12 bytes from offset 48 end at 108 where four end at 96; the
    // huge offset is 616 short of 2^64, where sums come close to wrapping; a view of 40 bytes from
    // 96 ends at 136 instead of 108. "%2e%2e" is ".." once decoded, so decoding must come before
    // the path check. Node 0 as a child of its own child would make a plain recursive walk
    // endless. 1e39 is a valid double but too large for a float, where it becomes infinite.
    return {
        variant("AccessorPastItsView", "\"byteOffset\": 48, \"componentType\": 5126, \"count\": 4",
                "\"byteOffset\": 48, \"componentType\": 5126, \"count\": 5",
                "NORMAL accessor 1 reads past the end of its buffer"),
        variant("AccessorOffsetHuge", "\"byteOffset\": 48,",
                "\"byteOffset\": 18446744073709551000,",
                "NORMAL accessor 1 reads past the end of its buffer"),
        variant("ViewPastItsBuffer", "\"byteOffset\": 96, \"byteLength\": 12",
                "\"byteOffset\": 96, \"byteLength\": 40",
                "index accessor 2: its buffer view lies past the end of its buffer"),
        variant("UriUpwards", "\"square.bin\"", "\"../square.bin\"", "\"..\" in path"),
        variant("UriUpwardsEncoded", "\"square.bin\"", "\"%2e%2e/square.bin\"", "\"..\" in path"),
        variant("UriAbsolute", "\"square.bin\"", "\"/etc/hostname\"", "absolute path"),
        variant("UriMissing", "\"square.bin\"", "\"missing.bin\"", "not found"),
        variant("NotTriangles", "\"material\": 0", "\"material\": 0, \"mode\": 1",
                "not a triangle list"),
        variant("NodeCycle", "\"name\": \"turned\",", "\"name\": \"turned\", \"children\": [0],",
                "appears twice in the hierarchy"),
        variant("PositionNotFinite", "[2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,5,1]",
                "[2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,1e39,1]", "is not at a finite position"),
        variant("MissingMaterial", "\"material\": 0", "\"material\": 3",
                "material 3 does not exist"),
        Hostile{"NotAGltf", "plain.gltf", "hello, world", "meshes/plain.gltf", "not a glTF file"},
        Hostile{"MalformedJson", "broken.gltf", "{ \"asset\": ", "meshes/broken.gltf",
                "malformed JSON"},
        Hostile{"TruncatedGlb", "cut.glb", glb.substr(0, glb.size() / 2), "meshes/cut.glb",
                "truncated binary glTF"},
        Hostile{"GlbLengthPastEnd", "long.glb",
                glb.substr(0, 8) + std::string("\xff\xff\x00\x00", 4) + glb.substr(12),
                "meshes/long.glb", "truncated binary glTF: header says 65535 bytes"},
        Hostile{"GlbBinChunkPastEnd", "bin.glb", binChunkPastEnd(glb), "meshes/bin.glb",
                "truncated binary glTF BIN chunk"},
        Hostile{"Directory", "", "", "meshes", "not a regular file"},
        Hostile{"AbsolutePath", "", "", "<absolute>", "absolute path"},
        Hostile{"PathUpwards", "", "", "meshes/../../outside.gltf", "\"..\" in path"},
        Hostile{"LinkOutOfTheFolder", "", "", "meshes/link.gltf", "outside the content folder"},
        Hostile{"MissingFile", "", "", "meshes/none.gltf", "not found"},
        Hostile{"EmptyName", "", "", "", "empty path"},
    };
}

INSTANTIATE_TEST_SUITE_P(Files, HostileModelTest, testing::ValuesIn(hostileModels()),
                         [](const testing::TestParamInfo<Hostile>& info) {
                             // Used as part of the test's name, so labels may hold only letters,
                             // digits and underscores.
                             return info.param.label;
                         });

TEST(MeshLibrary, IndexPastTheVerticesIsRefused) {
    // Positions and normals cut to two vertices; the indices still name 2 and 3.
    test::TempFolder content;
    fs::copy_file(kFixtures / "meshes/square.bin", content.path() / "square.bin");
    std::string square = fixtureText("meshes/square.gltf");
    // The "min" on the following line singles out the positions, since the count and type alone
    // could match another accessor.
    square = replaced(square, "\"count\": 4, \"type\": \"VEC3\",\n     \"min\"",
                      "\"count\": 2, \"type\": \"VEC3\",\n     \"min\"");
    // The normals are cut to match, so the two counts agree and the index check is what refuses
    // the model.
    square = replaced(square, "\"byteOffset\": 48, \"componentType\": 5126, \"count\": 4",
                      "\"byteOffset\": 48, \"componentType\": 5126, \"count\": 2");
    test::writeBytes(content.path() / "few.gltf", square);
    Log log(false);
    MeshLibrary library(content.path(), log);
    EXPECT_EQ(library.get("few.gltf"), nullptr);
    EXPECT_TRUE(
        log.contains("mesh \"few.gltf\": node 0: mesh 0 primitive 0: index 2 is past the "
                     "2 vertices"));
}

TEST(TextureLibrary, ReadsPngAsRgbaRowsFromTheTopOnce) {
    Log log(false);
    TextureLibrary textures(kFixtures, log);
    ImageRef image = textures.get("textures/corners.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->name, "textures/corners.png");
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    // Two rows of two pixels, four bytes each: red and green on top, then blue and a
    // half-transparent white. The alpha of 128 leaves the white's colour at 255, so colour is not
    // multiplied by alpha.
    std::vector<std::uint8_t> expected{255, 0, 0,   255, 0,   255, 0,   255,
                                       0,   0, 255, 255, 255, 255, 255, 128};
    EXPECT_EQ(image->rgba, expected);
    // The same image object again, not a second reading of the file.
    EXPECT_EQ(textures.get("textures/corners.png"), image);
    EXPECT_TRUE(log.recent().empty());
}

TEST(TextureLibrary, RefusesWhatIsNotAPngInsideTheFolderAndSaysSoOnce) {
    Log log(false);
    TextureLibrary textures(kFixtures, log);
    // Each name is asked for twice and must still log one line, so failures are remembered as they
    // are for meshes.
    for (const char* name : {"meshes/square.gltf", "../render/content/textures/corners.png",
                             "/etc/hostname", "textures", "textures/none.png"}) {
        EXPECT_EQ(textures.get(name), nullptr) << name;
        EXPECT_EQ(textures.get(name), nullptr) << name;
        // The closing quote is part of the search, so that "textures" does not also count the line
        // about "textures/none.png".
        EXPECT_EQ(linesNaming(log, std::string("texture \"") + name + "\""), 1u) << name;
    }
    EXPECT_TRUE(log.contains("texture \"meshes/square.gltf\": not a PNG file"));
    EXPECT_TRUE(log.contains("texture \"../render/content/textures/corners.png\": \"..\" in path"));
    EXPECT_TRUE(log.contains("texture \"/etc/hostname\": absolute path"));
    EXPECT_TRUE(log.contains("texture \"textures\": not a regular file"));
}

}  // namespace
}  // namespace cr

namespace cr {
namespace {

TEST(ContentMeshes, TheCarBodyIsCarSizedWithItsOriginAtTheCentreBottom) {
    Log log(false);
    MeshLibrary library(CR_CONTENT_DIR, log);
    MeshRef body = library.get("meshes/car_body.glb");
    // Adds the library's own reason to the failure message; the check for an empty log comes first
    // because back() needs an element.
    ASSERT_NE(body, nullptr) << (log.recent().empty() ? "" : log.recent().back());
    EXPECT_FLOAT_EQ(body->bounds.min.y, 0);
    // The hatchback: 1.78 m wide, 2 m across its mirrors, 3.9 m long, its roof spoiler at 1.53 m.
    EXPECT_NEAR(body->bounds.max.x - body->bounds.min.x, 2.0f, 0.005f);
    EXPECT_NEAR(body->bounds.max.z - body->bounds.min.z, 3.9f, 0.005f);
    EXPECT_NEAR(body->bounds.max.y, 1.525f, 0.005f);
    EXPECT_NEAR(body->bounds.center().x, 0, 1e-4f);
    EXPECT_NEAR(body->bounds.center().z, 0, 1e-4f);
    // The glass is in the trim, which keeps its own colours: dark.
    MeshRef trim = library.get("meshes/car_body_trim.glb");
    ASSERT_NE(trim, nullptr);
    // One dark vertex is enough, as the trim holds parts of other colours too.
    bool dark = false;
    for (const MeshVertex& v : trim->vertices) {
        dark = dark || (v.color.r < 0.2f && v.color.b < 0.3f);
    }
    EXPECT_TRUE(dark);
}

// Each vehicle is a paint model, all white so that its material alone colours it, and a trim
// model in colours of its own, none of them the paint's white (a part in the wrong file would
// take the paint, or lose it).
TEST(ContentMeshes, EveryVehicleHasAllWhitePaintAndTrimThatIsNot) {
    const char* vehicles[] = {"car_body",  "muscle_body", "rally_body", "coupe_body",
                              "bike_body", "pickup_body", "sedan_body", "van_body"};
    Log log(false);
    MeshLibrary library(CR_CONTENT_DIR, log);
    // An ASSERT that fails inside the lambda leaves only the lambda, so the remaining models are
    // still checked.
    auto check = [&](const std::string& file, bool paint) {
        SCOPED_TRACE(file);
        MeshRef mesh = library.get("meshes/" + file + ".glb");
        ASSERT_NE(mesh, nullptr) << (log.recent().empty() ? "" : log.recent().back());
        ASSERT_FALSE(mesh->vertices.empty());
        std::size_t white = 0;
        for (const MeshVertex& v : mesh->vertices) {
            white += v.color == Color{1, 1, 1, 1} ? 1 : 0;
        }
        // All or nothing: one vertex that is not white fails a paint model, and one that is white
        // fails a trim model.
        EXPECT_EQ(white, paint ? mesh->vertices.size() : 0u);
    };
    for (const char* vehicle : vehicles) {
        check(vehicle, true);
        check(std::string(vehicle) + "_trim", false);
    }
    // The truck has two paint models sharing one trim, so it does not fit the loop's pairing of
    // names.
    check("truck_cab", true);
    check("truck_box", true);
    check("truck_trim", false);
}

}  // namespace
}  // namespace cr
