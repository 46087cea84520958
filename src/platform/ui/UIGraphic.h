#pragma once
// UIGraphic: what a UI element shows (an image or a text label), and whether it takes
// pointer hits. Only elements with a graphic that is a raycast target are hit; the
// hit then goes up the hierarchy to the first object that handles it.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

enum class UiDrawKind { Image, Label };

class UIGraphic : public Behaviour {
public:
    Color color;               // multiplied with the sprite or the text's colour
    bool raycastTarget = true;

    virtual UiDrawKind DrawKind() const = 0;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeInfo<UIGraphic>& t);
};

}  // namespace hg
