/*
 * Follows each drag by its pointer id: OnBeginDrag creates an icon and a plane entry, OnDrag moves
 * the icon, and OnEndDrag destroys it and erases both entries. SetDraggedPosition does the placing
 * for the first two. The tile itself stays where it is; DropMe sets ImageDroppedInPlace on it, so
 * the drop has to arrive before OnEndDrag reads that flag.
 */
#include "world/DragMe.h"

#include "platform/assets/ContentChecks.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIImage.h"

namespace hg {

void DragMe::OnBeginDrag(const PointerEventData& data) {
    Canvas* canvas = Owner().GetInParent<Canvas>();
    // Without a canvas no entry is made, and OnDrag then does nothing for this pointer.
    if (!canvas) return;

    SceneObject& icon = SceneObject::Create("icon", &canvas->Owner());
    auto& iconRect = icon.Add<UIRect>();
    if (const UIRect* tileRect = Get<UIRect>()) iconRect.SetSize(tileRect->Size());
    auto& picture = icon.Add<UIImage>();
    if (const UIImage* tilePicture = Get<UIImage>()) picture.sprite = tilePicture->sprite;
    icon.Add<CanvasGroup>().blocksRaycasts = false;
    m_DraggingIcons[data.pointerId] = Ref<SceneObject>(icon);

    // Only the starting plane: with dragOnSurfaces it is the tile's own rectangle, until the
    // pointer meets another.
    m_DraggingPlanes[data.pointerId] = dragOnSurfaces ? Ref<UIRect>(Get<UIRect>()) : Ref<UIRect>(canvas->Get<UIRect>());
    SetDraggedPosition(data);
}

void DragMe::OnDrag(const PointerEventData& data) {
    // Looked up with find, as indexing the map would insert an empty entry.
    auto icon = m_DraggingIcons.find(data.pointerId);
    if (icon != m_DraggingIcons.end() && icon->second) SetDraggedPosition(data);
}

void DragMe::OnEndDrag(const PointerEventData& data) {
    if (auto icon = m_DraggingIcons.find(data.pointerId); icon != m_DraggingIcons.end()) {
        if (icon->second) SceneObject::Destroy(*icon->second);
        m_DraggingIcons.erase(icon);
    }
    m_DraggingPlanes.erase(data.pointerId);
    if (ImageDroppedInPlace) Owner().SetActive(false);
}

void DragMe::SetDraggedPosition(const PointerEventData& data) {
    SceneObject* icon = m_DraggingIcons[data.pointerId].Get();
    if (!icon) return;
    Ref<UIRect>& plane = m_DraggingPlanes[data.pointerId];
    // When the pointer hits nothing with a rectangle, the last plane is kept.
    if (dragOnSurfaces && data.hit) {
        if (UIRect* surface = data.hit->Get<UIRect>()) plane = Ref<UIRect>(surface);
    }
    if (auto* rect = icon->Get<UIRect>()) rect->SetScreenPosition(data.position);
    // An empty plane falls back to the icon's parent, the canvas it was created under.
    const SceneObject* facing = plane ? &plane->Owner() : icon->Parent();
    if (facing) icon->GetTransform().SetRotation(facing->GetTransform().Rotation());
}

void DragMe::Describe(TypeInfo<DragMe>& t) {
    t.base<Behaviour>()
        .field("dragOnSurfaces", &DragMe::dragOnSurfaces)
        .field("Image_ID", &DragMe::Image_ID)
        .field("ImageDroppedInPlace", &DragMe::ImageDroppedInPlace);
}
HG_REGISTER_TYPE(DragMe)

namespace {
void CheckTileContent(const Component& component, std::vector<std::string>& problems) {
    const UIImage* picture = component.Get<UIImage>();
    // The same two things DropMe::OnDrop needs from a tile before it accepts it.
    if (!picture || picture->sprite.empty()) {
        problems.push_back("DragMe: the tile has no UIImage with a sprite, so no panel takes it");
    }
}
const ContentTypeCheckRegistrar tileContent("DragMe", CheckTileContent);
}  // namespace

}  // namespace hg
