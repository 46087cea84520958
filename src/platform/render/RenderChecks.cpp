// What the content validator checks of render content: every scene's "render" block,
// and the models, textures and sprites renderers name.
#include <string>

#include "platform/assets/Content.h"
#include "platform/assets/ContentChecks.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/EngineAccess.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"

namespace hg {
namespace {

// The loader keeps a scene's render block as it builds the scene through the
// content's scene source, so each scene is built (asleep) and dropped again.
void CheckRenderBlocks(std::vector<std::string>& problems) {
    auto scenes = SceneFiles::BuildList();
    if (!scenes) return;  // the scene checks report it
    auto source = MakeContentSceneSource();
    for (int index = 0; index < static_cast<int>(scenes->size()); ++index) {
        auto roots = source->Build(index);
        if (!roots) continue;  // a broken scene: the scene checks report it
        EngineAccess::DestroyNow(roots.Value());
        auto settings = RenderSettings::FromSceneBlock(SceneFiles::RenderSettingsOf(index));
        if (!settings) problems.push_back(Content::Label((*scenes)[index]) + ": " + settings.ErrorMessage());
    }
}

// `what` names the field; an empty path is allowed (nothing to draw from a file).
void CheckContentFile(std::string_view what, const std::string& path, std::vector<std::string>& problems) {
    if (path.empty()) return;
    auto checked = Content::Check(path);
    if (!checked) {
        problems.push_back(std::string(what) + " \"" + path + "\": " + checked.ErrorMessage());
    } else if (!Content::Exists(checked.Value())) {
        problems.push_back(std::string(what) + " \"" + path + "\" is not in the content folder");
    }
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void CheckMeshRenderer(const Component& component, std::vector<std::string>& problems) {
    const auto& mesh = static_cast<const MeshRenderer&>(component);
    if (!mesh.model.empty() && !EndsWith(mesh.model, ".gltf") && !EndsWith(mesh.model, ".glb")) {
        problems.push_back("model \"" + mesh.model + "\" is not a .gltf or .glb file");
    } else {
        CheckContentFile("model", mesh.model, problems);
    }
    CheckContentFile("texture", mesh.texture, problems);
}

void CheckSpriteRenderer(const Component& component, std::vector<std::string>& problems) {
    CheckContentFile("sprite", static_cast<const SpriteRenderer&>(component).sprite, problems);
}

const ContentCheckRegistrar renderBlocks("render", CheckRenderBlocks);
const ContentTypeCheckRegistrar meshRenderers("MeshRenderer", CheckMeshRenderer);
const ContentTypeCheckRegistrar spriteRenderers("SpriteRenderer", CheckSpriteRenderer);

}  // namespace
}  // namespace hg
