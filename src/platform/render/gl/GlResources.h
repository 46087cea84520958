#pragma once
// What the GL backend keeps on the GPU: shader programs, meshes, pictures and
// render targets. Only the backend's own files use this; every call needs the
// backend's GL context current. GL object names are plain unsigned ints here so
// no GL header leaks out.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/gl/MeshData.h"

namespace hg::gl {

// A program from one vertex and one fragment source, both written in the GLSL ES
// 3.00 subset: the version line is prepended here ("#version 330 core" on desktop
// GL, "#version 300 es" on GLES), so the sources themselves never differ.
class Program {
public:
    static Result<Program> Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
    void Use() const;
    int Uniform(const char* name) const;  // -1 when the program has none of that name
    void Delete();
    unsigned id = 0;
};

// The version line the current context takes.
std::string_view ShaderVersionLine();

struct GpuMesh {
    unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
    int indexCount = 0;
    float radius = 0;  // bounding sphere about the local origin
};
// Uploads `data`; the mesh's VAO takes the per-instance attributes from `instanceBuffer`
// at the offset the draw sets (see BindInstances).
GpuMesh Upload(const MeshData& data);
void Delete(GpuMesh& mesh);

// Per-instance attributes of the mesh program, one record per drawn mesh.
struct Instance {
    float model[12];  // object to world: the top three rows of the matrix, row by row
    float color[4];
    // Bit i set: the pass's light i (a point or spot light) may reach the mesh; the
    // fragment shader visits only these.
    float lights = 0;
};
// Points the bound VAO's instance attributes at `buffer` from record `first` on.
void BindInstances(unsigned buffer, size_t first);

struct Texture {
    unsigned id = 0;
    int width = 0, height = 0;
};
// RGBA pixels, rows from the top; linear filtering, clamped or repeated edges.
Texture UploadRgba(const uint8_t* pixels, int width, int height, bool repeat);
Texture UploadAlpha(const uint8_t* pixels, int width, int height);  // one channel, read as .r
void Delete(Texture& texture);

// A colour texture with a depth buffer to draw into.
struct Target {
    unsigned framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};
Result<Target> CreateTarget(int width, int height);
void Delete(Target& target);
// The largest side a target may have on this context.
int LargestTargetSide();

// Pictures from the content folder by path, each read once. A picture that cannot be
// read is logged once, naming the file, and draws as plain white.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    unsigned White() const { return white.id; }
    // The picture at `contentPath`; White() for an empty path or a broken file.
    unsigned Get(const std::string& contentPath);

private:
    Texture white;
    std::unordered_map<std::string, Texture> loaded;
};

}  // namespace hg::gl
