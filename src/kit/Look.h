// The look the styling screens choose, as layers over the character: each shows the item its
// selection variable holds, at the centre, in the order they are added (the dress over the rest).
// Makeup shows the head's four; dress-up and the photo show the whole dressed character.
#pragma once

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace kit {

class HeadLook {
public:
    engine::Sprite* hairSprite = nullptr;
    engine::Sprite* beardSprite = nullptr;
    engine::Sprite* glassSprite = nullptr;
    engine::Sprite* stickerSprite = nullptr;

protected:
    // Hair, beard, glasses and sticker, from the images of `imageSet` ("Makeup_Hair%d.png").
    void addHeadLayers(engine::Node* layer, const char* imageSet);
};

class DressedLook : public HeadLook {
public:
    engine::Sprite* bodySprite = nullptr;
    engine::Sprite* shoesSprite = nullptr;
    engine::Sprite* dressSprite = nullptr;

protected:
    // The body, the head's four, the shoes and the dress, from the "Dressup" images.
    void addDressedLayers(engine::Node* layer);
};

}  // namespace kit
