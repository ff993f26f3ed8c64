// The title screen: music and the sound toggle, the first 0.1 s, play into the map, the two
// links, the exit popup and the shave change-over racing the first spray puff.
#include "screens/menus/Main_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GateDriver.h"
#include "core/AdsBridge.h"
#include "core/GameState.h"
#include "core/Settings.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "kit/Helpers.h"
#include "platform/qa/TestHost.h"
#include "screens/menus/Level_screen.h"

namespace {

// Googletest builds a new fixture for each test, so each starts with its own host and with screen
// still null. The helpers that read the screen's children or sprites therefore need start() first,
// which is why the tests assert its result before anything else.
class MainScreenTest : public ::testing::Test {
protected:
    // The title as a parent who set both pages sees it: with both link buttons.
    MainScreenTest() : host(qa::HostOptions{.dataDir = "", .resourceDir = ORVANDEL_TEST_RESOURCES, .renderer = false}) {
        // Both addresses go in before a scene is created, because the link buttons depend on them.
        // A test that wants other values overwrites them and then builds its own scene.
        core::settings().privacyUrl = "https://example.test/privacy";
        core::settings().developerUrl = "https://example.test/dev";
    }

    // Starts the main screen as the splash would (tall screen, ratio 1.0 in the store).
    Main_screen* start() {
        // The tall-screen flag and the stored ratio are set ahead of createScene(), so the layout
        // already finds them while the screen is being built.
        isIphone5 = true;
        host.store().setFloatForKey("adScaleRatio", 1.0f);
        host.runScene(Main_screen::createScene());
        // The lookup gives null when the running scene is not this screen. The box loop is guarded
        // for that, and the null goes back to the caller for its assertion.
        screen = host.screenAs<Main_screen>();
        if (screen) {
            // Until the art is built the images are empty and nothing can be hit; a 100-point
            // box stands in for a missing picture.
            for (engine::Sprite* s : {screen->playButton, screen->soundButton, screen->moreGamesButton,
                                      screen->privacyButton, screen->exitYesButton, screen->exitNoButton})
                if (s->getContentSize().width == 0) s->setContentSize({100, 100});
        }
        return screen;
    }
    // A tap on the centre of a sprite, wherever the layers have put it on screen.
    void tapOn(engine::Sprite* sprite) {
        // A sprite's position is in its parent's coordinates, so the parent converts it. On the
        // squeezed tall screen the raw numbers would miss: a y of 230 on the screen is touched at
        // 230 * 0.85 + 512 * 0.15 = 272.3.
        const engine::Vec2 at = sprite->getParent()->convertToWorldSpace(sprite->getPosition());
        host.tap(at.x, at.y);
    }
    // Counts over the host's whole sound log, not just the latest step. Tests that have already
    // caused sounds take the count first and compare the difference.
    int effectsNamed(const std::string& file) const {
        return int(std::count_if(host.sounds().begin(), host.sounds().end(),
                                 [&](const engine::SoundEffectRecord& r) { return r.file == file; }));
    }
    // Looks at direct children only, and counts instead of fetching by name, so two bursts with
    // the same name show up as 2.
    int childrenNamed(const std::string& name) const {
        int n = 0;
        for (engine::Node* child : screen->getChildren())
            if (child->getName() == name) ++n;
        return n;
    }
    int callsNamed(const std::string& call) const {
        return int(std::count_if(host.journal().begin(), host.journal().end(),
                                 [&](const engine::PlatformCall& c) { return c.call == call; }));
    }

    qa::TestHost host;
    // Filled by start() and not owned here. Once play has led to the map this screen is no longer
    // the running one, so tests then ask the host for the current screen and leave this pointer
    // alone.
    Main_screen* screen = nullptr;
};

TEST_F(MainScreenTest, CreationStartsTheMusicAndLaysOutTheTallScreen) {
    ASSERT_NE(start(), nullptr);
    auto& audio = engine::Audio::getInstance();
    EXPECT_EQ(audio.getBackgroundMusicFile(), "bg.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene()->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.85f);
    EXPECT_FLOAT_EQ(screen->yOffset, 130);
    // The y is 81 less the yOffset of 130, which is below the bottom edge. After the squeeze about
    // the middle it comes out at -49 * 0.85 + 76.8 = 35.15.
    EXPECT_EQ(screen->privacyButton->getPosition(), engine::Vec2(107.52f, -49));
    // The squeeze brings the privacy button back on screen.
    EXPECT_GT(screen->convertToWorldSpace(screen->privacyButton->getPosition()).y, 0);
    // The popup is hidden by being parked at a set position, so its place and its flag have to
    // agree. Both are checked here and again when it is shown and dismissed.
    EXPECT_EQ(screen->exitPopupLayer->getPosition(), kit::PARKED);
    EXPECT_FALSE(screen->exitPopupShown);
    EXPECT_EQ(screen->soundButton->getImageName(), "MS_sound-on.png");

    host.advance(1.5);
    EXPECT_EQ(screen->soundButton->getPosition(), engine::Vec2(600, 380));
    EXPECT_EQ(screen->moreGamesButton->getPosition(), engine::Vec2(600, 230));
    EXPECT_EQ(screen->titleSprite->getPosition(), engine::Vec2(507.4f, 820));
    EXPECT_NEAR(screen->titleSprite->getSkewX(), 0, 1e-4) << "the title straightens";
    EXPECT_FLOAT_EQ(screen->razorSprite->getScaleX(), 1.0f) << "the tools pop in after 1.0 s";
}

TEST_F(MainScreenTest, TitleStraightensThenFlourishesEveryFiveSecondsForLong) {
    ASSERT_NE(start(), nullptr);
    const double begun = host.time();
    engine::Sprite* title = screen->titleSprite;
    EXPECT_FLOAT_EQ(title->getSkewX(), 10);
    host.advance(0.6);
    EXPECT_EQ(title->getPosition(), engine::Vec2(507.4f, 820));
    EXPECT_NEAR(title->getSkewX(), 0, 1e-4);

    // Each flourish starts 4.0 s after the last one ended (first at 0.6 + 4.0 s) and lasts 1.0 s.
    // Sampled again after many rounds, where a long repeat could have drifted or run out.
    for (double flourishStart : {4.6, 9.6, 504.6}) {
        SCOPED_TRACE(flourishStart);
        // The step is worked out from the absolute target and the current time, so frame rounding
        // in earlier rounds does not add up. It stops 0.1 s before the flourish; the third round,
        // 504.6 = 4.6 + 100 * 5, is the 101st.
        host.advance(begun + flourishStart - 0.1 - host.time());
        EXPECT_FLOAT_EQ(title->getScaleX(), 1.0f) << "at rest before it";
        EXPECT_NEAR(title->getRotation3D().z, 0, 1e-3);
        // Crosses the start and lands 0.1 s into the flourish, while the title is still enlarged
        // and turned.
        host.advance(0.2);
        EXPECT_TRUE(title->isVisible());
        EXPECT_GT(title->getScaleY(), 1.02f) << "blown up and turned, on its way back";
        EXPECT_LT(title->getRotation3D().z, -5);
        // Now 1.1 s after the start, so the 1.0 s flourish has been over for 0.1 s and the title
        // must be back at rest.
        host.advance(1.0);
        EXPECT_NEAR(title->getScaleX(), 1.0f, 1e-4);
        EXPECT_NEAR(title->getRotation3D().x, 0, 1e-3);
        EXPECT_NEAR(title->getRotation3D().z, 0, 1e-3);
        // The one action is the repeat itself. Zero would mean it had run out, and two that
        // another had been stacked on top.
        EXPECT_EQ(title->getNumberOfRunningActions(), 1) << "the flourish goes on";
    }
}

TEST_F(MainScreenTest, SoundButtonTogglesTheMusicBothWays) {
    struct Case {
        int soundOnEntry;
        const char* imageOnEntry;
        float volumeOnEntry;
        int soundAfterTap;
        const char* imageAfterTap;
        float volumeAfterTap;
    };
    const Case cases[] = {
        {1, "MS_sound-on.png", 0.5f, 0, "MS_sound-off.png", 0.0f},
        {0, "MS_sound-off.png", 0.0f, 1, "MS_sound-on.png", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundOnEntry);
        // Set before the screen is created, since the image and the volume are checked as they
        // stand on entry, before any tap.
        sound = c.soundOnEntry;
        ASSERT_NE(start(), nullptr);
        EXPECT_EQ(screen->soundButton->getImageName(), c.imageOnEntry);
        EXPECT_FLOAT_EQ(engine::Audio::getInstance().getBackgroundMusicVolume(), c.volumeOnEntry);
        host.advance(1.5);  // the button has flown in
        // Both cases share one host, so the log still holds the clicks of the first case when the
        // second begins. Only the difference counts.
        const int clicks = effectsNamed("click_btn.mp3");
        tapOn(screen->soundButton);
        EXPECT_EQ(sound, c.soundAfterTap);
        EXPECT_EQ(screen->soundButton->getImageName(), c.imageAfterTap);
        EXPECT_FLOAT_EQ(engine::Audio::getInstance().getBackgroundMusicVolume(), c.volumeAfterTap);
        EXPECT_EQ(effectsNamed("click_btn.mp3"), clicks + 1) << "the click plays whatever the setting";
        tapOn(screen->soundButton);
        EXPECT_EQ(sound, c.soundOnEntry) << "and back again";
    }
}

TEST_F(MainScreenTest, TouchInTheFirstTenthOfASecondIsNotSeen) {
    ASSERT_NE(start(), nullptr);
    host.frames(1);             // the play button has jumped into place
    tapOn(screen->playButton);  // frames 3 and 4 of the screen's life
    EXPECT_EQ(effectsNamed("particle sound dress.mp3"), 0);
    EXPECT_EQ(childrenNamed("successParticle"), 0);
    EXPECT_FALSE(screen->isScheduled("Redirect"));

    // The ignored tap ended at about 4/60 = 0.067 s. This wait carries the screen past 0.1 s, so
    // the same tap at the same place now has to work.
    host.advance(0.1);
    tapOn(screen->playButton);
    EXPECT_EQ(effectsNamed("particle sound dress.mp3"), 1);
    EXPECT_TRUE(screen->isScheduled("Redirect"));
}

TEST_F(MainScreenTest, DoubleTapOnPlayBurstsTwiceButEntersTheMapOnceASecondAfterTheFirstTap) {
    ASSERT_NE(start(), nullptr);
    host.advance(0.5);
    tapOn(screen->playButton);
    // A tap takes two frames, one for the touch and one for the lift, so the touch was seen one
    // frame before the present time.
    const double firstTap = host.time() - 1.0 / 60;  // end of the frame that saw the touch begin
    EXPECT_EQ(screen->successParticle->getFileName(), "success.plist");
    EXPECT_EQ(screen->successParticle->getLocalZOrder(), 20);
    host.advance(0.4);
    tapOn(screen->playButton);
    EXPECT_EQ(childrenNamed("successParticle"), 2);
    EXPECT_EQ(effectsNamed("particle sound dress.mp3"), 2);

    while (host.screenAs<Main_screen>() && host.time() < firstTap + 2.0) host.frames(1);
    // The loop above ends as soon as the title is gone, or 2.0 s after the first tap, so a change
    // that never comes fails the next assertion and does not hang the test.
    auto* map = host.screenAs<Level_screen>();
    ASSERT_NE(map, nullptr);
    // The host moves in whole frames, so the change can only be placed to within about a frame;
    // hence the margin of one and a half.
    EXPECT_NEAR(host.time(), firstTap + 1.0, 1.5 / 60) << "entered 1.0 s after the first tap";
    // A change counted from the second tap would fall about 1.4 s after the first. Waiting until
    // about 2.0 s covers it, and a new map would show as a different pointer.
    host.advance(1.0);
    EXPECT_EQ(host.screenAs<Level_screen>(), map) << "the second tap added no second change";
}

TEST_F(MainScreenTest, PlayGoesToTheMapThroughReplaceWithTheStoredRatio) {
    ASSERT_NE(start(), nullptr);
    host.advance(0.2);
    // The title was built with 1.0 in the store. Changing it afterwards shows that the ratio is
    // read when the map is entered and not kept from the title's creation.
    host.store().setFloatForKey("adScaleRatio", 0.9f);
    tapOn(screen->playButton);
    host.advance(1.1);
    ASSERT_NE(host.screenAs<Level_screen>(), nullptr);
    EXPECT_FLOAT_EQ(engine::Director::getInstance().getRunningScene()->getScaleY(), 0.9f);
}

TEST_F(MainScreenTest, PrivacyAndMoreGamesOpenTheirPagesOnlyPastTheGate) {
    ASSERT_NE(start(), nullptr);
    host.advance(1.5);
    std::vector<std::string> opened;
    for (engine::Sprite* link : {screen->privacyButton, screen->moreGamesButton}) {
        tapOn(link);
        ASSERT_TRUE(screen->gate->isOpen()) << link->getName();
        // The list still holds what was open after the previous link, so the expected count is 0
        // for privacy and 1 for more games. A page opened by the tap alone would make it one too
        // many.
        EXPECT_EQ(callsNamed("open_url"), int(opened.size())) << "opened before the gate was passed";
        gate_driver::holdThrough(host, screen->gate);
        EXPECT_FALSE(screen->gate->isOpen());
        opened.clear();
        for (const auto& call : host.journal())
            if (call.call == "open_url") opened.push_back(call.args.at(0));
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.test/privacy", "https://example.test/dev"}));
    EXPECT_EQ(effectsNamed("click_btn.mp3"), 2);
}

TEST_F(MainScreenTest, ALinkWithoutAnAddressOrWithLinksOffIsNotShown) {
    struct Case {
        const char* what;
        std::string privacy, developer;
        bool links, privacyShown, moreShown;
    };
    const Case cases[] = {
        {"no addresses", "", "", true, false, false},
        {"only the developer page", "", "https://example.test/dev", true, false, true},
        {"both, links off", "https://example.test/privacy", "https://example.test/dev", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::settings().privacyUrl = c.privacy;
        core::settings().developerUrl = c.developer;
        core::settings().links = c.links;
        // start() is bypassed because its loop handles both link buttons, and in these cases one
        // or both are not on the screen.
        host.runScene(Main_screen::createScene());
        screen = host.screenAs<Main_screen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(host.node("privacyButton") != nullptr, c.privacyShown);
        EXPECT_EQ(host.node("moreGamesButton") != nullptr, c.moreShown);
        host.advance(1.5);
        // Where the buttons would be: nothing opens, not even the gate.
        host.tap(107.52f, (81 - 130) * 0.85f + 512 * 0.15f);
        host.tap(600, 230 * 0.85f + 512 * 0.15f);
        // Privacy is hidden in all three cases, so only the second tap can open the gate, and only
        // in the case with the developer page alone.
        EXPECT_EQ(screen->gate->isOpen(), c.moreShown);
        screen->gate->close();
    }
    // The gate did open once, but it was closed without being passed, so no page may have been
    // opened.
    EXPECT_EQ(callsNamed("open_url"), 0);
}

// A parent's noquit: the back key brings the gate, and only a grown-up past it reaches the question.
TEST_F(MainScreenTest, WithNoquitTheExitPopupSitsBehindTheGate) {
    // Has to be set before the back key is pressed; here it is in place before the screen even
    // exists.
    core::settings().noquit = true;
    ASSERT_NE(start(), nullptr);
    host.advance(0.5);
    host.back();
    EXPECT_FALSE(screen->exitPopupShown);
    ASSERT_TRUE(screen->gate->isOpen());
    host.back();  // a child's second press only closes the gate
    EXPECT_FALSE(screen->gate->isOpen());
    EXPECT_FALSE(screen->exitPopupShown);

    host.back();
    // The same gate serves the links and the exit. Passing it after a back key must lead to the
    // popup, which is why the open_url count is checked as well.
    gate_driver::holdThrough(host, screen->gate);
    EXPECT_TRUE(screen->exitPopupShown);
    EXPECT_EQ(screen->exitPopupLayer->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(callsNamed("open_url"), 0);
    tapOn(screen->exitYesButton);
    EXPECT_TRUE(host.ended());
}

TEST_F(MainScreenTest, TapsOnTheTitleFaceOrEmptySpaceDoNothing) {
    ASSERT_NE(start(), nullptr);
    host.advance(1.5);
    // Totals are compared, not named entries, so any sound or platform call at all from the three
    // taps would fail the test.
    const size_t sounds = host.sounds().size(), calls = host.journal().size();
    host.tap(507, 820 * 0.85f + 512 * 0.15f);  // the title
    host.tap(384, 512);                        // the face
    host.tap(20, 1000);                        // nothing there
    EXPECT_EQ(host.sounds().size(), sounds);
    EXPECT_EQ(host.journal().size(), calls);
    EXPECT_FALSE(screen->isScheduled("Redirect"));
    EXPECT_EQ(sound, 1);
}

TEST_F(MainScreenTest, BackKeyShowsTheExitPopupNoHidesItYesEndsTheDirector) {
    ASSERT_NE(start(), nullptr);
    host.advance(1.5);
    const size_t soundsBeforeBack = host.sounds().size();
    host.back();
    EXPECT_TRUE(screen->exitPopupShown);
    EXPECT_EQ(screen->exitPopupLayer->getPosition(), engine::Vec2(0, 0));
    host.back();
    EXPECT_TRUE(screen->exitPopupShown) << "a second back key leaves it shown";
    EXPECT_EQ(host.sounds().size(), soundsBeforeBack) << "no sound on back";

    // While shown, only its two buttons react: not play, not the sound button.
    tapOn(screen->playButton);
    tapOn(screen->soundButton);
    EXPECT_FALSE(screen->isScheduled("Redirect"));
    EXPECT_EQ(sound, 1);
    EXPECT_TRUE(screen->exitPopupShown);

    tapOn(screen->exitNoButton);
    EXPECT_FALSE(screen->exitPopupShown);
    EXPECT_EQ(screen->exitPopupLayer->getPosition(), kit::PARKED);
    EXPECT_FALSE(host.ended());

    host.back();
    // Counted after the No button has been used, so only the click of Yes is measured.
    const int clicks = effectsNamed("click_btn.mp3");
    tapOn(screen->exitYesButton);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(effectsNamed("click_btn.mp3"), clicks + 1);
}

TEST_F(MainScreenTest, ShaveChangeOverRunsBeforeTheFirstSprayAndCancelsIt) {
    ASSERT_NE(start(), nullptr);
    host.advance(3.9);
    EXPECT_TRUE(screen->isScheduled("Spray_Call"));
    EXPECT_EQ(screen->faceSprite->getImageName(), "ms_shave_before.png");
    // Steps from 3.9 s to 4.1 s, across the change-over. The puff was still scheduled just before
    // it and must be gone just after, with both tools shrunk to nothing.
    host.advance(0.2);
    EXPECT_EQ(screen->faceSprite->getImageName(), "ms_shave_after.png");
    EXPECT_FALSE(screen->isScheduled("Spray_Call"));
    EXPECT_FLOAT_EQ(screen->razorSprite->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(screen->spraySprite->getScaleX(), 0.0f);
    host.advance(10.0);
    EXPECT_EQ(screen->sprayParticle, nullptr);
    EXPECT_EQ(childrenNamed("sprayParticle"), 0) << "no spray puff ever";
}

TEST_F(MainScreenTest, SprayCallPuffsOnlyOnceTheBackdropIsIdle) {
    ASSERT_NE(start(), nullptr);
    host.advance(1.0);
    // Called directly, without waiting for the schedule, so the outcome depends only on whether
    // the backdrop is busy. At 1.0 s it is, and the call leaves no particle.
    screen->Spray_Call();  // the backdrop's 2.0 s delay still runs
    EXPECT_EQ(screen->sprayParticle, nullptr);
    // Brings the screen to 2.1 s, past the backdrop's delay but well before the change-over near 4
    // s, so the same call now makes the puff.
    host.advance(1.1);
    screen->Spray_Call();
    ASSERT_NE(screen->sprayParticle, nullptr);
    EXPECT_EQ(screen->sprayParticle->getFileName(), "spray.plist");
    EXPECT_EQ(screen->sprayParticle->getPosition(), engine::Vec2(253, 581));
    EXPECT_EQ(screen->sprayParticle->getLocalZOrder(), 20);
}

}  // namespace
