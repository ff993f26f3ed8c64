/*
 * Plays a scripted morning scene in which `phase`, from 0 (asleep) to 5 (tea), decides what a
 * touch may do. buildContent() creates the sprites up front and starts the intro, whose end rings
 * the alarm and arms the tap that wakes the character. From then on a finished step sets `phase`
 * and calls DisPlayScreen(), which changes the look and shows the next hint. An item's opacity
 * doubles as its state: pickUp() turns a usable item PICKED, onTouchMoved() drags only a PICKED
 * one, and one that has done its job becomes PLACED, so ToolTouchEnd() leaves it alone.
 */
#include "screens/grooming/SleepView.h"

#include <string>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "kit/Helpers.h"
#include "kit/LevelEnd.h"

using namespace engine;

namespace {

// Each hint of this screen uses the same slot, so one HideHand() clears whichever hint is up.
constexpr int HINT_SLOT = 0;
constexpr int FOREVER_TAPS = 100000;
constexpr int GLIDES = 1000;
constexpr float GLIDE_DURATION = 2.0f;
// Input stays off this long after an item is let go early, a little past its 0.5 s trip home.
constexpr float RELEASE_HOLD = 0.55f;

}  // namespace

SleepView::SleepView()
    : kit::Screen(kit::ScreenTraits{
          .touchRegisterDelay = 0, .tallYOffset = 70, .tallYScale = 0.8f, .enableDispatchOnRegister = true}) {}

std::unique_ptr<Scene> SleepView::createScene() {
    return kit::makeScene<SleepView>();
}

// The watch (at x = -370), the parked popup and the sprites at opacity 0 are left out, as the
// first frame does not show them. A sprite that buildContent() newly shows from the start needs
// its picture here too.
std::vector<std::string> SleepView::firstFramePictures() {
    std::vector<std::string> pictures{"SV_Bg.png",   "SV_Character.png", "SV_CharacterEyeclose.png",
                                      "SV_Bad1.png", "SV_Bad2.png",      "Common_Transperent.png"};
    for (const std::string& panel : SettingPanel::firstFramePictures()) pictures.push_back(panel);
    return pictures;
}

bool SleepView::buildContent() {
    const Vec2 c = kit::windowCentre();

    // The overlays come first because the handlers use hintOverlay without a null check; if either
    // is missing, the build stops here and reports false.
    hintOverlay = kit::embedOverlay<HintHelper>(this, 200, "hintOverlay");
    pausePanel = kit::embedOverlay<SettingPanel>(this, 200, "pausePanel");
    if (!hintOverlay || !pausePanel) return false;

    bgSprite = kit::createNamedSprite(this, "SV_Bg.png", c, "bgSprite", 1, 1);
    doneButton =
        kit::createNamedSprite(this, "done.png", {kit::wideWindow() ? 954.0f : 698.0f, 70}, "doneButton", 1, 100);
    doneButton->setOpacity(0);
    characterSprite = kit::createNamedSprite(this, "SV_Character.png", {374, 495}, "characterSprite", 1, 1);
    bad1Sprite = kit::createNamedSprite(this, format("SV_Bad%d.png", 1), c, "bad1Sprite", 1, 1);
    bad1Sprite->setPosition(381, 261);
    bad2Sprite = kit::createNamedSprite(this, format("SV_Bad%d.png", 2), c, "bad2Sprite", 1, 1);
    eyeCloseSprite = kit::createNamedSprite(this, "SV_CharacterEyeclose.png", {392, 571}, "eyeCloseSprite", 1, 3);

    // The watch hangs from near its bottom edge, so it rocks about its feet when it rings.
    const Vec2 watchAnchor{0.5f, 0.05f};
    // Starts beyond the left edge at its final height, so the intro only slides it along x, from
    // -370 to 130.
    watchParts[0] = kit::createNamedSprite(this, "SV_WatchPart1.png", {-370, 486}, "watchParts[0]", 1, 11);
    watchParts[0]->setAnchorPoint(watchAnchor);
    // Positions inside the watch, as the hands are its children and move, squash and tilt with it.
    // Entry i - 1 belongs to part i.
    const std::array<Vec2, 3> handPositions{{{104.5f, 105.9f}, {105.5f, 108.9f}, {105.5f, 105}}};
    for (size_t i = 1; i < watchParts.size(); ++i) {
        watchParts[i] = kit::createNamedSprite(watchParts[0], format("SV_WatchPart%d.png", int(i) + 1),
                                               handPositions[i - 1], kit::fieldName("watchParts", int(i)), 1, 11);
        watchParts[i]->setAnchorPoint(watchAnchor);
    }
    // The hour hand starts at 120 degrees and the intro turns it by 60 more, so it stands at 180
    // when the alarm rings.
    watchParts[2]->setRotation(120);

    shadeSprite = kit::createNamedSprite(this, "Common_Transperent.png", c, "shadeSprite", 1, 10);
    zzzEffect = kit::addNamedParticle("sleepingZZZ.plist", this, {456, 661}, 10, "zzzEffect");
    acEffect = kit::addNamedParticle("SV_ACParticle.plist", this, {395, 915.75f}, 9, "acEffect");

    runIntroTimeline();

    sidePanel = kit::createNamedSprite(this, "Makeup_Panel.png", {696, 603.25f}, "sidePanel", 1, 1);
    sidePanel->setOpacity(0);
    for (size_t k = 0; k < panelTools.size(); ++k) {
        const int n = int(k) + 1;
        panelTools[k] = kit::createNamedSprite(this, format("SV_PanelTool%d.png", n), panelToolHomes[k],
                                               kit::fieldName("panelTools", int(k)), 1, 10);
        panelTools[k]->setOpacity(0);
        // The home position is only temporary here; the three setPosition() calls after the loop
        // give the zoomed parts their real places.
        zoomRemote[k] = kit::createNamedSprite(this, format("SV_ZoomRemote%d.png", n), panelToolHomes[k],
                                               kit::fieldName("zoomRemote", int(k)), 1, 10);
        zoomRemote[k]->setOpacity(0);
    }
    zoomRemote[0]->setPosition(217, 344.5f);
    zoomRemote[1]->setPosition(220, 358.25f);
    zoomRemote[2]->setPosition(220, 295.75f);

    // The popup lies at (0, 0) while open, so its children's boxes are in the layer's own space
    // then, and the touch point can be tested against them directly.
    brushPopup = kit::addNamedLayer(this, "brushPopup", 10);
    // Built once and kept parked, so DisPlayScreen() opens and closes the popup just by moving it.
    brushPopup->setPosition(kit::PARKED);
    popupShade = kit::createNamedSprite(brushPopup, "Common_Transperent.png", c, "popupShade", 1, 1);
    brushPopupFrame = kit::createNamedSprite(brushPopup, "SV_BrushPopup.png", c, "brushPopupFrame", 1, 1);
    teethSprite = kit::createNamedSprite(brushPopup, "SV_Teeth.png", c, "teethSprite", 1, 1);
    dustSprite = kit::createNamedSprite(brushPopup, "SV_Dust.png", {387, 454}, "dustSprite", 1, 1);
    brushSprite = kit::createNamedSprite(brushPopup, "SV_Brush.png", brushHome, "brushSprite", 1, 1);
    pasteSprite = kit::createNamedSprite(brushPopup, "SV_Paste.png", pasteHome, "pasteSprite", 1, 1);
    // Lies where the resting brush has its head. It is a sibling of the brush and does not follow
    // it, so it has to be hidden while the brush is in the hand.
    pasteOnBrushSprite =
        kit::createNamedSprite(brushPopup, "SV_PasteOnBrush.png", {272, 100}, "pasteOnBrushSprite", 1, 1);
    pasteOnBrushSprite->setOpacity(0);

    targetPoint = {383, 497};
    phase = 0;
    DisPlayScreen();
    return true;
}

// One sequence on the layer sets the pace while the watch and its hands run their own actions
// beside it. The second 0.3 s delay equals the slide's duration, so the watch has arrived before
// it ticks. The alarm comes at 0.3 + 0.3 + 10 = 10.6 s.
void SleepView::runIntroTimeline() {
    Sprite* watch = watchParts[0];
    Sprite* secondHand = watchParts[1];
    Sprite* hourHand = watchParts[2];
    Sprite* minuteHand = watchParts[3];
    auto slideIn = CallFunc::create([watch] {
        watch->runAction(EaseBounceOut::create(MoveTo::create(0.3f, {130, 486})));
    });
    // The squash loop lasts 23 x 0.4 = 9.2 s, and the hands turn for exactly the 10 s of the last
    // delay, so these counts and that delay have to change together. Two turns of the minute hand
    // go with 60 degrees of the hour hand, two hours on a dial.
    auto tick = CallFunc::create([watch, secondHand, hourHand, minuteHand] {
        watch->runAction(
            Repeat::create(Sequence::make(ScaleTo::create(0.2f, 1.1f, 0.9f), ScaleTo::create(0.2f, 1.0f, 1.1f)), 23));
        secondHand->runAction(Repeat::create(RotateBy::create(1, 360), 10));
        minuteHand->runAction(Repeat::create(RotateBy::create(5, 360), 2));
        hourHand->runAction(RotateBy::create(10, 60));
    });
    runAction(Sequence::make(DelayTime::create(0.3f), std::move(slideIn), DelayTime::create(0.3f), std::move(tick),
                             DelayTime::create(10.0f), CallFunc::create([this] { ringAlarm(); })));
}

void SleepView::ringAlarm() {
    Audio::getInstance().playEffect("alarm.mp3");
    Sprite* watch = watchParts[0];
    watch->stopAllActions();
    // The squash loop ends at a scale of 1.0 by 1.1, which would leave the watch stretched while
    // it rocks.
    watch->setScale(1);
    watch->runAction(
        Sequence::make(Repeat::create(Sequence::make(RotateTo::create(0.1f, -10), RotateTo::create(0.1f, 10)), 3),
                       DelayTime::create(0.5f), RotateTo::create(0.3f, 0)));
    hintOverlay->ShowHand(0, 60, FOREVER_TAPS, {385, 276}, HINT_SLOT);
    // This mark is what onTouchBegan() tests before it calls wakeUp().
    bad1Sprite->setOpacity(PICKED);
}

// --- touches ---

bool SleepView::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);

    kit::leaveOnDoneTap(this, doneButton, pausePanel, 0.5f);

    // wakeUp() turns the sprite PLACED at once, so a second tap cannot start phase 1 twice. The
    // phase is still 0 in this touch, so the switch below does nothing.
    if (touches(bad1Sprite) && bad1Sprite->getOpacity() == PICKED) wakeUp();

    switch (phase) {
        // Two taps in turn: the remote icon flies out and is replaced by its zoomed parts, then
        // the button on them switches the air conditioner off. The button is tested first, but it
        // becomes usable only when the remote has arrived.
        case 1: {
            Sprite* button = zoomRemote[2];
            if (pickUp(button)) {
                successBurst(button->getPosition());
                zoomRemote[0]->setTexture("SV_ZoomRemote1_1.png");
                acEffect->stopSystem();
                // The phase stays 1 for this second, with the button PICKED, so another tap on it
                // cannot queue the change again.
                after(1.0f, [this] {
                    panelTools[0]->setOpacity(DIMMED);
                    for (Sprite* part : zoomRemote) part->setOpacity(0);
                    phase = 2;
                    DisPlayScreen();
                });
            }
            Sprite* remote = panelTools[0];
            if (pickUp(remote)) {
                remote->runAction(
                    Sequence::make(MoveTo::create(0.5f, {219, 329.5f}), CallFunc::create([this, remote] {
                                       // The icon returns to its home unseen; the step to phase 2
                                       // shows it there again, DIMMED.
                                       remote->setOpacity(0);
                                       remote->setPosition(panelToolHomes[0]);
                                       for (Sprite* part : zoomRemote) part->setOpacity(USABLE);
                                       hintOverlay->ShowHand(0, 120, FOREVER_TAPS, {224, 293.25f}, HINT_SLOT);
                                   })));
            }
            break;
        }
        case 2:
            // A tap, not a drag: the popup opens on the press. The rest of this touch already runs
            // in phase 3, where the move and end handlers first check that the paste is PICKED.
            if (pickUp(panelTools[1])) {
                phase = 3;
                DisPlayScreen();
            }
            break;
        case 3:
            pickUp(pasteSprite);
            break;
        case 4:
            // The held brush wears its own picture and the separate paste sprite disappears, since
            // that one stays at the brush's resting place. ToolTouchEnd() undoes both when the
            // brush is back.
            if (pickUp(brushSprite)) {
                brushSprite->setTexture("SV_Brush1.png");
                pasteOnBrushSprite->setOpacity(0);
            }
            break;
        case 5:
            pickUp(panelTools[2]);
            break;
        default:
            break;
    }
    return true;
}

// A PICKED item no longer counts as usable, so it cannot be taken twice. The hint hidden here
// comes back through DisplayIndication(), with the next phase or when the item has gone home.
bool SleepView::pickUp(Sprite* item) {
    if (!touchesUsable(item)) return false;
    kit::TapSound();
    hintOverlay->HideHand(0, HINT_SLOT);
    item->setOpacity(PICKED);
    return true;
}

void SleepView::wakeUp() {
    // Read before the loop parks the watch, or the burst would appear at the parking place.
    const Vec2 p = watchParts[0]->getPosition();
    for (Sprite* part : watchParts) {
        part->stopAllActions();
        part->setPosition(kit::PARKED);
    }
    hintOverlay->HideHand(0, HINT_SLOT);
    shadeSprite->setOpacity(0);
    zzzEffect->stopSystem();
    kit::TapSound();
    successBurst(p + Vec2(0, 50));
    eyeCloseSprite->setPosition(kit::PARKED);
    bad1Sprite->setOpacity(PLACED);
    bad1Sprite->runAction(MoveTo::create(0.5f, {381, 191}));
    // The same 0.5 s as the slide above, so phase 1 begins when the sprite has settled.
    after(0.5f, [this] {
        phase = 1;
        DisPlayScreen();
    });
}

// Drags the item of phases 3 to 5 and looks for its target on the way, not on release. A hit turns
// the item PLACED at once, so later moves of the same finger no longer drag it and ToolTouchEnd()
// does not send it home.
void SleepView::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);

    switch (phase) {
        case 3:
            if (pasteSprite->getOpacity() != PICKED) break;
            pasteSprite->setPosition(touchPoint);
            if (pasteSprite->getBoundingBox().containsPoint({269, 100})) {
                pasteSprite->setOpacity(PLACED);
                pasteSprite->setPosition(290, 189.5f);
                // Phase 4 starts only at the end of this slide, so the brush cannot be picked up
                // while the paste is still moving.
                pasteSprite->runAction(Sequence::make(MoveTo::create(0.5f, {390, 219.5f}), CallFunc::create([this] {
                                                          pasteOnBrushSprite->setOpacity(USABLE);
                                                          pasteSprite->setPosition(kit::PARKED);
                                                          successBurst(pasteOnBrushSprite->getPosition());
                                                          phase = 4;
                                                          DisPlayScreen();
                                                      })));
            }
            break;
        case 4: {
            if (brushSprite->getOpacity() != PICKED) break;
            brushSprite->setPosition(touchPoint);
            const Rect b = brushSprite->getBoundingBox();
            // A 100 x 100 square starting 30 left of the brush's box stands for its head. With the
            // box's left edge at 400 and its middle at y = 500, the square spans 370 to 470 by 470
            // to 570 and meets the mouth, which ends at x = 460. With the left edge at 500 it
            // starts at 470 and misses.
            const Rect head(b.getMinX() - 30, b.getMidY() - 30, 100, 100);
            const Rect mouth(160, 457, 300, 100);
            if (!head.intersectsRect(mouth)) break;
            // At most one brushing sound per 0.73 s: the background's delay is the throttle.
            if (bgSprite->getNumberOfRunningActions() == 0) {
                bgSprite->runAction(DelayTime::create(0.73f));
                Audio::getInstance().playEffect("brush_teeth.mp3");
            }
            // 255 down to 10 in 49 moves; the 50th clears the dirt.
            const uint8_t dust = dustSprite->getOpacity();
            // The opacity is the progress itself, so it survives letting go of the brush. 15 still
            // fades to 10, and 10 takes the finishing branch; at 0 neither branch runs, so the
            // phase change is queued once.
            if (dust >= 11) {
                dustSprite->setOpacity(uint8_t(dust - 5));
            } else if (dust != 0) {
                dustSprite->setOpacity(0);
                successBurst(targetPoint);
                brushSprite->setOpacity(PLACED);
                brushSprite->setPosition(kit::PARKED);
                after(1.0f, [this] {
                    phase = 5;
                    DisPlayScreen();
                });
            }
            break;
        }
        case 5: {
            Sprite* cup = panelTools[2];
            if (cup->getOpacity() != PICKED) break;
            cup->setPosition(touchPoint);
            // The cup's box has to cover the point that DisPlayScreen() set for phase 5. The rest
            // runs on a timer: the first tea picture at once, the second after 1 s, complete()
            // after 2 s.
            if (cup->getBoundingBox().containsPoint(targetPoint)) {
                cup->setOpacity(PLACED);
                cup->setTexture("SV_TeaPart1.png");
                cup->setPosition(395, 458.01f);
                after(1.0f, [this, cup] {
                    cup->setTexture("SV_TeaPart2.png");
                    successBurst(targetPoint);
                    after(1.0f, [this] { complete(); });
                });
            }
            break;
        }
        default:
            break;
    }
}

void SleepView::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    ToolTouchEnd();
}

void SleepView::ToolTouchEnd() {
    Sprite* item = nullptr;
    Vec2 home;
    switch (phase) {
        case 3:
            item = pasteSprite;
            home = pasteHome;
            break;
        case 4:
            item = brushSprite;
            home = brushHome;
            break;
        case 5:
            item = panelTools[2];
            home = panelToolHomes[2];
            break;
        default:
            return;
    }
    // An item that reached its target is PLACED and must not fly home.
    if (item->getOpacity() != PICKED) return;

    // Cuts a brushing sound that is still playing, along with any other effect.
    if (phase == 4) Audio::getInstance().stopAllEffects();
    item->stopAllActions();
    HoldTouchOFF(RELEASE_HOLD);
    const bool isBrush = item == brushSprite;
    // The item turns USABLE only on arrival, so it cannot be grabbed in mid-flight.
    item->runAction(Sequence::make(MoveTo::create(0.5f, home), CallFunc::create([this, item, isBrush] {
                                       item->setOpacity(USABLE);
                                       DisplayIndication();
                                       if (isBrush) {
                                           brushSprite->setTexture("SV_Brush.png");
                                           pasteOnBrushSprite->setOpacity(USABLE);
                                       }
                                   })));
}

// --- phases ---

void SleepView::DisPlayScreen() {
    // Dims the icons first and then lights one, so exactly one is usable afterwards.
    auto lightOnly = [this](size_t icon) {
        for (Sprite* tool : panelTools) tool->setOpacity(DIMMED);
        panelTools[icon]->setOpacity(USABLE);
    };
    switch (phase) {
        case 1:
            sidePanel->setOpacity(USABLE);
            lightOnly(0);
            break;
        case 2:
            lightOnly(1);
            break;
        case 3:
            brushPopup->setPosition(0, 0);
            break;
        // The popup stays open as it is; only the hint moves on to the brush.
        case 4:
            break;
        case 5:
            // Has to be set before DisplayIndication() below, which draws the cup's path to this
            // point.
            targetPoint = {392, 497.75f};
            sidePanel->setOpacity(USABLE);
            lightOnly(2);
            brushPopup->setPosition(kit::PARKED);
            break;
        default:
            return;  // phase 0: the alarm brings the first hint
    }
    DisplayIndication();
}

// Runs after a phase change and again when a dropped item is home. It reads `phase` and
// targetPoint, so both must be current before the call.
void SleepView::DisplayIndication() {
    switch (phase) {
        case 1:
            hintOverlay->ShowHand(0, 120, FOREVER_TAPS, panelToolHomes[0], HINT_SLOT);
            break;
        case 2:
            hintOverlay->ShowHand(0, 120, FOREVER_TAPS, panelToolHomes[1], HINT_SLOT);
            break;
        case 3:
            hintOverlay->ShowHandOneDirectional(0, 60, GLIDES, GLIDE_DURATION, pasteHome, brushHome, HINT_SLOT);
            break;
        case 4:
            hintOverlay->ShowHandOneDirectional(0, 60, GLIDES, GLIDE_DURATION, brushHome, targetPoint, HINT_SLOT);
            break;
        case 5:
            hintOverlay->ShowHandOneDirectional(0, 60, GLIDES, GLIDE_DURATION, panelToolHomes[2], targetPoint,
                                                HINT_SLOT);
            break;
        default:
            break;
    }
}

void SleepView::successBurst(Vec2 at) {
    kit::pickSuccess(this, at, 100);
}

// Each wait is an action of its own and several can overlap. Nothing in this class cancels one, so
// a caller has to make sure that its step cannot queue twice, as the opacity marks do.
void SleepView::after(float delay, std::function<void()> then) {
    runAction(Sequence::make(DelayTime::create(delay), CallFunc::create(std::move(then))));
}

// The phase stays 5 afterwards, but the cup is PLACED, so no new drag can begin.
void SleepView::complete() {
    for (Sprite* item : {panelTools[2], sidePanel, panelTools[0], panelTools[1]}) item->setPosition(kit::PARKED);
    const kit::CompletionBursts bursts = kit::celebrateCompletion(this, doneButton, 100, 100);
    completeParticle1 = bursts.first;
    completeParticle2 = bursts.second;
}
