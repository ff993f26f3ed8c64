// The dress-up screen: six categories on the shared chooser, the completion that a 0.5 s poll
// fires once per visit, the applied flags of glasses and stickers, the done button that acts as
// the finger comes down and leaves half a second later.
#include "screens/styling/Dressup.h"

#include <gtest/gtest.h>

#include "core/GameState.h"
#include "core/PersistedKeys.h"
#include "game/styling_fixture.h"
#include "kit/SettingPanel.h"
#include "screens/styling/Makeup.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;
using seen_checks::seenWhereTouched;

namespace {

using DressupTest = styling_test::StylingTest<Dressup>;

// The globals are set before the screen opens because it takes its images from them while it is
// built. Both applied flags are true on purpose: the glasses still get image 5 from Glass_var, yet
// they and the sticker start hidden, so a flag left from earlier does not bring either back into
// view.
TEST_F(DressupTest, OpensWithTheStoredLookButNoGlassesOrSticker) {
    Shooes_var = 4;
    Dress_var = 7;
    Hair_var = 2;
    Glass_var = 5;
    isGogglesApplied = true;
    isStickerApplied = true;
    open(false);
    EXPECT_EQ(screen->shoesSprite->getImageName(), "Dressup_Schooes4.png");
    EXPECT_EQ(screen->dressSprite->getImageName(), "Dressup_Dress7.png");
    EXPECT_EQ(screen->hairSprite->getImageName(), "Dressup_Hair2.png");
    EXPECT_EQ(screen->beardSprite->getImageName(), "Dressup_Beard1.png");
    EXPECT_EQ(screen->glassSprite->getImageName(), "Dressup_Glass5.png");
    EXPECT_FALSE(screen->glassSprite->isVisible());
    EXPECT_FALSE(screen->stickerSprite->isVisible());
    EXPECT_TRUE(screen->shoesSprite->isVisible());
    EXPECT_TRUE(screen->dressSprite->isVisible());
    EXPECT_EQ(screen->doneButton->getOpacity(), 0);
    // The dress, added last of the item layers, draws over them.
    const auto& children = screen->getChildren();
    // Index of a node in the child list, which stands for draw order among these layers. A node
    // that is not in the list gives the list's size.
    const auto at = [&](const Node* n) { return std::find(children.begin(), children.end(), n) - children.begin(); };
    EXPECT_GT(at(screen->dressSprite), at(screen->shoesSprite));
    EXPECT_GT(at(screen->dressSprite), at(screen->stickerSprite));
}

TEST_F(DressupTest, TheMoreGamesButtonMovesAHundredRightAndUp) {
    open(false);
    // The last 100 in the y sum is the move up, so the button is expected at y 943. Its x scale is
    // still 0 right after opening.
    EXPECT_EQ(screen->settingPanel->moreGamesButton->getPosition(), Vec2(165, 753 + 90 + 100));
    EXPECT_EQ(screen->settingPanel->moreGamesButton->getScaleX(), 0.0f);
}

TEST_F(DressupTest, TouchesOfTheFirstTwoSecondsDoNothing) {
    open(false);
    // The first tap falls at about 1.9 s and is judged at 1.95 s, just inside the dead time. The
    // further 0.1 s passes the two second mark, so the same tap on the same button then counts.
    host.advance(1.9);
    tapNode(screen->categoryButtons[4]);
    host.advance(0.05);
    EXPECT_EQ(soundCount("click_btn.mp3"), 0);
    EXPECT_FALSE(seenWhereTouched(host, screen->nextPageArrow)) << "out with the panel";
    host.advance(0.1);
    tapNode(screen->categoryButtons[4]);
    host.advance(styling_test::SETTLE);
    EXPECT_EQ(soundCount("click_btn.mp3"), 1);
    // The panel is in with its arrows, the first page of dresses grown on it.
    for (Node* shown : {static_cast<Node*>(screen->nextPageArrow), static_cast<Node*>(screen->prevPageArrow),
                        static_cast<Node*>(screen->thumbnails[4][0]), static_cast<Node*>(screen->thumbnails[4][2])})
        EXPECT_TRUE(seenWhereTouched(host, shown));
    EXPECT_FLOAT_EQ(screen->thumbnails[4][0]->getScaleX(), 1.0f);
}

// One pick and its expected result. The thumbnail index counts from 0, while the item is the
// number stored and shown: shoes, dresses, hair and beard start at 1, so thumbnail 2 gives shoes
// 3, but glasses and stickers start at 0, so thumbnail 4 gives sticker 4.
struct Numbering {
    int category, thumbnail, item;
    const char* image;
};

TEST_F(DressupTest, PicksWriteTheNumberOfTheImageShown) {
    const Numbering cases[] = {
        {Dressup::SHOES, 2, 3, "Dressup_Schooes3.png"}, {Dressup::DRESSES, 9, 10, "Dressup_Dress10.png"},
        {Dressup::HAIR, 4, 5, "Dressup_Hair5.png"},     {Dressup::BEARD, 0, 1, "Dressup_Beard1.png"},
        {Dressup::GLASSES, 0, 0, "Dressup_Glass0.png"}, {Dressup::STICKERS, 4, 4, "Dressup_Sticker4.png"},
    };
    // Indexed by category, so the order must match the category constants: hair, beard, glasses,
    // stickers, dresses, shoes. The layers array below keeps the same order.
    int* variables[] = {&Hair_var, &Beard_var, &Glass_var, &Sticker_var, &Dress_var, &Shooes_var};
    open();
    for (const Numbering& c : cases) {
        SCOPED_TRACE(c.image);
        *variables[c.category] = -1;
        // The variable was just set to -1, a number no case expects, so a value left from before
        // cannot pass for the pick's own write.
        pick(c.category, c.thumbnail);
        EXPECT_EQ(*variables[c.category], c.item);
        Sprite* layers[] = {screen->hairSprite,    screen->beardSprite, screen->glassSprite,
                            screen->stickerSprite, screen->dressSprite, screen->shoesSprite};
        EXPECT_EQ(layers[c.category]->getImageName(), c.image);
        EXPECT_TRUE(layers[c.category]->isVisible());
    }
    // Thumbnail images count from 1 as well, so index 2 shows panel 3. Hair takes its panel images
    // from the makeup set, while its worn image is a dress-up one.
    EXPECT_EQ(screen->thumbnails[Dressup::SHOES][2]->getImageName(), "Dressup_Schooes_Panel3.png");
    EXPECT_EQ(screen->thumbnails[Dressup::HAIR][2]->getImageName(), "Makeup_Hair_Panel3.png");
}

TEST_F(DressupTest, OnlyGlassesAndStickerPicksSetTheirAppliedFlags) {
    open();
    // These four categories come first, while both flags are still false, so a flag set by the
    // wrong category would show.
    for (int c : {Dressup::HAIR, Dressup::BEARD, Dressup::DRESSES, Dressup::SHOES}) pick(c, 1);
    EXPECT_FALSE(isGogglesApplied);
    EXPECT_FALSE(isStickerApplied);
    pick(Dressup::GLASSES, 1);
    EXPECT_TRUE(isGogglesApplied);
    EXPECT_FALSE(isStickerApplied);
    pick(Dressup::STICKERS, 1);
    EXPECT_TRUE(isStickerApplied);
}

TEST_F(DressupTest, AMakeupVisitChangesGlassesButNeverClearsTheFlag) {
    open();
    pick(Dressup::GLASSES, 2);
    ASSERT_TRUE(isGogglesApplied);
    // Makeup is run directly on the host, so the taps below work out their points from its own
    // nodes instead of using the fixture's helpers for the dress-up screen.
    host.runScene(Makeup::createScene());
    auto* makeup = host.screenAs<Makeup>();
    ASSERT_NE(makeup, nullptr);
    host.advance(styling_test::AWAKE);
    const Vec2 button = makeup->convertToWorldSpace(makeup->categoryButtons[2]->getPosition());
    host.tap(button.x, button.y);
    host.advance(styling_test::SETTLE);
    // Slot 1 differs from the glasses picked before, so Glass_var going from 2 to 1 proves that
    // the makeup tap landed. Without that, an unchanged flag would prove nothing.
    const Vec2 slot = makeup->convertToWorldSpace(makeup->slotPositions[1]);
    host.tap(slot.x, slot.y);
    EXPECT_EQ(Glass_var, 1);
    EXPECT_TRUE(isGogglesApplied);
}

TEST_F(DressupTest, ThePollCompletesOnceWithinHalfASecondOfTheSixthPick) {
    open();
    for (int c = 0; c < 5; ++c) pick(c, c);
    // The sixth pick is split into paging and a slot tap, so completion can be ruled out just
    // before the tap and then timed from it.
    showPage(Dressup::SHOES, 1);
    EXPECT_FALSE(screen->chooserDone);
    tapSlot(5);
    ASSERT_TRUE(screen->categoryChosen[Dressup::SHOES]);

    // At 60 frames a second the poll period is 30 frames, and one more allows for rounding. The
    // loop stops on the frame that completes, so the button must already be at full opacity there,
    // with no fade.
    for (int frame = 0; frame < 31 && !screen->chooserDone; ++frame) host.frames(1);
    ASSERT_TRUE(screen->chooserDone) << "no completion within 0.5 s";
    EXPECT_EQ(screen->doneButton->getOpacity(), 255);
    EXPECT_TRUE(seenWhereTouched(host, screen->doneButton));
    EXPECT_EQ(soundCount("factory_success.mp3"), 1);
    EXPECT_EQ(childrenNamed("completeParticle1"), 1);
    EXPECT_EQ(screen->getChildByName("completeParticle1")->getLocalZOrder(), 300);
    EXPECT_EQ(screen->getChildByName("completeParticle2")->getLocalZOrder(), 100);
    // Checks that the key was written before reading it. Completion must store false, not merely
    // leave the entry out.
    ASSERT_EQ(host.dump().at("store").count("isLevel6Locked"), 1u);
    EXPECT_EQ(host.dump().at("store").at("isLevel6Locked"), false);

    // Later picks change the look but replay nothing.
    pick(Dressup::HAIR, 7);
    // Two seconds give the poll several more chances to fire the success effects again.
    host.advance(2);
    EXPECT_EQ(Hair_var, 8);
    EXPECT_EQ(soundCount("factory_success.mp3"), 1);
    EXPECT_EQ(childrenNamed("completeParticle1"), 1);
}

TEST_F(DressupTest, ThePickItselfNeverCompletesOnlyThePollDoes) {
    open();
    // With the poll removed by its schedule key, the picks are left alone to act. The second after
    // them would be long enough for two polls.
    screen->unschedule("Phase_done");
    for (int c = 0; c < 6; ++c) pick(c, 0);
    host.advance(1);
    EXPECT_FALSE(screen->chooserDone);
    EXPECT_EQ(screen->doneButton->getOpacity(), 0);
    EXPECT_EQ(soundCount("factory_success.mp3"), 0);
    screen->Phase_done();
    EXPECT_TRUE(screen->chooserDone);
    EXPECT_EQ(screen->doneButton->getOpacity(), 255);
    // A second call after completion must find chooserDone set and leave the sound count at 1.
    screen->Phase_done();
    EXPECT_EQ(soundCount("factory_success.mp3"), 1);
}

TEST_F(DressupTest, CompletionNeedsAllSixOnThisVisit) {
    // A full makeup set first: those four categories do not count here.
    host.runScene(Makeup::createScene());
    auto* makeup = host.screenAs<Makeup>();
    for (int c = 0; c < 4; ++c) makeup->categoryChosen[size_t(c)] = true;
    open();
    // Stickers are left out because they are among the four indices marked on the makeup screen.
    // If those marks carried over, these five picks would already complete the set.
    for (int c : {Dressup::DRESSES, Dressup::SHOES, Dressup::HAIR, Dressup::BEARD, Dressup::GLASSES}) pick(c, 0);
    host.advance(1);
    EXPECT_FALSE(screen->chooserDone);
    EXPECT_EQ(screen->doneButton->getOpacity(), 0);
    pick(Dressup::STICKERS, 0);
    host.advance(0.5);
    EXPECT_TRUE(screen->chooserDone);

    // A new visit starts over and completes once again.
    open();
    EXPECT_FALSE(screen->chooserDone);
    // Waits through two poll periods before any new pick, so choices surviving from the last visit
    // would show up as a completion.
    host.advance(1);
    EXPECT_FALSE(screen->chooserDone);
    for (int c = 0; c < 6; ++c) pick(c, c);
    host.advance(0.5);
    EXPECT_TRUE(screen->chooserDone);
    // The sound count runs on across visits of the same host, so one completion on each gives 2.
    EXPECT_EQ(soundCount("factory_success.mp3"), 2);
}

class DressupDoneTest : public DressupTest {
protected:
    // Picks one item in each category, then waits one poll period for the done button to show. A
    // failed ASSERT here returns from this helper but does not stop the calling test.
    void completeAll() {
        open();
        for (int c = 0; c < 6; ++c) pick(c, c);
        host.advance(0.5);
        ASSERT_EQ(screen->doneButton->getOpacity(), 255);
    }
    // Takes the middle of the button's bounding box and converts it to the point where the host
    // must touch. It needs the screen to be open.
    Vec2 donePoint() const {
        const auto box = screen->doneButton->getBoundingBox();
        return picturePoint({box.getMidX(), box.getMidY()});
    }
};

TEST_F(DressupDoneTest, TheDoneButtonActsAsTheFingerComesDownAndLeavesHalfASecondLater) {
    completeAll();
    const Vec2 p = donePoint();
    // The picks in completeAll have clicked already, so the press is measured against this count.
    const int clicks = soundCount("click_btn.mp3");
    host.down(p.x, p.y);
    // The finger is still down here, so the hidden button and the click can come from nothing but
    // the touch beginning.
    host.frames(1);
    EXPECT_EQ(screen->doneButton->getOpacity(), 0);
    EXPECT_EQ(soundCount("click_btn.mp3"), clicks + 1);
    const double pressed = host.time();

    // A second tap during the wait finds the button at opacity 0.
    host.up(p.x, p.y);
    host.frames(1);
    host.tap(p.x, p.y);
    EXPECT_EQ(soundCount("click_btn.mp3"), clicks + 1);

    while (host.sceneName() == "Dressup" && host.time() - pressed < 1) host.frames(1);
    EXPECT_EQ(host.sceneName(), "Level_screen");
    // The clock was read one frame after the touch and the scene is sampled once a frame, so the
    // tolerance is two and a half frames, about 0.04 s. The loop gives up after one second if the
    // screen does not change.
    EXPECT_NEAR(host.time() - pressed, 0.5, 2.5 / 60);
}

}  // namespace
