#pragma once
// DragMe: a tile of the tile board. Dragging it draws an icon of its picture under
// the pointer, over everything on its canvas, one icon per pointer; the icon lets
// pointer hits through, so the panel under the pointer takes the drop. When the drag
// ends the icon goes, and a tile that a panel took is deactivated.
#include <map>

#include "platform/core/Core.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIRect.h"

namespace hg {

class DragMe : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    bool dragOnSurfaces = false;  // the icon lies on the rectangle under the pointer, not the canvas
    std::map<int, Ref<SceneObject>> m_DraggingIcons;  // by pointer id
    std::map<int, Ref<UIRect>> m_DraggingPlanes;      // by pointer id; empty: the canvas itself
    int Image_ID = 0;
    bool ImageDroppedInPlace = false;  // set by the panel that took this tile

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

    static void Describe(TypeInfo<DragMe>& t);

private:
    void SetDraggedPosition(const PointerEventData& data);
};

}  // namespace hg
