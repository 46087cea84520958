/*
 * Decides whether a dropped object is the tile this panel takes and, if so, updates the panel, the
 * tile and the board. The checks come before the first write, so a refused drop leaves all three
 * as they were. DragMe::OnEndDrag later reads the tile's flag and deactivates it.
 */
#include "world/DropMe.h"

#include "platform/assets/ContentChecks.h"
#include "world/DragMe.h"
#include "world/DragToPanelManager.h"

namespace hg {

void DropMe::OnDrop(const PointerEventData& data) {
    if (!receivingImage || !data.dragged) return;
    DragMe* tile = data.dragged->Get<DragMe>();
    UIImage* picture = data.dragged->Get<UIImage>();
    const bool isTile = tile && picture;
    // An object that is not a tile gets -1 and an empty sprite; the empty sprite refuses it even
    // where ImagePanel_ID is -1.
    const int droppedId = isTile ? tile->Image_ID : -1;
    const std::string droppedSprite = isTile ? picture->sprite : std::string();
    if (droppedId != ImagePanel_ID || droppedSprite.empty()) return;

    receivingImage->overrideSprite = droppedSprite;
    // Opaque white replaces whatever colour the empty panel had.
    receivingImage->color = Color{1, 1, 1, 1};
    tile->ImageDroppedInPlace = true;
    ImageDroppedInPlace = true;
    if (DPM) DPM->ImageDroppedInPlace();
}

void DropMe::Describe(TypeInfo<DropMe>& t) {
    t.base<Behaviour>()
        .field("receivingImage", &DropMe::receivingImage)
        .field("normalColor", &DropMe::normalColor)
        .field("highlightColor", &DropMe::highlightColor)
        .field("ImagePanel_ID", &DropMe::ImagePanel_ID)
        .field("ImageDroppedInPlace", &DropMe::ImageDroppedInPlace)
        .field("DPM", &DropMe::DPM);
}
HG_REGISTER_TYPE(DropMe)

namespace {
void CheckPanelContent(const Component& component, std::vector<std::string>& problems) {
    if (!static_cast<const DropMe&>(component).receivingImage) {
        problems.push_back("DropMe: \"receivingImage\" is empty, so the panel takes no tile");
    }
}
const ContentTypeCheckRegistrar panelContent("DropMe", CheckPanelContent);
}  // namespace

}  // namespace hg
