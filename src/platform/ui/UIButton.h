#pragma once
// UIButton: runs its event lists when tapped, pressed and released. A button that is
// not interactable (itself, or through a canvas group above it) still takes the hit,
// so nothing below it is reached, but runs nothing.
#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/EventList.h"
#include "platform/ui/PointerEvents.h"

namespace hg {

class UIButton final : public Behaviour,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public TapHandler {
public:
    bool interactable = true;
    EventList onTap;      // pressed and released over the button
    EventList onPress;    // the pointer went down on it
    EventList onRelease;  // the pointer that pressed it went up, wherever it is
    // Tints for the button's graphic on the same object, by state.
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsPressed() const { return pressedBy.has_value(); }
    // Its own flag and every canvas group above it allow interaction.
    bool IsInteractable() const;
    Color Tint() const;
    // The same, when the canvas groups above it have been found to allow interaction
    // or not (the GUI pass carries that down the tree instead of asking per button).
    Color Tint(bool groupsAllow) const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnTap(const PointerEventData& data) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeInfo<UIButton>& t);

private:
    std::optional<int> pressedBy;  // the pointer holding it down
};

}  // namespace hg
