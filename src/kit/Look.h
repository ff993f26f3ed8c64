// The look the styling screens choose, as layers over the character: each shows the item its
// selection variable holds, at the centre, in the order they are added (the dress over the rest).
// Makeup shows the head's four; dress-up and the photo show the whole dressed character.
#pragma once
#include <string>
#include <vector>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace kit {

// The images of the head's layers: printf patterns taking the item number.
struct HeadImages {
    const char* hair;
    const char* beard;
    const char* glasses;
    const char* sticker;
};

inline constexpr HeadImages MAKEUP_HEAD{.hair = "Makeup_Hair%d.png",
                                        .beard = "Makeup_Beard%d.png",
                                        .glasses = "Makeup_Glass%d.png",
                                        .sticker = "Makeup_Sticker%d.png"};
inline constexpr HeadImages DRESSUP_HEAD{.hair = "Dressup_Hair%d.png",
                                         .beard = "Dressup_Beard%d.png",
                                         .glasses = "Dressup_Glass%d.png",
                                         .sticker = "Dressup_Sticker%d.png"};

// The pictures of the head's layers as the selection variables stand, those hidden left out.
std::vector<std::string> headPictures(const HeadImages& images, bool glasses, bool sticker);
// The pictures of the dressed character (DRESSUP_HEAD), as addDressedLayers shows them.
std::vector<std::string> dressedPictures(bool glasses, bool sticker);

class HeadLook {
public:
    engine::Sprite* hairSprite = nullptr;
    engine::Sprite* beardSprite = nullptr;
    engine::Sprite* glassSprite = nullptr;
    engine::Sprite* stickerSprite = nullptr;

    // The layer of head category `category` in the choosers' order: hair, beard, glasses, then
    // the sticker (for any later number too).
    engine::Sprite* headLayer(int category) const;

protected:
    // Hair, beard, glasses and sticker.
    void addHeadLayers(engine::Node* layer, const HeadImages& images);
};

class DressedLook : public HeadLook {
public:
    engine::Sprite* bodySprite = nullptr;
    engine::Sprite* shoesSprite = nullptr;
    engine::Sprite* dressSprite = nullptr;

protected:
    // The body, the head's four (DRESSUP_HEAD), the shoes and the dress.
    void addDressedLayers(engine::Node* layer);
};

}  // namespace kit
