// Sound and the outside world without a device: everything is journaled, nothing is heard.
#include <algorithm>

#include "engine/Audio.h"
#include "engine/Layer.h"
#include "engine/Platform.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// Checks sound and platform calls by what they record, with audio started in silent mode and the
// platform set to non-interactive. Requests go to the Audio singleton or to Platform, and the
// tests then read the effect journal or the platform journal, whose times advance with the
// Director's frames. Both singletons outlive a test, so SetUp clears them before use and TearDown
// resets and shuts audio down before the base fixture goes. Log lines and sound files come from
// the base fixture.
class SilentAudioTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Audio::getInstance().init(true);
        Audio::getInstance().reset();
        PlatformJournal::getInstance().clear();
        Platform::setInteractive(false);
    }
    void TearDown() override {
        Audio::getInstance().reset();
        Audio::getInstance().shutdown();
        RenderTest::TearDown();
    }
};

}  // namespace

TEST_F(SilentAudioTest, EffectsAreJournaledWithIdsAndTime) {
    // The content is no sound at all; the test relies on silent mode never decoding it.
    writeFile("pop.wav", "not decoded without a device");
    Audio& a = Audio::getInstance();
    Director& d = Director::getInstance();
    d.runWithScene(Scene::create());
    const unsigned first = a.playEffect("pop.wav");
    // 30 frames of 1/60 s put half a second between the two effects, the gap expected in the
    // journal below.
    for (int i = 0; i < 30; ++i) d.mainLoop(1.0f / 60);
    const unsigned loop = a.playEffect("pop.wav", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(loop, first);
    EXPECT_TRUE(a.isEffectPlaying(loop));
    a.stopEffect(loop);
    EXPECT_FALSE(a.isEffectPlaying(loop));

    const auto& j = a.getEffectJournal();
    // Stopping an effect does not take its entry out of the journal.
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].file, "pop.wav");
    EXPECT_FALSE(j[0].loop);
    EXPECT_EQ(j[0].id, first);
    EXPECT_TRUE(j[1].loop);
    EXPECT_EQ(j[1].id, loop);
    EXPECT_NEAR(j[1].time - j[0].time, 0.5, 1e-6);
    EXPECT_TRUE(logs_.empty());
}

// A parent's `sound = false`: effects switched off are neither played nor journaled, their ids
// still new ones; a reset switches them on again.
TEST_F(SilentAudioTest, SwitchedOffEffectsAreNotPlayedNorJournaledAndMusicGoesOn) {
    writeFile("pop.wav", "not decoded without a device");
    Audio& a = Audio::getInstance();
    a.setEffectsOn(false);
    const unsigned once = a.playEffect("pop.wav");
    const unsigned loop = a.playEffect("pop.wav", true);
    // The ids must still be valid and different, so that callers can keep and stop them as usual.
    EXPECT_NE(once, 0u);
    EXPECT_NE(loop, once);
    EXPECT_FALSE(a.isEffectPlaying(loop));
    EXPECT_TRUE(a.getEffectJournal().empty());
    a.reset();
    EXPECT_TRUE(a.effectsOn());
    a.playEffect("pop.wav");
    // The journal was empty before the reset, so the one entry belongs to the effect played after
    // it.
    EXPECT_EQ(a.getEffectJournal().size(), 1u);
}

TEST_F(SilentAudioTest, MissingSoundLogsOnceAndStaysSilent) {
    Audio& a = Audio::getInstance();
    const unsigned id = a.playEffect("gone.mp3");
    a.playEffect("gone.mp3");
    EXPECT_NE(id, 0u);
    EXPECT_EQ(a.getEffectJournal().size(), 2u) << "the request is still recorded";
    EXPECT_FALSE(a.isEffectPlaying(id));
    // A different name, so it earns a line of its own: three requests for two missing files make
    // two log lines, not three.
    a.playBackgroundMusic("gone-too.mp3", true);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_NE(logs_[0].find("gone.mp3"), std::string::npos);
    EXPECT_NE(logs_[1].find("gone-too.mp3"), std::string::npos);
}

TEST_F(SilentAudioTest, MusicStateFollowsRequests) {
    writeFile("theme.mp3", "x");
    Audio& a = Audio::getInstance();
    a.playBackgroundMusic("theme.mp3", true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(a.getBackgroundMusicFile(), "theme.mp3");
    a.setBackgroundMusicVolume(0.25f);
    EXPECT_EQ(a.getBackgroundMusicVolume(), 0.25f);
    // Volumes above the range are clamped, so 3 becomes 1.
    a.setBackgroundMusicVolume(3);
    EXPECT_EQ(a.getBackgroundMusicVolume(), 1.0f);
    a.pauseBackgroundMusic();
    // Paused music counts as not playing, yet it is remembered, and the resume that follows brings
    // it back.
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.stopBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying()) << "resume must not restart stopped music";
}

TEST_F(SilentAudioTest, MessageBoxAndUrlAreOnlyJournaledWhenNotInteractive) {
    Director& d = Director::getInstance();
    d.runWithScene(Scene::create());
    // Six frames of 1/60 s bring the clock to 0.1 s, the time expected on the journaled calls.
    for (int i = 0; i < 6; ++i) d.mainLoop(1.0f / 60);
    Platform::messageBox("Are you sure?", "Exit");
    Platform::openURL("https://example.org/privacy");
    const auto& calls = PlatformJournal::getInstance().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, "message_box");
    // Arguments are kept in the order of the call.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"Are you sure?", "Exit"}));
    EXPECT_EQ(calls[1].call, "open_url");
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"https://example.org/privacy"}));
    EXPECT_NEAR(calls[1].time, 0.1, 1e-6);
}

// No sound device: one line of ours says so, none of the sound libraries' own, and the game
// goes on silent with every effect still journaled.
TEST_F(SilentAudioTest, NoSoundDeviceIsSaidOnceAndTheGamePlaysSilent) {
    Audio& audio = Audio::getInstance();
    // SetUp has already started audio in silent mode, so it must be shut down before a start with
    // a real device can be tried.
    audio.shutdown();
    // SDL reads this variable to choose its sound driver. A name that matches none makes the start
    // fail on any machine, with or without a sound card.
    setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
    logs_.clear();
    // Catches whatever is written to the error stream, including output from C libraries that
    // bypass the log sink.
    testing::internal::CaptureStderr();
    audio.init(false);
    const std::string printed = testing::internal::GetCapturedStderr();
    // The environment belongs to the whole process, so it is changed before the first ASSERT,
    // which could leave the test early and pass the bad driver name on to later tests.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("no sound device"), std::string::npos) << logs_[0];
    // Only our own line reaches the terminal.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    // Even after the failed start an effect gets a usable id and its journal entry.
    EXPECT_NE(audio.playEffect("click_btn.mp3"), 0u);
    EXPECT_EQ(audio.getEffectJournal().size(), 1u);
}
