// What the content validator checks of pictures and models: every picture file in the
// content decodes, and every glTF model reads as meshes, whether or not a scene uses it.
#include <stb/stb_image.h>

#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/assets/ContentChecks.h"
#include "platform/render/gl/MeshData.h"

namespace hg {
namespace {

void CheckPicture(const std::string& path, std::vector<std::string>& problems) {
    auto bytes = Content::ReadBytes(path);
    if (!bytes) {
        problems.push_back(bytes.ErrorMessage());
        return;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!pixels) {
        problems.push_back(Content::Label(path) + ": not a readable picture (" + stbi_failure_reason() + ")");
        return;
    }
    stbi_image_free(pixels);
}

void CheckPicturesAndModels(std::vector<std::string>& problems) {
    for (const char* suffix : {".png", ".jpg", ".jpeg"}) {
        for (const std::string& path : Content::List("", suffix, true)) CheckPicture(path, problems);
    }
    for (const char* suffix : {".gltf", ".glb"}) {
        for (const std::string& path : Content::List("", suffix, true)) {
            if (auto model = LoadGltfModel(path); !model) problems.push_back(model.ErrorMessage());
        }
    }
}

const ContentCheckRegistrar picturesAndModels("pictures and models", CheckPicturesAndModels);

}  // namespace
}  // namespace hg
