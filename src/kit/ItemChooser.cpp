/*
 * Creates all the chooser's sprites up front and from then on only moves, scales and retextures
 * them, so buildChooser has to run before the first touch is handled. A category tap or a page
 * turn shrinks every thumbnail and grows those of the current page. There is no separate record of
 * what can be tapped: isLive reads it from a thumbnail's scale and running actions, so the
 * animations themselves keep picks out while the panel changes.
 */
#include "kit/ItemChooser.h"

#include "engine/Action.h"
#include "engine/Log.h"
#include "kit/Helpers.h"
#include "kit/LevelEnd.h"

using namespace engine;

namespace kit {

template <int N>
void ItemChooser<N>::buildChooser() {
    for (int c = 0; c < N; ++c) {
        const ChooserCategory& category = categories_[size_t(c)];
        categoryButtons[size_t(c)] = createNamedSprite(this, category.buttonImage, category.buttonPosition,
                                                       format("categoryButtons[%d]", c), 1.0f, layout_.buttonZ);
    }

    itemPanel = createNamedSprite(this, "Makeup_Panel.png", PANEL_OUT, "itemPanel");

    slotPositions = layout_.slotPositions;

    // Thumbnail by thumbnail, every category in turn: the order they draw in.
    for (int k = 0; k < THUMBNAIL_COUNT; ++k) {
        for (int c = 0; c < N; ++c) {
            const ChooserCategory& category = categories_[size_t(c)];
            // The three pages share the slots: thumbnails 1, 4 and 7 all go to slot 1, since 4 % 3
            // = 1. Scale 0 keeps them unseen and not live until their page is shown.
            thumbnails[size_t(c)][size_t(k)] =
                createNamedSprite(this, format(category.items.thumbnailImage, itemNumber(category, k)),
                                  slotPositions[size_t(k % SLOT_COUNT)], format("thumbnails[%d][%d]", c, k), 0.0f);
        }
    }

    nextPageArrow = createNamedSprite(this, "Makeup_Panel_Prev.png", layout_.nextArrowOut, "nextPageArrow");
    // Both arrows use one picture; the flip turns this one the other way.
    nextPageArrow->setFlippedY(true);
    prevPageArrow = createNamedSprite(this, "Makeup_Panel_Prev.png", layout_.prevArrowOut, "prevPageArrow");
}

template <int N>
void ItemChooser<N>::PanelEntry() {
    // The arrows wait with the panel past the right edge; once in, the panel stays.
    if (nextPageArrow->getPositionX() <= 800) return;
    nextPageArrow->runAction(EaseSineOut::create(MoveTo::create(0.5f, layout_.nextArrowIn)));
    prevPageArrow->runAction(EaseSineOut::create(MoveTo::create(0.5f, layout_.prevArrowIn)));
    itemPanel->runAction(EaseSineOut::create(MoveTo::create(0.5f, PANEL_IN)));
}

template <int N>
void ItemChooser<N>::ShowPanelObjects(int category) {
    const int page = pageIndex[size_t(category)];
    // On page 3 n starts at 9, and the THUMBNAIL_COUNT test ends the loop before 10. That lone
    // thumbnail waits 0.9 s.
    for (int n = SLOT_COUNT * page; n < SLOT_COUNT * (page + 1) && n < THUMBNAIL_COUNT; ++n) {
        // The delay counts from thumbnail 0 of the category, not from the page's first.
        thumbnails[size_t(category)][size_t(n)]->runAction(
            Sequence::make(DelayTime::create(float(n) * 0.1f), EaseSineOut::create(ScaleTo::create(0.5f, 1.0f))));
    }
}

template <int N>
void ItemChooser<N>::HideAllObject() {
    for (int n = 0; n < THUMBNAIL_COUNT; ++n) {
        for (int c = 0; c < N; ++c) {
            Sprite* thumbnail = thumbnails[size_t(c)][size_t(n)];
            // A growth still waiting in its delay would otherwise start after the shrink and bring
            // the thumbnail back.
            thumbnail->stopAllActions();
            thumbnail->runAction(EaseSineOut::create(ScaleTo::create(0.2f, 0.0f)));
        }
    }
}

template <int N>
bool ItemChooser<N>::isLive(const Sprite* thumbnail) {
    return thumbnail->getScaleX() > LIVE_SCALE && thumbnail->getNumberOfRunningActions() == 0;
}

template <int N>
void ItemChooser<N>::chooserTouchBegan() {
    for (int c = 0; c < N; ++c) {
        if (!touches(categoryButtons[size_t(c)])) continue;
        currentCategory = c;
        TapSound();
        // Hiding has to come before ShowPanelObjects: it stops all actions on the thumbnails, the
        // new growth included.
        HideAllObject();
        PanelEntry();
        ShowPanelObjects(currentCategory);
        break;
    }

    for (int c = 0; c < N; ++c) {
        // After a category tap in this same touch every thumbnail has a shrink running, so none is
        // live and the touch cannot pick as well.
        const int k = liveThumbnailAt(c, touchPoint);
        if (k >= 0) pick(c, k);
    }

    // No panel check needed: while the panel is out the arrows lie off screen.
    if (touches(nextPageArrow) && pageIndex[size_t(currentCategory)] < LAST_PAGE) turnPage(+1);
    if (touches(prevPageArrow) && pageIndex[size_t(currentCategory)] > 0) turnPage(-1);
}

template <int N>
int ItemChooser<N>::liveThumbnailAt(int category, Vec2 point) const {
    // A hit on a busy thumbnail is passed over; the scan goes on to the others.
    for (int n = 0; n < THUMBNAIL_COUNT; ++n) {
        const Sprite* thumbnail = thumbnails[size_t(category)][size_t(n)];
        if (isLive(thumbnail) && thumbnail->getBoundingBox().containsPoint(point)) return n;
    }
    return -1;
}

template <int N>
void ItemChooser<N>::pick(int c, int k) {
    const ChooserCategory& category = categories_[size_t(c)];
    // Thumbnail 3 gives item 4 for hair, which counts from 1, and item 3 for glasses, which count
    // from 0.
    const int item = itemNumber(category, k);
    *category.items.variable = item;
    if (category.appliedFlag) *category.appliedFlag = true;
    pickSuccess(this, category.burstPosition, 3);
    Sprite* layer = itemLayer(c);
    layer->setTexture(format(category.itemImage, item));
    if (category.showOnPick) layer->setVisible(true);
    // Set before afterPick, so that an override asking allCategoriesChosen counts this pick too.
    categoryChosen[size_t(c)] = true;
    afterPick();
    scaleInOutEffect(thumbnails[size_t(c)][size_t(k)], 0, 1);
}

// The caller checks the range: page -1 would make ShowPanelObjects start at n = -3.
template <int N>
void ItemChooser<N>::turnPage(int step) {
    pageIndex[size_t(currentCategory)] += step;
    HideAllObject();
    ShowPanelObjects(currentCategory);
}

// The template bodies are in this source file, so a screen with another category count needs its
// own instantiation here, or it will not link.
template class ItemChooser<4>;
template class ItemChooser<6>;

}  // namespace kit
