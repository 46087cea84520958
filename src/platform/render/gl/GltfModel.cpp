// glTF models through tinygltf, read through the content folder.
#include <tiny_gltf.h>

#include <cstring>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/assets/Content.h"
#include "platform/render/gl/MeshData.h"

namespace hg {
namespace {

// The folder part of a content path ("models/car.gltf" -> "models").
std::string FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Buffers a .gltf names are read as content paths beside it, never from anywhere else.
bool ContentFileExists(const std::string& path, void*) { return Content::Exists(path); }
// The path goes back unexpanded, so the other callbacks receive it as a content path.
std::string KeepPath(const std::string& path, void*) { return path; }
bool ReadContentFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
    auto bytes = Content::ReadBytes(path);
    if (!bytes) {
        *err = bytes.ErrorMessage();
        // Returning false with the message set makes the loader fail, and the text ends up in
        // LoadGltfModel's error.
        return false;
    }
    *out = std::move(bytes.Value());
    return true;
}
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    *err = "models are read only";
    return false;
}
// The model's pictures are not drawn, so they are not decoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Reports success with the image left empty; returning false would fail the whole model over a
    // picture.
    return true;
}

// Copies accessor data out of a parsed model into tightly packed vectors. Floats and Indices both
// go through View, which resolves accessor, buffer view and buffer and compares the range with
// their sizes. The model is held by reference and must outlive the reader; the returned vectors
// are independent of it.
class Reader {
public:
    explicit Reader(const tinygltf::Model& model) : model(model) {}

    // The elements of a float accessor with `components` each, or an error.
    Result<std::vector<float>> Floats(int accessorIndex, int components, const char* what) const {
        // View comes first because it also checks the accessor index, which is used directly just
        // below.
        auto view = View(accessorIndex, what);
        if (!view) return view.GetError();
        const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(accessorIndex)];
        // Integer components are refused, normalized ones included, since the bytes are copied
        // straight into floats.
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(a.type) != components) {
            return Error{std::string(what) + " must be " + std::to_string(components) + " floats per element"};
        }
        std::vector<float> out(a.count * static_cast<size_t>(components));
        const size_t element = sizeof(float) * static_cast<size_t>(components);
        for (size_t i = 0; i < a.count; ++i) {
            // Source steps by stride, destination by components. With position and normal
            // interleaved at a stride of 24, element 2 is read from byte 48 and its 12 bytes land
            // at out[6]. memcpy also avoids relying on the source's alignment.
            std::memcpy(&out[i * static_cast<size_t>(components)], view->data + i * view->stride, element);
        }
        return out;
    }

    // Widens 8, 16 and 32 bit indices to 32 bits, so callers handle one type. Values are not
    // compared with a vertex count here; Builder::Primitive does that.
    Result<std::vector<uint32_t>> Indices(int accessorIndex) const {
        auto view = View(accessorIndex, "indices");
        if (!view) return view.GetError();
        const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(accessorIndex)];
        std::vector<uint32_t> out(a.count);
        for (size_t i = 0; i < a.count; ++i) {
            const unsigned char* p = view->data + i * view->stride;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = *p; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t v;
                    std::memcpy(&v, p, sizeof v);
                    out[i] = v;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&out[i], p, sizeof(uint32_t)); break;
                // Signed and float component types end here.
                default: return Error{"indices must be unsigned integers"};
            }
        }
        return out;
    }

private:
    // Points into the model's buffer and carries no length; callers take the element count from
    // the accessor.
    struct ViewSpan {
        const unsigned char* data;
        size_t stride;
    };

    // Where an accessor's elements lie, checked against its buffer's size.
    Result<ViewSpan> View(int accessorIndex, const char* what) const {
        if (accessorIndex < 0 || static_cast<size_t>(accessorIndex) >= model.accessors.size()) {
            return Error{std::string(what) + " names no accessor"};
        }
        const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(accessorIndex)];
        // A sparse accessor replaces some elements from a second list. Reading only the base data
        // would give wrong values, so it is an error.
        if (a.sparse.isSparse) return Error{std::string(what) + ": sparse accessors are not read"};
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size()) {
            return Error{std::string(what) + " has no buffer view"};
        }
        const tinygltf::BufferView& v = model.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= model.buffers.size()) {
            return Error{std::string(what) + " names no buffer"};
        }
        const std::vector<unsigned char>& buffer = model.buffers[static_cast<size_t>(v.buffer)].data;
        const int elementSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)) *
                                tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        if (elementSize <= 0) return Error{std::string(what) + " has an unknown element type"};
        // A byteStride of 0 means the elements are packed without gaps.
        const size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(elementSize);
        const size_t start = v.byteOffset + a.byteOffset;
        // The last element needs only its own size, not a full stride: 3 elements of 12 bytes at
        // stride 24 span 2 * 24 + 12 = 60 bytes, not 72. Counting 72 would refuse interleaved data
        // that ends with its last element.
        const size_t span = a.count == 0 ? 0 : (a.count - 1) * stride + static_cast<size_t>(elementSize);
        // The first comparison is relative to the view, the second to the whole buffer, since
        // start already includes the view's offset.
        if (a.byteOffset + span > v.byteLength || start + span > buffer.size()) {
            return Error{std::string(what) + " runs past the end of its buffer"};
        }
        return ViewSpan{buffer.data() + start, stride};
    }

    const tinygltf::Model& model;
};

// A node's transform relative to its parent. A full matrix wins; otherwise translation, rotation
// and scale are combined, and a part that is absent counts as identity.
Mat4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Mat4 m;
        // glTF and glm both store matrices column by column, so the numbers copy straight across.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
        return m;
    }
    Mat4 m(1);
    if (node.translation.size() == 3) {
        m = glm::translate(m, Vec3(node.translation[0], node.translation[1], node.translation[2]));
    }
    if (node.rotation.size() == 4) {
        // glTF stores a quaternion as x, y, z, w while the constructor takes w first, hence
        // element 3 in front.
        m *= glm::mat4_cast(Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                 static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    }
    // Each part is multiplied on the right, so a point is scaled first, then rotated, then moved.
    if (node.scale.size() == 3) m = glm::scale(m, Vec3(node.scale[0], node.scale[1], node.scale[2]));
    return m;
}

// Flattens the node tree into one mesh. Node walks the tree carrying the accumulated transform,
// and Primitive appends each triangle list's vertices and indices to out with that transform
// already applied. After an error, out may hold part of a primitive, so the caller must discard
// it.
class Builder {
public:
    Builder(const tinygltf::Model& model, MeshData& out) : model(model), reader(model), out(out) {}

    Result<void> Node(int index, const Mat4& parent, int depth) {
        // Roots start at depth 0, so 65 levels are accepted and the next is refused. This is what
        // stops the recursion when a node is its own ancestor.
        if (index < 0 || static_cast<size_t>(index) >= model.nodes.size() || depth > 64) {
            return Error{"node " + std::to_string(index) + " does not exist (or the node tree loops)"};
        }
        const tinygltf::Node& node = model.nodes[static_cast<size_t>(index)];
        // The parent's matrix stands on the left so the node's own transform applies first.
        const Mat4 world = parent * NodeMatrix(node);
        if (node.mesh >= 0) {
            if (static_cast<size_t>(node.mesh) >= model.meshes.size()) return Error{"node names a missing mesh"};
            for (const tinygltf::Primitive& p : model.meshes[static_cast<size_t>(node.mesh)].primitives) {
                // A mesh used by several nodes is added once for each, with its vertices in that
                // node's pose.
                if (auto added = Primitive(p, world); !added) {
                    return Error{"mesh \"" + model.meshes[static_cast<size_t>(node.mesh)].name + "\": " + added.ErrorMessage()};
                }
            }
        }
        for (int child : node.children) {
            if (auto added = Node(child, world, depth + 1); !added) return added;
        }
        return Success();
    }

private:
    Result<void> Primitive(const tinygltf::Primitive& p, const Mat4& world) {
        // Other modes add nothing yet count as success, so a mesh mixing lines and triangles still
        // loads. A mode of -1 means the file gave none, and glTF's default is triangles.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return Success();  // points and lines are not drawn
        const auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) return Error{"a primitive has no POSITION"};
        auto positions = reader.Floats(position->second, 3, "POSITION");
        if (!positions) return positions.GetError();
        const size_t count = positions->size() / 3;
        std::vector<float> normals, uvs;
        if (auto n = p.attributes.find("NORMAL"); n != p.attributes.end()) {
            auto read = reader.Floats(n->second, 3, "NORMAL");
            if (!read) return read.GetError();
            normals = std::move(read.Value());
        }
        if (auto t = p.attributes.find("TEXCOORD_0"); t != p.attributes.end()) {
            auto read = reader.Floats(t->second, 2, "TEXCOORD_0");
            if (!read) return read.GetError();
            uvs = std::move(read.Value());
        }
        // Both hold three floats per vertex, so their sizes compare directly. An empty list passes
        // and is treated like a missing attribute.
        if (normals.size() != positions->size() && !normals.empty()) return Error{"NORMAL and POSITION differ in count"};
        if (uvs.size() != count * 2 && !uvs.empty()) return Error{"TEXCOORD_0 and POSITION differ in count"};

        // The material's base colour is written into each vertex, so primitives with different
        // materials can share one mesh. Without a usable material it stays white.
        Vec4 color(1);
        if (p.material >= 0 && static_cast<size_t>(p.material) < model.materials.size()) {
            const auto& factor = model.materials[static_cast<size_t>(p.material)].pbrMetallicRoughness.baseColorFactor;
            if (factor.size() == 4) color = Vec4(factor[0], factor[1], factor[2], factor[3]);
        }
        // glTF is right-handed: mirroring X turns it into the scene's frame with the
        // model's front and top kept.
        const Mat4 mirror = glm::scale(Mat4(1), Vec3(-1, 1, 1)) * world;
        // Normals need the inverse transpose to stay perpendicular under uneven scale. With x
        // doubled and mirrored, the edge (1, -1, 0) becomes (-2, -1, 0) and the normal (1, 1, 0)
        // becomes (-0.5, 1, 0) before normalizing; their dot product is 1 - 1 = 0.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(mirror)));
        // Indices in a primitive count from its own first vertex. Adding base moves them past the
        // vertices already in out: after 24 earlier vertices, index 0 becomes 24.
        const auto base = static_cast<uint32_t>(out.vertices.size());
        for (size_t i = 0; i < count; ++i) {
            MeshVertex v;
            const Vec3 local((*positions)[i * 3], (*positions)[i * 3 + 1], (*positions)[i * 3 + 2]);
            v.position = Vec3(mirror * Vec4(local, 1));
            if (!normals.empty()) v.normal = Math::Normalized(normalMatrix * Vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]));
            if (!uvs.empty()) v.uv = Vec2(uvs[i * 2], uvs[i * 2 + 1]);
            v.color = color;
            out.vertices.push_back(v);
        }
        std::vector<uint32_t> indices;
        if (p.indices >= 0) {
            auto read = reader.Indices(p.indices);
            if (!read) return read.GetError();
            indices = std::move(read.Value());
        } else {
            // Without indices the vertices are used in order, three to a triangle.
            for (uint32_t i = 0; i < count; ++i) indices.push_back(i);
        }
        if (indices.size() % 3 != 0) return Error{"a triangle list has a count not divisible by 3"};
        // The X mirror alone makes the determinant negative, so an ordinary node swaps the last
        // two corners: 0, 1, 2 with base 24 is stored as 24, 26, 25. A node that itself mirrors
        // one axis makes it positive again, and the order is kept.
        const bool flips = glm::determinant(glm::mat3(mirror)) < 0;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            for (size_t k = 0; k < 3; ++k) {
                // Checked before base is added, because an index too large for this primitive
                // could otherwise reach a vertex of another one.
                if (indices[i + k] >= count) return Error{"an index points past the vertices"};
            }
            // A mirrored pose turns the winding; put it back so triangles face out.
            out.indices.push_back(base + indices[i]);
            out.indices.push_back(base + indices[flips ? i + 2 : i + 1]);
            out.indices.push_back(base + indices[flips ? i + 1 : i + 2]);
        }
        // Must follow the index loop, since it reads this primitive's triangles, with their final
        // winding, from out.
        if (normals.empty()) FlatNormals(base);
        return Success();
    }

    // Normals from the triangles when the model gives none.
    void FlatNormals(uint32_t firstVertex) {
        // Zeroed first because the loop below adds up the normals of the triangles that meet at
        // each vertex.
        for (uint32_t i = firstVertex; i < out.vertices.size(); ++i) out.vertices[i].normal = Vec3(0);
        for (size_t i = 0; i + 2 < out.indices.size(); i += 3) {
            // The list also holds earlier primitives' triangles. One corner is enough to tell them
            // apart, as a triangle's corners all come from the same primitive.
            if (out.indices[i] < firstVertex) continue;
            MeshVertex& a = out.vertices[out.indices[i]];
            MeshVertex& b = out.vertices[out.indices[i + 1]];
            MeshVertex& c = out.vertices[out.indices[i + 2]];
            // Left at its full length, which is twice the triangle's area, so larger triangles
            // weigh more in a shared vertex's normal.
            const Vec3 n = Math::Cross(b.position - a.position, c.position - a.position);
            a.normal += n;
            b.normal += n;
            c.normal += n;
        }
        for (uint32_t i = firstVertex; i < out.vertices.size(); ++i) {
            Vec3& n = out.vertices[i].normal;
            // A vertex in no triangle, or only in triangles without area, has a zero sum that
            // cannot be normalized; it gets straight up instead.
            n = Math::Length(n) > 0 ? Math::Normalized(n) : Vec3(0, 1, 0);
        }
    }

    const tinygltf::Model& model;
    Reader reader;
    MeshData& out;
};

}  // namespace

// Reads the file, parses it with tinygltf, and flattens the chosen scene's nodes into one mesh.
// Failures return an error that starts with the content label, and no partial mesh is handed out.
Result<MeshData> LoadGltfModel(std::string_view contentPath) {
    const std::string label = Content::Label(contentPath);
    auto bytes = Content::ReadBytes(contentPath);
    if (!bytes) return Error{label + ": " + bytes.ErrorMessage()};

    tinygltf::TinyGLTF loader;
    // Set before loading, because the parser calls these while it resolves the buffers a model
    // names.
    loader.SetFsCallbacks({&ContentFileExists, &KeepPath, &ReadContentFile, &RefuseWrite, nullptr});
    loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const auto& data = bytes.Value();
    // The binary form is known by its first four bytes, not by the file's extension. The size test
    // comes first so that a shorter file is not read past its end.
    const bool binary = data.size() >= 4 && std::memcmp(data.data(), "glTF", 4) == 0;
    const bool loaded =
        binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, data.data(), static_cast<unsigned>(data.size()),
                                             FolderOf(contentPath))
               : loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(data.data()),
                                            static_cast<unsigned>(data.size()), FolderOf(contentPath));
    // The warning text stands in when the loader fails without an error message.
    if (!loaded) return Error{label + ": not a glTF model this build can read: " + (err.empty() ? warn : err)};

    MeshData mesh;
    // The builder keeps references to model and mesh, so both are declared before it.
    Builder builder(model, mesh);
    std::vector<int> roots;
    // A default scene that is absent or out of range falls back to the first scene in the file.
    if (model.defaultScene >= 0 && static_cast<size_t>(model.defaultScene) < model.scenes.size()) {
        roots = model.scenes[static_cast<size_t>(model.defaultScene)].nodes;
    } else if (!model.scenes.empty()) {
        roots = model.scenes.front().nodes;
    } else {
        for (int i = 0; i < static_cast<int>(model.nodes.size()); ++i) roots.push_back(i);
    }
    for (int root : roots) {
        if (auto built = builder.Node(root, Mat4(1), 0); !built) return Error{label + ": " + built.ErrorMessage()};
    }
    // Reached with no indices when the nodes have no meshes, or only primitives that were skipped;
    // an empty mesh is reported as an error.
    if (mesh.indices.empty()) return Error{label + ": the model has no triangles"};
    return mesh;
}

}  // namespace hg
