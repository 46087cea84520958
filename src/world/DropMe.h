#pragma once
// DropMe: a panel of the tile board. A tile whose Image_ID matches ImagePanel_ID,
// dropped on it, fills receivingImage with the tile's picture and counts on the board;
// any other drop changes nothing. A filled panel still takes another matching tile,
// which counts again.
#include "platform/core/Core.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIImage.h"

namespace hg {

class DragToPanelManager;

class DropMe : public Behaviour, public DropHandler {
public:
    Ref<UIImage> receivingImage;  // shows the dropped picture; without it drops are ignored
    Color normalColor;
    Color highlightColor;
    int ImagePanel_ID = 0;  // the tile number this panel takes
    bool ImageDroppedInPlace = false;
    Ref<DragToPanelManager> DPM;  // set by the board before its first frame

    void OnDrop(const PointerEventData& data) override;

    static void Describe(TypeInfo<DropMe>& t);
};

}  // namespace hg
