/*
 * Exposes the figure's height, its colours and the names of its two animator parameters as
 * described fields, on top of those the Renderer base describes.
 */
#include "platform/render/gl/CharacterModel.h"

namespace hg {

void CharacterModel::Describe(TypeInfo<CharacterModel>& t) {
    t.base<Renderer>()
        .field("height", &CharacterModel::height)
        .field("skinColor", &CharacterModel::skinColor)
        .field("shirtColor", &CharacterModel::shirtColor)
        .field("trousersColor", &CharacterModel::trousersColor)
        .field("shoesColor", &CharacterModel::shoesColor)
        .field("swimParameter", &CharacterModel::swimParameter)
        .field("carryParameter", &CharacterModel::carryParameter);
}
HG_REGISTER_TYPE(CharacterModel)

}  // namespace hg
