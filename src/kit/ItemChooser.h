// The item chooser of the styling screens: category buttons, an item panel that slides in from
// the right edge, ten thumbnails per category paged three at a time, and the pick that puts an
// item on the character and writes its selection variable. Makeup uses it with four categories,
// dress-up with six; each screen gives its own table and places.
#pragma once
#include <algorithm>
#include <array>

#include "core/GameState.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "kit/Screen.h"

namespace kit {

// What a category offers: its thumbnails and the selection variable a pick writes.
struct ChooserItems {
    const char* thumbnailImage;  // printf pattern taking the item number
    int firstItem;               // item number of thumbnail 0: 1, or 0 where the images count from 0
    int* variable;               // holds the item number of the image on the character
};

// The head's four, which makeup and dress-up both offer: hair and beard count from 1, glasses
// and stickers from 0.
inline constexpr ChooserItems HAIR_ITEMS{
    .thumbnailImage = "Makeup_Hair_Panel%d.png", .firstItem = 1, .variable = &Hair_var};
inline constexpr ChooserItems BEARD_ITEMS{
    .thumbnailImage = "Makeup_Beard_Panel%d.png", .firstItem = 1, .variable = &Beard_var};
inline constexpr ChooserItems GLASSES_ITEMS{
    .thumbnailImage = "Makeup_Glass_Panel%d.png", .firstItem = 0, .variable = &Glass_var};
inline constexpr ChooserItems STICKER_ITEMS{
    .thumbnailImage = "Makeup_Sticker_Panel%d.png", .firstItem = 0, .variable = &Sticker_var};

// One category as its screen's table describes it; appliedFlag and showOnPick may be left out.
struct ChooserCategory {
    const char* buttonImage;  // the category button, "Makeup_PanelTool1.png"
    engine::Vec2 buttonPosition;
    ChooserItems items;
    const char* itemImage;        // printf pattern of the item layer on the character
    bool* appliedFlag = nullptr;  // also set by a pick (dress-up's glasses and sticker), or null
    bool showOnPick = false;      // the item layer starts hidden and shows once picked here
    engine::Vec2 burstPosition;   // where the pick's success burst goes
};

// The places that differ between the screens.
struct ChooserLayout {
    int buttonZ;
    std::array<engine::Vec2, 3> slotPositions;  // top to bottom
    engine::Vec2 nextArrowOut, prevArrowOut;    // off screen, with the panel
    engine::Vec2 nextArrowIn, prevArrowIn;      // where PanelEntry brings them
};

template <int N>
class ItemChooser : public Screen {
public:
    static constexpr int CATEGORY_COUNT = N;
    static constexpr int THUMBNAIL_COUNT = 10;
    static constexpr int SLOT_COUNT = 3;
    static constexpr int LAST_PAGE = 3;  // pages 0 to 2 are full, page 3 holds thumbnail 9 alone
    static constexpr float LIVE_SCALE = 0.9f;
    static constexpr engine::Vec2 PANEL_OUT{880, 499.52f};
    static constexpr engine::Vec2 PANEL_IN{697.53f, 590};

    // The item number thumbnail k stands for: the number of the image it puts on the character.
    static int itemNumber(const ChooserCategory& category, int k) { return category.items.firstItem + k; }

    // Grows the thumbnails of the page last shown for `category`, each n × 0.1 s after the start.
    void ShowPanelObjects(int category);
    // Stops and shrinks every thumbnail of every category.
    void HideAllObject();
    // Slides the panel and its arrows in, the first time only.
    void PanelEntry();

    // Live: grown past LIVE_SCALE and not growing, shrinking or pulsing any more.
    static bool isLive(const engine::Sprite* thumbnail);

    std::array<engine::Sprite*, N> categoryButtons{};
    engine::Sprite* itemPanel = nullptr;
    engine::Sprite* nextPageArrow = nullptr;
    engine::Sprite* prevPageArrow = nullptr;
    std::array<engine::Vec2, SLOT_COUNT> slotPositions{};
    std::array<std::array<engine::Sprite*, THUMBNAIL_COUNT>, N> thumbnails{};  // [category][k]
    int currentCategory = 0;
    std::array<int, N> pageIndex{};        // per category; kept while the screen lives
    std::array<bool, N> categoryChosen{};  // picked on this screen
    // Every category has had a pick on this screen: the look is complete.
    bool allCategoriesChosen() const {
        return std::all_of(categoryChosen.begin(), categoryChosen.end(), [](bool chosen) { return chosen; });
    }

protected:
    // Both styling screens take their touches 2 s after creation and are squeezed like the levels.
    ItemChooser(const std::array<ChooserCategory, N>& categories, const ChooserLayout& layout)
        : Screen(ScreenTraits{.touchRegisterDelay = 2.0f, .tallYOffset = 90, .tallYScale = 0.85f}),
          categories_(categories),
          layout_(layout) {}

    // The chooser's creation steps, in order: category buttons, item panel, slots, thumbnails
    // (at scale 0), page arrows.
    void buildChooser();

    // The chooser's part of a touch that began at touchPoint: the category buttons, one pick per
    // category, then the page arrows.
    void chooserTouchBegan();

    // The item layer on the character that `category` dresses.
    virtual engine::Sprite* itemLayer(int category) = 0;

    // After a pick has marked its category chosen (the makeup screen completes here).
    virtual void afterPick() {}

private:
    // The first live thumbnail of `category` under the touch, or -1.
    int liveThumbnailAt(int category, engine::Vec2 point) const;
    void pick(int category, int k);
    void turnPage(int step);

    const std::array<ChooserCategory, N>& categories_;
    ChooserLayout layout_;
};

extern template class ItemChooser<4>;
extern template class ItemChooser<6>;

}  // namespace kit
