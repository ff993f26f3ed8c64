// The makeup screen and the item chooser it is built on: item numbers, pages and the lone last
// page, which thumbnails can be picked, remembered pages, the deaf start, the completion on
// every full set and the done button that acts when the finger lifts.
#include "screens/styling/Makeup.h"

#include <gtest/gtest.h>

#include "core/GameState.h"
#include "engine/Action.h"
#include "game/styling_fixture.h"
#include "kit/SettingPanel.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;
using seen_checks::seenWhereTouched;

namespace {

using MakeupTest = styling_test::StylingTest<Makeup>;

TEST_F(MakeupTest, OpensWithHairAndBeardOneAndNoGlassesOrStickerWhateverWasStored) {
    Glass_var = 3;
    Sticker_var = 4;
    open(false);
    EXPECT_EQ(screen->hairSprite->getImageName(), "Makeup_Hair1.png");
    EXPECT_TRUE(screen->hairSprite->isVisible());
    EXPECT_EQ(screen->beardSprite->getImageName(), "Makeup_Beard1.png");
    EXPECT_TRUE(screen->beardSprite->isVisible());
    EXPECT_EQ(screen->glassSprite->getImageName(), "Makeup_Glass3.png");
    EXPECT_FALSE(screen->glassSprite->isVisible());
    EXPECT_EQ(screen->stickerSprite->getImageName(), "Makeup_Sticker4.png");
    EXPECT_FALSE(screen->stickerSprite->isVisible());
    EXPECT_EQ(screen->doneButton->getOpacity(), 0);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.85f);
}

TEST_F(MakeupTest, TouchesOfTheFirstTwoSecondsDoNothing) {
    open(false);
    host.advance(1.9);
    tapNode(screen->categoryButtons[0]);
    host.advance(0.05);
    EXPECT_EQ(soundCount("click_btn.mp3"), 0);
    EXPECT_GT(screen->nextPageArrow->getPositionX(), 800);
    EXPECT_EQ(screen->thumbnails[0][0]->getNumberOfRunningActions(), 0);

    EXPECT_FALSE(seenWhereTouched(host, screen->nextPageArrow)) << "out with the panel";

    host.advance(0.1);  // 2.0 s are over
    tapNode(screen->categoryButtons[0]);
    EXPECT_EQ(soundCount("click_btn.mp3"), 1);
    host.advance(styling_test::SETTLE);
    // The panel is in with its arrows, the first page of hair grown on it.
    for (Node* shown : {static_cast<Node*>(screen->nextPageArrow), static_cast<Node*>(screen->prevPageArrow),
                        static_cast<Node*>(screen->thumbnails[0][0]), static_cast<Node*>(screen->thumbnails[0][2])})
        EXPECT_TRUE(seenWhereTouched(host, shown));
    EXPECT_FLOAT_EQ(screen->thumbnails[0][0]->getScaleX(), 1.0f);
}

TEST_F(MakeupTest, ThePausePanelListensFromTheStart) {
    open(false);
    host.advance(0.1);
    tapNode(screen->settingPanel->pauseButton);
    EXPECT_TRUE(screen->settingPanel->popupShown);
}

// Hair and beard count from 1, glasses and stickers from 0: the variable is the image shown.
struct Numbering {
    int category, thumbnail, item;
    const char* image;
};

TEST_F(MakeupTest, ThePickedThumbnailSetsItsNumberAndImage) {
    const Numbering cases[] = {
        {Makeup::HAIR, 4, 5, "Makeup_Hair5.png"},        {Makeup::HAIR, 0, 1, "Makeup_Hair1.png"},
        {Makeup::BEARD, 9, 10, "Makeup_Beard10.png"},    {Makeup::GLASSES, 0, 0, "Makeup_Glass0.png"},
        {Makeup::GLASSES, 9, 9, "Makeup_Glass9.png"},    {Makeup::STICKERS, 4, 4, "Makeup_Sticker4.png"},
        {Makeup::STICKERS, 7, 7, "Makeup_Sticker7.png"},
    };
    int* variables[] = {&Hair_var, &Beard_var, &Glass_var, &Sticker_var};
    open();
    for (const Numbering& c : cases) {
        SCOPED_TRACE(c.image);
        *variables[c.category] = -1;
        markNamed("successParticle");
        const int dings = soundCount("particle sound dress.mp3");
        pick(c.category, c.thumbnail);
        EXPECT_EQ(*variables[c.category], c.item);
        Sprite* layer = c.category == Makeup::HAIR      ? screen->hairSprite
                        : c.category == Makeup::BEARD   ? screen->beardSprite
                        : c.category == Makeup::GLASSES ? screen->glassSprite
                                                        : screen->stickerSprite;
        EXPECT_EQ(layer->getImageName(), c.image);
        EXPECT_TRUE(layer->isVisible());
        EXPECT_EQ(unmarkedNamed("successParticle"), 1);
        EXPECT_EQ(soundCount("particle sound dress.mp3"), dings + 1);
        EXPECT_TRUE(screen->categoryChosen[size_t(c.category)]);
    }
    // Makeup leaves the dress-up screen's applied flags alone.
    EXPECT_FALSE(isGogglesApplied);
    EXPECT_FALSE(isStickerApplied);
}

TEST_F(MakeupTest, ThumbnailsAreNumberedPerCategoryAndPlacedBySlot) {
    open(false);
    EXPECT_EQ(screen->thumbnails[0][4]->getImageName(), "Makeup_Hair_Panel5.png");
    EXPECT_EQ(screen->thumbnails[1][9]->getImageName(), "Makeup_Beard_Panel10.png");
    EXPECT_EQ(screen->thumbnails[2][0]->getImageName(), "Makeup_Glass_Panel0.png");
    EXPECT_EQ(screen->thumbnails[3][9]->getImageName(), "Makeup_Sticker_Panel9.png");
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(screen->thumbnails[2][size_t(k)]->getPosition(), screen->slotPositions[size_t(k % 3)]);
        EXPECT_EQ(screen->thumbnails[2][size_t(k)]->getScaleX(), 0.0f);
    }
    // Once shown, each thumbnail of a page is seen where its slot lies on the picture.
    host.advance(styling_test::AWAKE);
    showPage(Makeup::GLASSES, 1);
    for (int k = 3; k < 6; ++k)
        EXPECT_TRUE(host.seenAt(screen->thumbnails[2][size_t(k)], picturePoint(screen->slotPositions[size_t(k % 3)])))
            << "thumbnail " << k;
}

// Which thumbnails of hair stand grown once a page has settled.
std::vector<int> grown(const Makeup* m, int c) {
    std::vector<int> out;
    for (int k = 0; k < 10; ++k)
        if (m->thumbnails[size_t(c)][size_t(k)]->getScaleX() > 0.9f) out.push_back(k);
    return out;
}

TEST_F(MakeupTest, PagesRunThreeAtATimeToTheLoneLastThumbnail) {
    open();
    showPage(Makeup::HAIR, 0);
    EXPECT_EQ(grown(screen, 0), (std::vector<int>{0, 1, 2}));
    tapNode(screen->prevPageArrow);  // nothing before page 0
    host.advance(styling_test::SETTLE);
    EXPECT_EQ(screen->pageIndex[0], 0);
    EXPECT_EQ(grown(screen, 0), (std::vector<int>{0, 1, 2}));

    const std::vector<std::vector<int>> pages = {{3, 4, 5}, {6, 7, 8}, {9}};
    for (size_t p = 0; p < pages.size(); ++p) {
        tapNode(screen->nextPageArrow);
        host.advance(styling_test::SETTLE);
        EXPECT_EQ(screen->pageIndex[0], int(p) + 1);
        EXPECT_EQ(grown(screen, 0), pages[p]);
    }
    tapNode(screen->nextPageArrow);  // nothing after page 3
    host.advance(styling_test::SETTLE);
    EXPECT_EQ(screen->pageIndex[0], 3);
    EXPECT_EQ(grown(screen, 0), (std::vector<int>{9}));

    // The empty slots of the last page pick nothing; the lone thumbnail is hair 10.
    tapSlot(1);
    tapSlot(2);
    host.advance(0.1);
    EXPECT_FALSE(screen->categoryChosen[0]);
    EXPECT_EQ(Hair_var, 1);
    tapSlot(0);
    EXPECT_EQ(Hair_var, 10);
}

TEST_F(MakeupTest, ShowDelaysCountFromThumbnailZeroOfTheCategory) {
    open();
    showPage(Makeup::BEARD, 3);
    tapNode(screen->prevPageArrow);  // to page 2: thumbnails 6 to 8 wait 0.6, 0.7 and 0.8 s
    host.advance(0.55);
    EXPECT_EQ(screen->thumbnails[1][6]->getScaleX(), 0.0f);
    host.advance(0.1);
    EXPECT_GT(screen->thumbnails[1][6]->getScaleX(), 0.0f);
    EXPECT_EQ(screen->thumbnails[1][8]->getScaleX(), 0.0f);

    showPage(Makeup::BEARD, 3);
    // The lone thumbnail 9, shown again by its category button, waits 0.9 s.
    tapNode(screen->categoryButtons[1]);
    host.advance(0.85);
    EXPECT_EQ(screen->thumbnails[1][9]->getScaleX(), 0.0f);
    host.advance(0.1);
    EXPECT_GT(screen->thumbnails[1][9]->getScaleX(), 0.0f);
}

TEST_F(MakeupTest, GrowingShrinkingAndPulsingThumbnailsPickNothing) {
    open();
    // Growing: 0.4 s into its 0.5 s sine-out grow, thumbnail 0 is past 0.9 but still moving.
    tapNode(screen->categoryButtons[0]);
    host.advance(0.4 - 2.0 / 60);
    ASSERT_GT(screen->thumbnails[0][0]->getScaleX(), 0.9f);
    ASSERT_GT(screen->thumbnails[0][0]->getNumberOfRunningActions(), 0);
    tapSlot(0);
    EXPECT_FALSE(screen->categoryChosen[0]);

    // Shrinking: the page that is leaving cannot be picked, nor the one arriving.
    host.advance(styling_test::SETTLE);
    tapNode(screen->nextPageArrow);
    tapSlot(0);
    EXPECT_FALSE(screen->categoryChosen[0]);
    EXPECT_EQ(Hair_var, 1);

    // Pulsing after a pick: the same thumbnail again is refused until the pulse ends.
    host.advance(styling_test::SETTLE);
    tapSlot(0);
    ASSERT_EQ(Hair_var, 4);
    Hair_var = 0;
    host.advance(0.2);
    ASSERT_GT(screen->thumbnails[0][3]->getScaleX(), 0.9f);
    tapSlot(0);
    EXPECT_EQ(Hair_var, 0);
    host.advance(0.5);
    tapSlot(0);
    EXPECT_EQ(Hair_var, 4);
}

TEST_F(MakeupTest, ABusyThumbnailUnderTheFingerIsPassedOverForALiveOneBelowIt) {
    open();
    showPage(Makeup::HAIR, 1);
    // Thumbnail 0 shares the slot of the live thumbnail 3; make it full size but busy.
    Sprite* busy = screen->thumbnails[0][0];
    busy->setScale(1.0f);
    busy->runAction(engine::DelayTime::create(5));
    tapSlot(0);
    EXPECT_EQ(Hair_var, 4);
    EXPECT_EQ(screen->hairSprite->getImageName(), "Makeup_Hair4.png");
}

TEST_F(MakeupTest, EachCategoryRemembersItsPage) {
    open();
    showPage(Makeup::HAIR, 2);
    showPage(Makeup::STICKERS, 1);
    EXPECT_EQ(grown(screen, 3), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(grown(screen, 0), std::vector<int>{});

    tapNode(screen->categoryButtons[0]);
    host.advance(styling_test::SETTLE);
    EXPECT_EQ(grown(screen, 0), (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(grown(screen, 3), std::vector<int>{});
    EXPECT_EQ(screen->currentCategory, 0);
    EXPECT_EQ(screen->pageIndex[3], 1);

    // A category never opened starts on page 0.
    tapNode(screen->categoryButtons[1]);
    host.advance(styling_test::SETTLE);
    EXPECT_EQ(grown(screen, 1), (std::vector<int>{0, 1, 2}));
}

TEST_F(MakeupTest, EveryFullSetCompletesAndEachLaterPickCelebratesAgain) {
    open();
    // Before completion the invisible done button does nothing.
    tapNode(screen->doneButton);
    host.frames(3);
    EXPECT_EQ(host.sceneName(), "Makeup");

    pick(Makeup::HAIR, 1);
    pick(Makeup::BEARD, 2);
    pick(Makeup::GLASSES, 3);
    EXPECT_EQ(screen->doneButton->getOpacity(), 0);
    EXPECT_EQ(childrenNamed("completeParticle1"), 0);
    pick(Makeup::STICKERS, 4);
    EXPECT_EQ(screen->doneButton->getOpacity(), 255);
    EXPECT_TRUE(seenWhereTouched(host, screen->doneButton));
    EXPECT_EQ(childrenNamed("completeParticle1"), 1);
    EXPECT_EQ(childrenNamed("completeParticle2"), 1);
    const Node* burst = screen->getChildByName("completeParticle1");
    EXPECT_EQ(burst->getPosition(), Vec2(384, 1200));
    EXPECT_EQ(burst->getLocalZOrder(), 300);
    EXPECT_EQ(screen->getChildByName("completeParticle2")->getLocalZOrder(), 100);

    pick(Makeup::HAIR, 5);
    EXPECT_EQ(childrenNamed("completeParticle1"), 2);
    EXPECT_EQ(childrenNamed("completeParticle2"), 2);
    // Makeup plays no fanfare and unlocks nothing.
    EXPECT_EQ(soundCount("factory_success.mp3"), 0);
    EXPECT_FALSE(host.store().getBoolForKey("isLevel5Locked"));
    EXPECT_EQ(host.dump().at("store").count("isLevel5Locked"), 0u);
}

class MakeupDoneTest : public MakeupTest {
protected:
    void completeAll() {
        open();
        for (int c = 0; c < 4; ++c) pick(c, 0);
        ASSERT_EQ(screen->doneButton->getOpacity(), 255);
    }
    Vec2 donePoint() const {
        const auto box = screen->doneButton->getBoundingBox();
        return picturePoint({box.getMidX(), box.getMidY()});
    }
};

TEST_F(MakeupDoneTest, TheDoneButtonActsWhenTheFingerLiftsAndLeavesAtOnce) {
    completeAll();
    const Vec2 p = donePoint();
    const int clicks = soundCount("click_btn.mp3");
    host.down(p.x, p.y);
    host.frames(10);
    EXPECT_EQ(host.sceneName(), "Makeup");
    EXPECT_EQ(soundCount("click_btn.mp3"), clicks);

    host.up(p.x, p.y);
    host.frames(1);
    EXPECT_EQ(soundCount("click_btn.mp3"), clicks + 1);
    host.frames(1);
    EXPECT_EQ(host.sceneName(), "Level_screen");
}

TEST_F(MakeupDoneTest, ACancelledTouchOnTheDoneButtonLeavesToo) {
    completeAll();
    const Vec2 p = donePoint();
    host.down(p.x, p.y);
    host.frames(1);
    host.cancel(p.x, p.y);
    host.frames(2);
    EXPECT_EQ(host.sceneName(), "Level_screen");
}

}  // namespace
