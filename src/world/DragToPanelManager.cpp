/*
 * Ties the board to its panels and counts them down. OnFirstFrame stores the board in each panel's
 * DPM, through which DropMe::OnDrop reports a match. With three panels the count goes 3, 2, 1, 0,
 * and the third report runs the completion events.
 */
#include "world/DragToPanelManager.h"

#include "world/DropMe.h"

namespace hg {

void DragToPanelManager::OnFirstFrame() {
    for (DropMe* panel : Owner().GetAllInChildren<DropMe>()) {
        DropImageContainers.emplace_back(panel);
        panel->DPM = Ref<DragToPanelManager>(this);
    }
    DI_ContainerCount = static_cast<int>(DropImageContainers.size());
}

void DragToPanelManager::ImageDroppedInPlace() {
    if (DI_ContainerCount >= 1) {
        DI_ContainerCount -= 1;
        if (DI_ContainerCount == 0) ActivityCompleteEvents.Invoke();
    } else {
        // Also taken by a board that found no panels: its count starts at 0.
        ActivityCompleteEvents.Invoke();
    }
}

void DragToPanelManager::Describe(TypeInfo<DragToPanelManager>& t) {
    t.base<Behaviour>()
        .field("DropImageContainers", &DragToPanelManager::DropImageContainers)
        .field("DI_ContainerCount", &DragToPanelManager::DI_ContainerCount)
        .field("ActivityCompleteEvents", &DragToPanelManager::ActivityCompleteEvents)
        .method("ImageDroppedInPlace", &DragToPanelManager::ImageDroppedInPlace);
}
HG_REGISTER_TYPE(DragToPanelManager)

}  // namespace hg
