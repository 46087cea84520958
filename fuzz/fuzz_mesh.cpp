// Each input is read as a glTF model (binary when it starts with the binary form's magic)
// and its bounds measured.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzContent.h"
#include "platform/render/gl/MeshData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const hg::FuzzContent content;
    const bool binary = size >= 4 && std::memcmp(bytes, "glTF", 4) == 0;
    auto mesh = hg::LoadGltfModel(content.Write(binary ? "models/fuzz.glb" : "models/fuzz.gltf", bytes, size));
    if (mesh) mesh->BoundingRadius();
    return 0;
}
