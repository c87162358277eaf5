// The parsed model baked into one mesh: every node of the scene with its transform, every
// triangle primitive with its base colour in the vertex colours, every accessor checked against
// its buffer and every index against the vertex count before anything is read.
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>

#include "platform/render/GltfLoaderDetail.h"

namespace cr::gltf_detail {

namespace {

// Both limits cover the whole baked mesh, not one primitive, and keep vertex numbers well inside
// the 32 bits an index has.
constexpr std::size_t kMaxVertices = 4'000'000;
constexpr std::size_t kMaxIndices = 12'000'000;

// Column-major 4x4, as glTF stores node matrices.
using Mat = std::array<double, 16>;

constexpr Mat kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Returns a * b, which applies b first and then a. Element (row, column) sits at column * 4 + row,
// so a child's world matrix is multiply(parent, local).
Mat multiply(const Mat& a, const Mat& b) {
    Mat r{};
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[c * 4 + k];
            }
            r[c * 4 + row] = sum;
        }
    }
    return r;
}

// A full matrix wins over separate translation, rotation and scale. Parts that are absent keep the
// identity values, so a node with none of them leaves its parent's transform unchanged.
Mat localMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Mat m;
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    double tx = 0, ty = 0, tz = 0, qx = 0, qy = 0, qz = 0, qw = 1, sx = 1, sy = 1, sz = 1;
    if (node.translation.size() == 3) {
        tx = node.translation[0], ty = node.translation[1], tz = node.translation[2];
    }
    if (node.rotation.size() == 4) {
        qx = node.rotation[0], qy = node.rotation[1], qz = node.rotation[2];
        qw = node.rotation[3];
        // The rotation formula below holds for unit quaternions only. One too short to divide by
        // is left as it is: with all four parts zero, the formula yields no rotation.
        double length = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
        if (length > 1e-12) {
            qx /= length, qy /= length, qz /= length, qw /= length;
        }
    }
    if (node.scale.size() == 3) {
        sx = node.scale[0], sy = node.scale[1], sz = node.scale[2];
    }
    // T * R * S
    return Mat{(1 - 2 * (qy * qy + qz * qz)) * sx,
               (2 * (qx * qy + qz * qw)) * sx,
               (2 * (qx * qz - qy * qw)) * sx,
               0,
               (2 * (qx * qy - qz * qw)) * sy,
               (1 - 2 * (qx * qx + qz * qz)) * sy,
               (2 * (qy * qz + qx * qw)) * sy,
               0,
               (2 * (qx * qz + qy * qw)) * sz,
               (2 * (qy * qz - qx * qw)) * sz,
               (1 - 2 * (qx * qx + qy * qy)) * sz,
               0,
               tx,
               ty,
               tz,
               1};
}

Vec3 transformPoint(const Mat& m, Vec3 p) {
    return {static_cast<float>(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]),
            static_cast<float>(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]),
            static_cast<float>(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14])};
}

// Normals go through the inverse transpose of the upper 3x3, which is its cofactor matrix
// up to a scale that normalising removes.
struct NormalMatrix {
    std::array<double, 9> m{};  // row-major
    // Its sign tells whether the transform mirrors; both the normals and the triangle winding
    // depend on that.
    double determinant = 1;
};

// Builds the cofactors with wrapped-around row and column numbers, which brings in the alternating
// signs by itself. For r = 0, c = 1 it computes a(1,2) * a(2,0) - a(1,0) * a(2,2), already the
// negated minor. There is no division, so a transform flattened to zero scale on an axis does not
// divide by zero here.
NormalMatrix normalMatrix(const Mat& m) {
    auto a = [&](int row, int column) { return m[column * 4 + row]; };
    NormalMatrix n;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            n.m[r * 3 + c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    }
    // Expansion along the first row, reusing the cofactors just computed.
    n.determinant = a(0, 0) * n.m[0] + a(0, 1) * n.m[1] + a(0, 2) * n.m[2];
    return n;
}

Vec3 transformNormal(const NormalMatrix& n, Vec3 v) {
    Vec3 r{static_cast<float>(n.m[0] * v.x + n.m[1] * v.y + n.m[2] * v.z),
           static_cast<float>(n.m[3] * v.x + n.m[4] * v.y + n.m[5] * v.z),
           static_cast<float>(n.m[6] * v.x + n.m[7] * v.y + n.m[8] * v.z)};
    // The cofactor matrix is the inverse transpose times the determinant, so a negative
    // determinant leaves the result pointing backwards. Scaling x by -1 gives cofactors 1, -1, -1
    // on the diagonal; negated they are -1, 1, 1, which turns only the x of a normal.
    if (n.determinant < 0) {
        r = -r;
    }
    return r.normalized();
}

// glTF colours are linear; ours, like the "#rrggbb" colours of scene files, are sRGB.
float toSrgb(float linear) {
    if (linear >= 1) {
        return 1;  // exactly: white paint stays white under a material colour
    }
    if (!(linear > 0)) {
        return 0;  // NaN too
    }
    // The standard sRGB curve: a straight line near black, a power above it. Linear 0.5 comes out
    // at about 0.735.
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

// Alpha is coverage, not light, so it is clamped to 0..1 without going through the curve.
Color toSrgb(Color linear) {
    float alpha = linear.a > 0 ? std::min(linear.a, 1.0f) : 0.0f;  // NaN reads as 0
    return {toSrgb(linear.r), toSrgb(linear.g), toSrgb(linear.b), alpha};
}

// Bytes in one component. 0 marks a type that is not read, which elements() turns into an error.
int componentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Components in one element. Matrix types fall to 0 and are refused by elements() as well.
int componentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        default:
            return 0;
    }
}

// An accessor whose every element has been checked to lie inside its buffer.
struct Elements {
    // Points into the model's own buffer and is not owned, so the model must outlive this view.
    const unsigned char* data = nullptr;
    // Bytes from the start of one element to the start of the next; more than the element's size
    // when attributes are interleaved.
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;

    // Copies the bytes out instead of casting the pointer, since nothing guarantees that an
    // element is aligned for T. There is no range check here: the element must be below count and
    // the component below components.
    template <typename T>
    T raw(std::size_t element, int component) const {
        T value;
        std::memcpy(&value,
                    data + element * stride + static_cast<std::size_t>(component) * sizeof(T),
                    sizeof(T));
        return value;
    }

    // As a float; integer components scaled to 0..1 (or -1..1) when normalised.
    float get(std::size_t element, int component) const {
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                return raw<float>(element, component);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // A normalised byte of 51 reads as 51 / 255 = 0.2, while without the flag it stays
                // 51.
                return scaled(raw<std::uint8_t>(element, component), 255.0f);
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                return std::max(-1.0f, scaled(raw<std::int8_t>(element, component), 127.0f));
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return scaled(raw<std::uint16_t>(element, component), 65535.0f);
            case TINYGLTF_COMPONENT_TYPE_SHORT:
                return std::max(-1.0f, scaled(raw<std::int16_t>(element, component), 32767.0f));
            default:
                return static_cast<float>(raw<std::uint32_t>(element, component));
        }
    }

    // Reads the exact integer, where going through get() would round values above 2^24 to a float.
    // The caller must have ruled out float and signed types first, because whatever is not an
    // unsigned byte or short is read as four bytes.
    std::uint32_t index(std::size_t element) const {
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return raw<std::uint8_t>(element, 0);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return raw<std::uint16_t>(element, 0);
            default:
                return raw<std::uint32_t>(element, 0);
        }
    }

private:
    template <typename T>
    float scaled(T value, float top) const {
        return normalized ? static_cast<float>(value) / top : static_cast<float>(value);
    }
};

// Walks the node hierarchy and appends what it finds to one mesh. The methods report failure as
// text, with an empty string for success, and each level puts its own place in front, as in "node
// 3: mesh 1 primitive 0: too many vertices". The model is held by reference and must outlive the
// baker.
class Baker {
public:
    explicit Baker(const tinygltf::Model& model) : model_(model) {}

    // Adds to `out` without clearing it, and a failure part of the way through leaves the earlier
    // primitives in place, so the contents mean something only when the result is empty.
    std::string bake(MeshData& out) {
        std::vector<int> roots;
        if (!model_.scenes.empty()) {
            int scene = model_.defaultScene;
            // A missing or out-of-range default falls back to the first scene, which exists
            // because the list is not empty here.
            if (scene < 0 || static_cast<std::size_t>(scene) >= model_.scenes.size()) {
                scene = 0;
            }
            roots = model_.scenes[static_cast<std::size_t>(scene)].nodes;
        } else {
            // No scene: every node that is nobody's child.
            std::set<int> children;
            for (const auto& node : model_.nodes) {
                children.insert(node.children.begin(), node.children.end());
            }
            for (int i = 0; i < static_cast<int>(model_.nodes.size()); ++i) {
                if (!children.contains(i)) {
                    roots.push_back(i);
                }
            }
        }
        std::vector<std::pair<int, Mat>> pending;
        // The last entry is taken first, so pushing in reverse bakes the roots in the order the
        // file lists them. The children below are pushed the same way.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            pending.emplace_back(*it, kIdentity);
        }
        // The hierarchy must be a tree: a node met twice (a cycle, or two parents) is refused
        // rather than baked again and again.
        std::set<int> seen;
        // An explicit stack instead of recursion, so a very deep hierarchy uses heap memory and
        // not the call stack. Each entry carries its parent's world matrix, so no node has to look
        // upwards.
        while (!pending.empty()) {
            // Copied out, not referenced: pop_back destroys the entry, and pushing children may
            // move the rest.
            auto [index, parent] = pending.back();
            pending.pop_back();
            if (index < 0 || static_cast<std::size_t>(index) >= model_.nodes.size()) {
                return "node " + std::to_string(index) + " does not exist";
            }
            if (!seen.insert(index).second) {
                return "node " + std::to_string(index) + " appears twice in the hierarchy";
            }
            const auto& node = model_.nodes[static_cast<std::size_t>(index)];
            Mat world = multiply(parent, localMatrix(node));
            // A negative mesh number means the node has none; it still passes its transform on to
            // its children.
            if (node.mesh >= 0) {
                if (auto problem = bakeMesh(node.mesh, world, out); !problem.empty()) {
                    return "node " + std::to_string(index) + ": " + problem;
                }
            }
            for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
                pending.emplace_back(*it, world);
            }
        }
        // Past this point there is at least one index and therefore at least one vertex, which
        // bakeModel relies on when it takes the first vertex for the bounds.
        if (out.indices.empty()) {
            return "no triangles to draw";
        }
        return {};
    }

private:
    // A mesh used by several nodes is baked once for each of them, because the transform goes into
    // the vertices. Those copies count towards the vertex and index limits.
    std::string bakeMesh(int meshIndex, const Mat& world, MeshData& out) {
        if (static_cast<std::size_t>(meshIndex) >= model_.meshes.size()) {
            return "mesh " + std::to_string(meshIndex) + " does not exist";
        }
        const auto& mesh = model_.meshes[static_cast<std::size_t>(meshIndex)];
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            if (auto problem = bakePrimitive(mesh.primitives[p], world, out); !problem.empty()) {
                return "mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(p) +
                       ": " + problem;
            }
        }
        return {};
    }

    // Follows accessor, buffer view and buffer, checking each number before using it. `e` is
    // filled only after every check has passed, so on an error it keeps what it had. `what` is
    // used only to name the accessor in messages.
    std::string elements(int accessorIndex, const char* what, Elements& e) const {
        std::string name = std::string(what) + " accessor " + std::to_string(accessorIndex);
        if (accessorIndex < 0 ||
            static_cast<std::size_t>(accessorIndex) >= model_.accessors.size()) {
            return name + " does not exist";
        }
        const auto& accessor = model_.accessors[static_cast<std::size_t>(accessorIndex)];
        if (accessor.sparse.isSparse) {
            return name + " is sparse, which is not supported";
        }
        if (accessor.bufferView < 0 ||
            static_cast<std::size_t>(accessor.bufferView) >= model_.bufferViews.size()) {
            return name + " has no buffer view";
        }
        const auto& view = model_.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model_.buffers.size()) {
            return name + ": its buffer view has no buffer";
        }
        const auto& buffer = model_.buffers[static_cast<std::size_t>(view.buffer)];
        if (!fits(view.byteOffset, view.byteLength, buffer.data.size())) {
            return name + ": its buffer view lies past the end of its buffer";
        }
        int size = componentSize(accessor.componentType);
        int count = componentCount(accessor.type);
        if (size == 0 || count == 0) {
            return name + " has an unsupported element type";
        }
        std::size_t elementSize = static_cast<std::size_t>(size * count);
        // A stride of 0 means the elements are tightly packed: three floats then follow each other
        // every 12 bytes.
        std::size_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
        if (stride < elementSize) {
            return name + ": its stride is smaller than an element";
        }
        // Must come before the range check below, where count - 1 would wrap around for a count of
        // 0.
        if (accessor.count == 0) {
            return name + " is empty";
        }
        // The last element must end inside the view.
        if (accessor.count - 1 > view.byteLength / stride ||
            !fits(accessor.byteOffset, (accessor.count - 1) * stride + elementSize,
                  view.byteLength)) {
            // The division keeps (count - 1) * stride from wrapping before the exact test. The
            // last element needs no padding after it: ten 12-byte elements at a stride of 16 take
            // 9 * 16 + 12 = 156 bytes, not 160.
            return name + " reads past the end of its buffer";
        }
        e.data = buffer.data.data() + view.byteOffset + accessor.byteOffset;
        e.stride = stride;
        e.count = accessor.count;
        e.componentType = accessor.componentType;
        e.components = count;
        e.normalized = accessor.normalized;
        return {};
    }

    // The accessor named by an attribute, if the primitive has it; `required` makes it an
    // error to lack. The element type must be one of `components` with a float or normalised
    // integer type (floats only when `floatsOnly`).
    std::string attribute(const tinygltf::Primitive& primitive, const char* name,
                          std::initializer_list<int> components, bool floatsOnly, bool required,
                          std::size_t vertexCount, Elements& e, bool& present) const {
        // When the attribute is absent, `e` is left untouched, so callers must look at `present`
        // before reading from it.
        auto it = primitive.attributes.find(name);
        present = it != primitive.attributes.end();
        if (!present) {
            return required ? std::string("no ") + name + " attribute" : std::string();
        }
        if (auto problem = elements(it->second, name, e); !problem.empty()) {
            return problem;
        }
        bool isFloat = e.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
        // Signed integers do not qualify even when normalised; unsigned bytes and shorts do.
        bool isNormalisedInteger =
            e.normalized && (e.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                             e.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
        if (std::find(components.begin(), components.end(), e.components) == components.end() ||
            !(isFloat || (!floatsOnly && isNormalisedInteger))) {
            return std::string(name) + " has the wrong element type";
        }
        // The vertex loop reads every attribute with the same index, so a shorter one would be
        // read past its end. A vertexCount of 0 skips the comparison, for the attribute that sets
        // the count.
        if (vertexCount != 0 && e.count != vertexCount) {
            return std::string(name) + " has " + std::to_string(e.count) + " elements, not " +
                   std::to_string(vertexCount);
        }
        return {};
    }

    std::string bakePrimitive(const tinygltf::Primitive& primitive, const Mat& world,
                              MeshData& out) {
        // Strips, fans, lines and points are refused, not converted: the code below takes every
        // three indices as one triangle.
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES) {
            return "mode " + std::to_string(primitive.mode) + " is not a triangle list";
        }
        Elements positions, normals, uvs, colors;
        bool hasPositions = false, hasNormals = false, hasUvs = false, hasColors = false;
        // Positions come first because their count is what the other attributes are compared with.
        // Since elements() refuses empty accessors, the count is at least 1 and cannot be mistaken
        // for the 0 that skips the comparison.
        if (auto problem =
                attribute(primitive, "POSITION", {3}, true, true, 0, positions, hasPositions);
            !problem.empty()) {
            return problem;
        }
        std::size_t vertexCount = positions.count;
        // All three attributes are read, left to right, before the loop starts; the first problem
        // in that order is the one reported.
        for (auto problem :
             {attribute(primitive, "NORMAL", {3}, true, false, vertexCount, normals, hasNormals),
              attribute(primitive, "TEXCOORD_0", {2}, false, false, vertexCount, uvs, hasUvs),
              attribute(primitive, "COLOR_0", {3, 4}, false, false, vertexCount, colors,
                        hasColors)}) {
            if (!problem.empty()) {
                return problem;
            }
        }
        // Compared with the room left instead of adding the two counts, so a huge count cannot
        // wrap around and pass.
        if (vertexCount > kMaxVertices - out.vertices.size()) {
            return "too many vertices";
        }

        // Indices into this primitive's own vertices, starting at 0. They are moved to their place
        // in the shared mesh only when written out at the end.
        std::vector<std::uint32_t> local;
        if (primitive.indices >= 0) {
            Elements indices;
            if (auto problem = elements(primitive.indices, "index", indices); !problem.empty()) {
                return problem;
            }
            if (indices.components != 1 || indices.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
                indices.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
                indices.componentType == TINYGLTF_COMPONENT_TYPE_SHORT) {
                return "indices have the wrong element type";
            }
            if (indices.count > kMaxIndices - out.indices.size()) {
                return "too many indices";
            }
            local.reserve(indices.count);
            for (std::size_t i = 0; i < indices.count; ++i) {
                std::uint32_t value = indices.index(i);
                // Checked here once, so the normal sums and the output below can use the values
                // without looking again.
                if (value >= vertexCount) {
                    return "index " + std::to_string(value) + " is past the " +
                           std::to_string(vertexCount) + " vertices";
                }
                local.push_back(value);
            }
        } else {
            if (vertexCount > kMaxIndices - out.indices.size()) {
                return "too many indices";
            }
            // Without an index list the vertices are taken in order, so six of them make the
            // triangles 0, 1, 2 and 3, 4, 5.
            for (std::size_t i = 0; i < vertexCount; ++i) {
                local.push_back(static_cast<std::uint32_t>(i));
            }
        }
        // The triangle loops step by three and read two entries ahead, so a leftover such as the
        // seventh of 7 indices would send them past the end.
        if (local.size() % 3 != 0) {
            return std::to_string(local.size()) + " indices do not make whole triangles";
        }

        Color base;
        if (primitive.material >= 0) {
            if (static_cast<std::size_t>(primitive.material) >= model_.materials.size()) {
                return "material " + std::to_string(primitive.material) + " does not exist";
            }
            // Only the constant factor is used; the material's base colour texture is not looked
            // at. A factor without exactly four values leaves the default colour.
            const auto& factor = model_.materials[static_cast<std::size_t>(primitive.material)]
                                     .pbrMetallicRoughness.baseColorFactor;
            if (factor.size() == 4) {
                base = {static_cast<float>(factor[0]), static_cast<float>(factor[1]),
                        static_cast<float>(factor[2]), static_cast<float>(factor[3])};
            }
        }

        // Without normals, each vertex takes the sum of its triangles' (area-weighted) ones.
        std::vector<Vec3> computedNormals;
        if (!hasNormals) {
            computedNormals.assign(vertexCount, Vec3{});
            for (std::size_t t = 0; t < local.size(); t += 3) {
                Vec3 a = position(positions, local[t]), b = position(positions, local[t + 1]),
                     c = position(positions, local[t + 2]);
                // The cross product is twice the triangle's area long, so leaving it unnormalised
                // gives larger triangles more weight. Legs of 1 and 2 at a right angle give length
                // 2 for an area of 1. Vertices shared between triangles come out smooth, unshared
                // ones flat.
                Vec3 face = cross(b - a, c - a);
                for (int k = 0; k < 3; ++k) {
                    computedNormals[local[t + static_cast<std::size_t>(k)]] += face;
                }
            }
        }

        // Computed once for the primitive. Normals summed above are still in the node's own space,
        // so they take this transform just like normals from the file.
        NormalMatrix normalTransform = normalMatrix(world);
        // Must be taken before the loop appends anything. With 100 vertices already baked, local
        // index 2 becomes 102.
        auto firstVertex = static_cast<std::uint32_t>(out.vertices.size());
        for (std::size_t i = 0; i < vertexCount; ++i) {
            MeshVertex v;
            v.position = transformPoint(world, position(positions, i));
            // A NaN or infinite corner would poison the bounds the mesh is culled by.
            if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) ||
                !std::isfinite(v.position.z)) {
                // Tested after the transform, so it also catches a finite position that a large
                // scale pushes beyond what a float holds.
                return "vertex " + std::to_string(i) + " is not at a finite position";
            }
            Vec3 normal = hasNormals ? Vec3{normals.get(i, 0), normals.get(i, 1), normals.get(i, 2)}
                                     : computedNormals[i];
            v.normal = transformNormal(normalTransform, normal);
            if (hasUvs) {
                v.uv = {uvs.get(i, 0), uvs.get(i, 1)};
            }
            // Factor and vertex colour are multiplied while still linear and converted afterwards;
            // 0.5 times 0.5 is 0.25, stored as about 0.54. Converting first would give a different
            // colour. A three-component colour leaves alpha to the factor.
            Color linear = base;
            if (hasColors) {
                linear.r *= colors.get(i, 0);
                linear.g *= colors.get(i, 1);
                linear.b *= colors.get(i, 2);
                if (colors.components == 4) {
                    linear.a *= colors.get(i, 3);
                }
            }
            v.color = toSrgb(linear);
            out.vertices.push_back(v);
        }
        // A mirroring transform turns the winding around; turn it back.
        bool mirrored = normalTransform.determinant < 0;
        // Mirrored triangles swap their last two corners, so 0, 1, 2 is written as 0, 2, 1. The
        // normals need nothing more here, as transformNormal has already allowed for the sign.
        for (std::size_t t = 0; t < local.size(); t += 3) {
            out.indices.push_back(firstVertex + local[t]);
            out.indices.push_back(firstVertex + local[t + (mirrored ? 2 : 1)]);
            out.indices.push_back(firstVertex + local[t + (mirrored ? 1 : 2)]);
        }
        return {};
    }

    // Untransformed, in the node's own space.
    static Vec3 position(const Elements& e, std::size_t i) {
        return {e.get(i, 0), e.get(i, 1), e.get(i, 2)};
    }

    const tinygltf::Model& model_;
};

}  // namespace

// Returns an empty string on success, otherwise the reason. `out` should come in empty, since the
// mirror and the bounds below run over every vertex in it, not only the new ones. On failure it
// may hold part of the model, unmirrored and without bounds.
std::string bakeModel(const tinygltf::Model& model, MeshData& out) {
    if (auto problem = Baker(model).bake(out); !problem.empty()) {
        return problem;
    }
    // glTF is right-handed with a model's right at -x; ours is left-handed with right at +x.
    // The mirror leaves the index order as it is: counter-clockwise seen from outside stays so.
    for (auto& v : out.vertices) {
        // Done once after baking, so all node transforms are combined in glTF's own axes. Position
        // and normal must change together, or the lighting would no longer match the shape.
        v.position.x = -v.position.x;
        v.normal.x = -v.normal.x;
    }
    // Starts from a real vertex, not from zero, which would stretch the box of a model far from
    // the origin back to it. It has to follow the mirror, which swaps the low and high ends of x.
    out.bounds.min = out.bounds.max = out.vertices.front().position;
    for (const auto& v : out.vertices) {
        out.bounds.min = {std::min(out.bounds.min.x, v.position.x),
                          std::min(out.bounds.min.y, v.position.y),
                          std::min(out.bounds.min.z, v.position.z)};
        out.bounds.max = {std::max(out.bounds.max.x, v.position.x),
                          std::max(out.bounds.max.y, v.position.y),
                          std::max(out.bounds.max.z, v.position.z)};
    }
    return {};
}

}  // namespace cr::gltf_detail
