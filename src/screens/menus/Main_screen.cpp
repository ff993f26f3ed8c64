/*
 * Builds the title screen once in buildContent() and then leaves it to run on node actions and
 * keyed timers, which play the shave, move the title and show the banner. Touches arrive in
 * onTouchBegan(), which tests the exit popup first and the ordinary buttons only while it is
 * closed. The sound value is shared with code outside this screen, so the button image and the
 * music volume are both derived from it in showMusicState(). A tap on play preloads the map's
 * loading card and, a second later, Redirect() replaces the scene.
 */
#include "screens/menus/Main_screen.h"

#include "core/AdsBridge.h"
#include "core/GameState.h"
#include "core/Settings.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Texture.h"
#include "kit/GrownUpGate.h"
#include "kit/Helpers.h"
#include "screens/menus/Level_screen.h"

using namespace engine;

namespace {

constexpr float MUSIC_VOLUME = 0.5f;

// The idle squash of the three visible buttons; the start delay is part of every round.
std::unique_ptr<Action> wobbleLoop(float startDelay) {
    // One round lasts startDelay plus 0.9 s of scaling, so delays of 0.4, 0.6 and 0.8 give rounds
    // of 1.3, 1.5 and 1.7 s and the buttons do not squash in step. The targets are absolute and
    // end at 1.0, so no error builds up over the rounds.
    return RepeatForever::create(Sequence::make(DelayTime::create(startDelay), ScaleTo::create(0.2f, 0.8f, 1.0f),
                                                ScaleTo::create(0.2f, 1.0f, 1.0f), ScaleTo::create(0.2f, 1.1f, 1.0f),
                                                ScaleTo::create(0.3f, 1.0f, 1.0f)));
}

// A move there and back again, for ever.
std::unique_ptr<Action> swayForever(Vec2 delta) {
    auto there = MoveBy::create(1.0f, delta);
    // Has to be taken before the next line moves there away. The offsets cancel: {10, 10} is
    // followed by {-10, -10}, so the sprite is back at its start every 2 s.
    auto back = there->reverse();
    return RepeatForever::create(Sequence::make(std::move(there), std::move(back)));
}

ActionPtr popInAfterOneSecond() {
    // For sprites created at scale 0: the zero-length ScaleTo makes them appear at full size in
    // one step, without growing.
    return Sequence::make(DelayTime::create(1.0f), ScaleTo::create(0.0f, 1.0f));
}

}  // namespace

Main_screen::Main_screen()
    : kit::Screen(kit::ScreenTraits{.touchRegisterDelay = 0.1f, .tallYOffset = 130, .tallYScale = 0.85f}) {}

std::unique_ptr<Scene> Main_screen::createScene() {
    return kit::makeScene<Main_screen>({0.5f, 1.0f});
}

std::vector<std::string> Main_screen::firstFramePictures() {
    // The scissors, spray and razor start at scale 0 and the title starts above the view, so their
    // pictures are not needed yet. The privacy condition has to stay the same as the one in
    // buildContent().
    std::vector<std::string> pictures{"MS_BG.png", "ms_shave_before.png", "ms_Face_1.png"};
    if (kit::linkOffered(core::settings().privacyUrl)) pictures.push_back("privacy.png");
    return pictures;
}

bool Main_screen::buildContent() {
    // yOffset (130 on tall screens) is already set by kit::Screen.
    const Vec2 centre = kit::windowCentre();
    const bool wide = kit::wideWindow();

    auto& audio = Audio::getInstance();
    audio.playBackgroundMusic("bg.mp3", true);
    // Set as if sound were on; the check of sound further down turns it to 0 when the player has
    // muted the game.
    audio.setBackgroundMusicVolume(MUSIC_VOLUME);

    backdropSprite = kit::createNamedSprite(this, "MS_BG.png", centre, "backdropSprite", 1, 0);
    faceSprite = kit::createNamedSprite(this, "ms_shave_before.png", centre, "faceSprite", 1, 1);
    faceOverlay = kit::createNamedSprite(this, "ms_Face_1.png", centre, "faceOverlay", 1, 1);

    playButton = kit::createNamedSprite(this, "MS_play.png", {382, -500}, "playButton", 1, 1);
    // The first two steps take no time and put the button at {600, 600}; the visible part is three
    // hops of 20 units within a second, landing where they began. This sequence changes position
    // and the wobble changes scale, so both can run on the button together.
    playButton->runAction(Sequence::make(DelayTime::create(0.0f),
                                         EaseBackInOut::create(MoveTo::create(0.0f, {600, 600})),
                                         JumpBy::create(1.0f, {0, 0}, 20, 3)));
    playButton->runAction(wobbleLoop(0.4f));

    soundButton = kit::createNamedSprite(this, "MS_sound-on.png", {71.73f, 1200}, "soundButton", 1, 1);
    soundButton->runAction(
        Sequence::make(DelayTime::create(1.0f), EaseBackOut::create(MoveTo::create(0.4f, {600, 380}))));
    soundButton->runAction(wobbleLoop(0.6f));

    if (kit::linkOffered(core::settings().developerUrl)) {
        moreGamesButton = kit::createNamedSprite(this, "MS_More1.png", {2100, 230}, "moreGamesButton", 1, 1);
        moreGamesButton->runAction(
            Sequence::make(DelayTime::create(1.0f), EaseBackOut::create(MoveTo::create(0.5f, {600, 230}))));
        moreGamesButton->runAction(wobbleLoop(0.8f));
    }

    smokeParticle = kit::addSmokeParticle(this);

    scissorsSprite = kit::createNamedSprite(this, "ms_scis_0.png", {240, 705}, "scissorsSprite", 0, 1);
    hairFallParticle =
        kit::addNamedParticle("ElectricShaversFallBread.plist", this, {179.25f, 677.35f}, 100, "hairFallParticle");
    // The three actions on the scissors run side by side because each changes something else:
    // scale, position and picture. The sway already runs during the first second, while the sprite
    // is invisible.
    scissorsSprite->runAction(popInAfterOneSecond());
    scissorsSprite->runAction(swayForever({10, 10}));
    scissorsSprite->runAction(
        RepeatForever::create(Animate::createWithFiles({"ms_scis_0.png", "ms_scis_1.png", "ms_scis_2.png"}, 0.2f)));

    spraySprite = kit::createNamedSprite(this, "spray.png", {281, 552}, "spraySprite", 0, 1);
    spraySprite->runAction(popInAfterOneSecond());

    razorSprite = kit::createNamedSprite(this, "razor.png", {176, 523}, "razorSprite", 0, 1);
    razorSprite->runAction(popInAfterOneSecond());
    razorSprite->runAction(swayForever({0, -20}));

    titleSprite = kit::createNamedSprite(this, "title.png", {392.98f, 1500}, "titleSprite", 1, 1);
    titleSprite->setSkewX(10);
    Sprite* title = titleSprite;
    // Each round takes about 5 s: 4 s at rest, then a second turning back from the tilted,
    // enlarged pose. The pose is set between Hide and Show so that the jump into it is not seen.
    auto flourish = Sequence::make(
        DelayTime::create(4.0f), Hide::create(), CallFunc::create([title] {
            title->setScale(1.2f);
            title->setRotation3D({-20, 10, -30});
        }),
        Show::create(),
        EaseBackOut::create(Spawn::make(ScaleTo::create(1.0f, 1.0f), RotateTo::create(1.0f, Vec3{0, 0, 0}))));
    // The reversed SkewBy takes 10 off the skew set above, so the title straightens to 0 as it
    // lands. At about 5 s a round, the repeat count outlasts any session.
    titleSprite->runAction(Sequence::make(EaseExponentialOut::create(MoveTo::create(0.5f, {507.4f, 820})),
                                          SkewBy::create(0.1f, 10, 0)->reverse(),
                                          Repeat::create(std::move(flourish), 4294967294u)));

    // On tall screens yOffset is 130, which gives y = 81 - 130 = -49 before the squeeze is
    // applied.
    if (kit::linkOffered(core::settings().privacyUrl))
        privacyButton = kit::createNamedSprite(this, "privacy.png", {107.52f, 81 - yOffset}, "privacyButton", 1, 1);

    exitPopupShown = false;
    exitPopupLayer = kit::addNamedLayer(this, "exitPopupLayer", 100);
    // The popup is built once and kept out of view; opening and closing it only moves this layer.
    // Its position and exitPopupShown must change together, or touches would go to the wrong set
    // of buttons.
    exitPopupLayer->setPosition(kit::PARKED);
    exitDimmer = kit::addPopupDimmer(exitPopupLayer, centre, "exitDimmer");
    exitPopupFrame = kit::createNamedSprite(exitPopupLayer, "Exit_Popup.png", centre, "exitPopupFrame", 1, 0);
    // The pair keeps a spacing of 220 in both layouts; the narrow one is shifted by 128 left and
    // 128 up.
    exitYesButton = kit::createNamedSprite(exitPopupLayer, "Exit_Yes.png", wide ? Vec2(402, 344) : Vec2(274, 472),
                                           "exitYesButton", 1, 0);
    exitNoButton = kit::createNamedSprite(exitPopupLayer, "Exit_No.png", wide ? Vec2(622, 344) : Vec2(494, 472),
                                          "exitNoButton", 1, 0);
    gate = kit::GrownUpGate::embed(this, 200);

    if (sound == 0) showMusicState();

    // The squeeze of tall screens is applied by kit::Screen once this returns.

    // While this plain delay runs, Spray_Call stays quiet.
    backdropSprite->runAction(DelayTime::create(2.0f));

    // The key is what shaveChangeOver() uses to stop this timer.
    schedule(
        "Spray_Call", [this](float) { Spray_Call(); }, 4.0f, Node::REPEAT_FOREVER, 4.0f);
    scheduleOnce(
        "addCall", [this](float) { addCall(); }, 1.0f);
    // setTouchRegister (0.1 s) is scheduled by kit::Screen.

    faceSprite->runAction(Sequence::make(DelayTime::create(4.0f), CallFunc::create([this] { shaveChangeOver(); })));
    return true;
}

// Runs once, 4 s after the build. The one-second pop-ins are over by then, so nothing scales the
// razor and spray up again after they are set to 0.
void Main_screen::shaveChangeOver() {
    faceSprite->setTexture("ms_shave_after.png");
    unschedule("Spray_Call");
    razorSprite->setScale(0);
    spraySprite->setScale(0);
}

// Reads sound but never changes it, so callers set the value first. Muting lowers the volume to 0
// instead of stopping the track, which therefore needs no restart when sound comes back.
void Main_screen::showMusicState() {
    const bool on = sound != 0;
    soundButton->setTexture(on ? "MS_sound-on.png" : "MS_sound-off.png");
    Audio::getInstance().setBackgroundMusicVolume(on ? MUSIC_VOLUME : 0.0f);
}

void Main_screen::Spray_Call() {
    if (backdropSprite->getNumberOfRunningActions() != 0) return;
    sprayParticle = kit::addNamedParticle("spray.plist", this, {253, 581}, 20, "sprayParticle");
}

void Main_screen::addCall() {
    core::bridge().showBanner(1);
}

void Main_screen::Redirect() {
    kit::replace(Level_screen::createScene());
}

bool Main_screen::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (exitPopupShown) {
        if (touches(exitYesButton)) {
            kit::TapSound();
            // The host leaves its loop and the process exits with status 0.
            Director::getInstance().end();
        } else if (touches(exitNoButton)) {
            exitPopupShown = false;
            exitPopupLayer->setPosition(kit::PARKED);
        }
        // Returning here for every touch keeps the buttons behind the open popup from reacting,
        // including when the tap misses both answers.
        return true;
    }

    auto& audio = Audio::getInstance();
    if (touches(playButton)) {
        kit::pressEffect(playButton, 0.8f);
        audio.playEffect("particle sound dress.mp3", false, 1.0f, 0.0f, 1.0f);
        successParticle =
            kit::addNamedParticle("success.plist", this, playButton->getPosition(), 20, "successParticle");
        // The map's loading card uploads during the second before it.
        TextureCache::getInstance().preload(Level_screen::loadingCardPictures());
        // A second tap while this is pending adds no second call.
        scheduleOnce(
            "Redirect", [this](float) { Redirect(); }, 1.0f);
    } else if (touches(soundButton)) {
        kit::pressEffect(soundButton, 0.8f);
        kit::TapSound();
        // Any non-zero value counts as on: 1 becomes 0 and mutes, and the next tap gives 1 and a
        // volume of 0.5 again.
        sound = sound != 0 ? 0 : 1;
        showMusicState();
    } else if (touches(privacyButton)) {
        kit::TapSound();
        kit::pressEffect(privacyButton, 0.8f);
        kit::openLinkThroughGate(gate, core::settings().privacyUrl);
    } else if (touches(moreGamesButton)) {
        kit::TapSound();
        kit::pressEffect(moreGamesButton, 0.8f);
        kit::openLinkThroughGate(gate, core::settings().developerUrl);
    }
    return true;
}

void Main_screen::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back) return;
    // Where a parent has set noquit, only a grown-up gets as far as the question.
    if (core::settings().noquit && gate)
        gate->open("Hold the button for three seconds to leave the game.", [this] { showExitPopup(); });
    else
        showExitPopup();
}

// Harmless to repeat while the popup is open, since it sets the same flag and position again.
void Main_screen::showExitPopup() {
    exitPopupShown = true;
    exitPopupLayer->setPosition(0, 0);
}
