/*
 * Gives each tracked object two marker copies and, on each physics step, decides by distance which
 * of them is on the visible layer. createRadarObjects fills two lists that share their indices
 * with trackedObjects, and OnPhysicsStep walks them in pairs. The near marker doubles as the
 * record of where the object is, since it moves with it.
 */
#include "world/Radar.h"

#include "platform/assets/Layers.h"

namespace hg {

namespace {
void ShowOn(SceneObject& marker, int layer) {
    // A negative number stands for a layer that was not found; the marker then stays on its
    // present layer.
    if (layer < 0) return;
    marker.SetLayer(layer);
    if (SceneObject* sprite = marker.FindChild("radarSprite")) sprite->SetLayer(layer);
}

Ref<SceneObject> MarkerOn(const SceneObject& marker, SceneObject& tracked) {
    SceneObject& copy = SceneObject::Copy(marker, tracked.GetTransform().Position(), Quat(1, 0, 0, 0));
    copy.SetParent(&tracked, true);
    return Ref<SceneObject>(&copy);
}
}  // namespace

void Radar::OnFirstFrame() {
    radarLayer = Layers::NameToLayer("Radar");
    invisibleLayer = Layers::NameToLayer("Invisible");
    createRadarObjects();
}

void Radar::createRadarObjects() {
    radarObjects.clear();
    borderObjects.clear();
    for (const Ref<SceneObject>& tracked : trackedObjects) {
        if (!tracked || !radarTemplate) {
            // Empty entries keep the indices in step: for tracked objects A, none, B the markers
            // of B still sit at index 2.
            radarObjects.emplace_back();
            borderObjects.emplace_back();
            continue;
        }
        radarObjects.push_back(MarkerOn(*radarTemplate, *tracked));
        borderObjects.push_back(MarkerOn(*radarTemplate, *tracked));
    }
}

void Radar::OnPhysicsStep() {
    const Vec3 centre = GetTransform().Position();
    for (size_t i = 0; i < radarObjects.size() && i < borderObjects.size(); ++i) {
        SceneObject* near = radarObjects[i].Get();
        SceneObject* border = borderObjects[i].Get();
        if (!near || !border) continue;
        const Vec3 at = near->GetTransform().Position();
        // Strictly greater, so an object exactly at switchDistance still shows its near marker.
        if (Math::Distance(at, centre) > switchDistance) {
            // Without the helper the border marker is not moved, but the layers are switched all
            // the same.
            if (helpTransform) {
                helpTransform->LookAt(at);
                // Forward has length 1, so the product is a step of one radius toward the object.
                // With a radius of 50 and an object 80 away along +x, the marker lands at centre +
                // (50, 0, 0).
                border->GetTransform().SetPosition(centre + switchDistance * helpTransform->Forward());
            }
            ShowOn(*border, radarLayer);
            ShowOn(*near, invisibleLayer);
        } else {
            ShowOn(*border, invisibleLayer);
            ShowOn(*near, radarLayer);
        }
    }
}

void Radar::Describe(TypeInfo<Radar>& t) {
    t.base<Behaviour>()
        .field("trackedObjects", &Radar::trackedObjects)
        .field("radarObjects", &Radar::radarObjects)
        .field("radarTemplate", &Radar::radarTemplate)
        .field("borderObjects", &Radar::borderObjects)
        .field("switchDistance", &Radar::switchDistance)
        .field("helpTransform", &Radar::helpTransform)
        .method("createRadarObjects", &Radar::createRadarObjects);
}
HG_REGISTER_TYPE(Radar)

}  // namespace hg
