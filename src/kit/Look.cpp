/*
 * Turns the current selection variables into picture names and into sprite layers on the
 * character. The variables are read once, at the call: a layer already made keeps its picture
 * until its texture is set again. The name lists and the layer builders spell out the same
 * patterns separately, so a change to one has to be made in the other.
 */
#include "kit/Look.h"

#include "core/GameState.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "kit/Helpers.h"

namespace kit {

std::vector<std::string> headPictures(const HeadImages& images, bool glasses, bool sticker) {
    using engine::format;
    // With Hair_var at 3 and DRESSUP_HEAD the first entry is "Dressup_Hair3.png".
    std::vector<std::string> pictures{format(images.hair, Hair_var), format(images.beard, Beard_var)};
    if (glasses) pictures.push_back(format(images.glasses, Glass_var));
    if (sticker) pictures.push_back(format(images.sticker, Sticker_var));
    return pictures;
}

std::vector<std::string> dressedPictures(bool glasses, bool sticker) {
    using engine::format;
    std::vector<std::string> pictures = headPictures(DRESSUP_HEAD, glasses, sticker);
    pictures.insert(pictures.end(), {"Dressup_body.png", format("Dressup_Schooes%d.png", Shooes_var),
                                     format("Dressup_Dress%d.png", Dress_var)});
    return pictures;
}
void HeadLook::addHeadLayers(engine::Node* layer, const HeadImages& images) {
    using engine::format;
    hairSprite = createNamedSprite(layer, format(images.hair, Hair_var), CENTRE, "hairSprite");
    beardSprite = createNamedSprite(layer, format(images.beard, Beard_var), CENTRE, "beardSprite");
    glassSprite = createNamedSprite(layer, format(images.glasses, Glass_var), CENTRE, "glassSprite");
    stickerSprite = createNamedSprite(layer, format(images.sticker, Sticker_var), CENTRE, "stickerSprite");
}

// Null until addHeadLayers has run.
engine::Sprite* HeadLook::headLayer(int category) const {
    switch (category) {
        case 0:
            return hairSprite;
        case 1:
            return beardSprite;
        case 2:
            return glassSprite;
        default:
            return stickerSprite;
    }
}

void DressedLook::addDressedLayers(engine::Node* layer) {
    using engine::format;
    // The body goes in first because the layers draw in the order they are added; added later it
    // would cover the head's items.
    bodySprite = createNamedSprite(layer, "Dressup_body.png", CENTRE, "bodySprite");
    addHeadLayers(layer, DRESSUP_HEAD);
    shoesSprite = createNamedSprite(layer, format("Dressup_Schooes%d.png", Shooes_var), CENTRE, "shoesSprite");
    dressSprite = createNamedSprite(layer, format("Dressup_Dress%d.png", Dress_var), CENTRE, "dressSprite");
}

}  // namespace kit
