// What the content validator checks of pictures and models: every picture file in the
// content decodes, and every glTF model reads as meshes, whether or not a scene uses it.
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/assets/ContentChecks.h"
#include "platform/render/gl/MeshData.h"
#include "platform/render/gl/PictureFile.h"

namespace hg {
namespace {

void CheckPicturesAndModels(std::vector<std::string>& problems) {
    for (const char* suffix : {".png", ".jpg", ".jpeg"}) {
        for (const std::string& path : Content::List("", suffix, true)) {
            if (auto picture = gl::ReadPicture(path); !picture) problems.push_back(picture.ErrorMessage());
        }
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
