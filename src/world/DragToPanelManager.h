#pragma once
// DragToPanelManager: the board of a tile-matching task. Before its first frame it
// gathers the DropMe panels below it; each panel filled counts one down, and the
// board runs ActivityCompleteEvents when the last one is filled.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class DropMe;

class DragToPanelManager : public Behaviour {
public:
    using TriggerEvents = EventList;

    std::vector<Ref<DropMe>> DropImageContainers;  // the active panels below, in hierarchy order
    int DI_ContainerCount = 0;                     // panels still to fill
    TriggerEvents ActivityCompleteEvents;

    void OnFirstFrame() override;

    // A panel was filled. Once the count is down to 0, every further fill runs the
    // completion list again without counting.
    void ImageDroppedInPlace();

    static void Describe(TypeInfo<DragToPanelManager>& t);
};

}  // namespace hg
