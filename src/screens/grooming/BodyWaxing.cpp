#include "screens/grooming/BodyWaxing.h"

#include "core/GameState.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "kit/Helpers.h"
#include "kit/HintHelper.h"
#include "kit/LevelEnd.h"
#include "kit/SettingPanel.h"
#include "kit/Tools.h"

using namespace engine;

namespace {

// Where hit boxes and effects wait while they are not in use.
constexpr Vec2 FAR_AWAY{500000, 500000};
constexpr Vec2 SIDE_PARK{50000, 50000};

constexpr std::array<Vec2, BodyWaxing::TOOL_COUNT> TOOL_HOMES{{
    {184.33f, 2.84f},
    {343.07f, 32.79f},
    {538.75f, 5.33f},
    {574.69f, 0.34f},
    {184.33f, 2.84f},
    {343.07f, 32.79f},
    {538.75f, 5.33f},
    {574.69f, 0.34f},
}};

constexpr std::array<Vec2, BodyWaxing::STRIP_COUNT> STRIP_POSITIONS{{
    {243.23f, 842.05f},
    {527.76f, 851.44f},
    {273.18f, 662.34f},
    {502.8f, 665.86f},
    {281.17f, 536.67f},
    {504.8f, 534.32f},
    {294.15f, 414.51f},
    {488.83f, 414.51f},
}};

constexpr std::array<Vec2, BodyWaxing::BLOB_COUNT> BLOB_POSITIONS{{
    {209.29f, 863.92f}, {261.2f, 888.88f},  {329.09f, 891.38f}, {403.97f, 887.63f}, {469.86f, 897.62f},
    {532.76f, 897.62f}, {179.34f, 809.01f}, {245.23f, 804.02f}, {310.12f, 819.0f},  {387.99f, 825.24f},
    {459.87f, 822.74f}, {525.77f, 830.23f}, {582.67f, 867.67f}, {169.35f, 742.87f}, {235.24f, 741.62f},
    {302.13f, 740.37f}, {360.04f, 750.36f}, {414.95f, 754.1f},  {497.81f, 756.6f},  {562.71f, 769.08f},
    {612.62f, 792.79f}, {193.31f, 675.48f}, {268.19f, 674.23f}, {332.08f, 670.49f}, {402.97f, 684.22f},
    {476.85f, 691.7f},  {556.72f, 691.7f},  {623.61f, 706.68f}, {635.59f, 732.89f}, {186.32f, 604.35f},
    {249.22f, 610.59f}, {313.12f, 595.61f}, {385.0f, 603.1f},   {446.9f, 611.84f},  {516.78f, 616.83f},
    {592.66f, 623.07f}, {661.54f, 656.76f}, {220.27f, 535.71f}, {282.17f, 536.96f}, {360.04f, 531.97f},
    {429.92f, 536.96f}, {500.81f, 543.2f},  {570.69f, 549.44f}, {655.55f, 583.13f}, {231.25f, 463.33f},
    {308.12f, 465.83f}, {379.01f, 460.83f}, {435.91f, 465.83f}, {498.81f, 472.07f}, {563.7f, 477.06f},
    {622.61f, 503.26f}, {659.55f, 535.71f}, {224.26f, 397.19f}, {285.16f, 392.2f},  {348.06f, 385.96f},
    {427.93f, 380.97f}, {494.82f, 395.94f}, {560.71f, 399.68f}, {626.6f, 427.14f},  {246.23f, 368.49f},
    {390.99f, 368.49f},
}};

constexpr std::array<Vec2, BodyWaxing::TARGET_COUNT> CHECKPOINT_POSITIONS{{
    {214.28f, 880.81f}, {273.18f, 889.03f}, {349.06f, 886.68f}, {438.91f, 894.9f},  {526.77f, 896.07f},
    {202.3f, 809.16f},  {278.17f, 822.08f}, {357.04f, 822.08f}, {456.88f, 820.9f},  {564.7f, 837.35f},
    {203.3f, 717.54f},  {309.12f, 736.34f}, {482.84f, 741.04f}, {608.63f, 743.38f}, {229.25f, 611.84f},
    {378.01f, 629.45f}, {517.78f, 629.45f}, {216.28f, 512.0f},  {332.08f, 509.65f}, {453.88f, 512.0f},
    {553.72f, 515.52f}, {263.2f, 393.37f},  {372.02f, 399.24f}, {482.84f, 398.07f}, {563.7f, 418.04f},
    {554.72f, 725.77f}, {296.14f, 651.77f}, {414.95f, 695.23f}, {407.96f, 562.51f}, {280.17f, 460.32f},
}};

// The cream and the razor: stamp scale 1, stamps 10 left of and 40 above the finger, 29 of 30.
constexpr float STAMP_SCALE = 1.0f;
constexpr Vec2 STAMP_OFFSET{-10, 40};
constexpr int SCRATCH_THRESHOLD = 28;

constexpr int RINSE_HITS_NEEDED = 400;
constexpr int POWDER_HITS_NEEDED = 80;

void play(const char* file) {
    Audio::getInstance().playEffect(file);
}

// What the cream's and the razor's snapshots draw, in order.
std::vector<Node*> snapshotNodes(const BodyWaxing& w) {
    std::vector<Node*> nodes{w.bgSprite, w.bg2Sprite, w.panelSprite, w.body1Sprite, w.body2Sprite};
    nodes.insert(nodes.end(), w.bodyShapes.begin(), w.bodyShapes.end());
    return nodes;
}

}  // namespace

BodyWaxing::BodyWaxing() : kit::Screen(kit::TOOL_LEVEL_TRAITS) {}

BodyWaxing::~BodyWaxing() {
    // The global outlives this screen; a newer waxing screen may already have taken it over.
    if (hint == hintOverlay) hint = nullptr;
}

std::unique_ptr<Scene> BodyWaxing::createScene() {
    return kit::makeScene<BodyWaxing>();
}

std::vector<std::string> BodyWaxing::firstFramePictures() {
    std::vector<std::string> pictures{"Wax_BG.png",          "Wax_BG2.png",    "Wax_Body1.png", "Wax_Body2.png",
                                      "BeardView_panel.png", "Panel_Prev.png", "Panel_next.png"};
    for (int n = 1; n <= 8; ++n) pictures.push_back(format("Wax_Mask%d.png", n));
    for (int n = 1; n <= 4; ++n) pictures.push_back(format("Wax_Tool%d.png", n));
    for (const std::string& panel : SettingPanel::firstFramePictures()) pictures.push_back(panel);
    return pictures;
}

bool BodyWaxing::buildContent() {
    toolHome = TOOL_HOMES;
    soapSpotPositions = BLOB_POSITIONS;
    paintTargetPositions = CHECKPOINT_POSITIONS;

    // 1. Backdrops, the body in its two states, the done button (tappable once the level is done).
    bg2Sprite = kit::createNamedSprite(this, "Wax_BG2.png", kit::CENTRE, "bg2Sprite", 1, 1);
    bgSprite = kit::createNamedSprite(this, "Wax_BG.png", kit::CENTRE, "bgSprite", 1, 3);
    body1Sprite = kit::createNamedSprite(this, "Wax_Body1.png", kit::CENTRE, "body1Sprite", 1, 1);
    body2Sprite = kit::createNamedSprite(this, "Wax_Body2.png", kit::CENTRE, "body2Sprite", 1, 1);
    doneButton = kit::createNamedSprite(this, "done.png", {698, 150}, "doneButton", 1, 100);
    doneButton->setOpacity(0);

    // 2. Per strip: the skin under it, the strip itself, the cream patch it covers.
    for (int k = 0; k < STRIP_COUNT; ++k) {
        const int n = k + 1;
        const size_t i = size_t(k);
        bodyShapes[i] = kit::createNamedSprite(this, format("Wax_Body_Shape%d.png", n), kit::CENTRE,
                                               kit::fieldName("bodyShapes", int(k)), 1, 1);
        bodyShapes[i]->setVisible(false);
        waxStrips[i] = kit::createNamedSprite(this, format("Wax_hair_remover_part_%d_1.png", n), {},
                                              kit::fieldName("waxStrips", int(k)), 1, 2);
        // USABLE marks the next strip to place; the others are PICKED, out of the tool's reach.
        waxStrips[i]->setOpacity(PICKED);
        waxStrips[i]->setVisible(false);
        waxStrips[i]->setTag(0);
        waxMasks[i] = kit::createNamedSprite(this, format("Wax_Mask%d.png", n), kit::CENTRE,
                                             kit::fieldName("waxMasks", int(k)), 1, 0);
    }
    waxStrips[0]->setOpacity(USABLE);
    for (size_t i = 0; i < waxStrips.size(); ++i) waxStrips[i]->setPosition(STRIP_POSITIONS[i]);

    // 3. The tray and its paging buttons.
    panelSprite = kit::createNamedSprite(this, "BeardView_panel.png", {384, 18}, "panelSprite", 1, 3);
    nextButton = kit::createNamedSprite(this, "Panel_next.png", {722.44f, 0.91f}, "nextButton", 1, 3);
    prevButton = kit::createNamedSprite(this, "Panel_Prev.png", {42, 0.91f}, "prevButton", 1, 3);
    prevButton->setOpacity(DIMMED);

    // 4.
    smokeParticle = kit::addSmokeParticle(this);

    // 5. The tools, all dimmed but the first; page 1 of the tray starts folded away.
    for (int k = 0; k < TOOL_COUNT; ++k) {
        const size_t i = size_t(k);
        toolSprites[i] = kit::createNamedSprite(this, format("Wax_Tool%d.png", k + 1), toolHome[i],
                                                kit::fieldName("toolSprites", int(k)), 1, 50);
        toolSprites[i]->setOpacity(DIMMED);
        if (k < IN_HAND_COUNT) {
            toolInHand[i] = kit::createNamedSprite(this, format("Wax_UseTool%d.png", k + 1), toolHome[i],
                                                   kit::fieldName("toolInHand", int(k)), 1, 52);
            toolInHand[i]->setVisible(false);
        }
        if (k >= 4) toolSprites[i]->setScale(0);
    }
    toolSprites[0]->setOpacity(USABLE);

    // 6. Restarted wherever a step ends.
    successParticle = kit::addStepSuccess(this);

    // 7.
    pausePanel = kit::embedOverlay<SettingPanel>(this, 1000, "pausePanel");
    if (!pausePanel) return false;

    // 8. The foam, invisible until rubbed in.
    for (int b = 0; b < BLOB_COUNT; ++b) {
        Sprite* blob = kit::createNamedSprite(this, "BeardView_soap.png", soapSpotPositions[size_t(b)],
                                              kit::fieldName("soapSpots", int(b)), 2, 2);
        blob->setTag(0);
        blob->setOpacity(0);
        soapSpots[size_t(b)] = blob;
    }

    // 9., 10. The shower and the box that stands for its spray.
    addShower(this);

    // 11. Added after the foam and the shower: while it holds a snapshot it covers them too.
    scratchTexture = scratch.create(this, 2);

    // The first strokes' ways of drawing, made in the screen's first frame after the one that
    // shows it (its pictures uploaded, the screen before's gone) rather than in their frames.
    scheduleOnce(
        "warmUpStrokes", [this](float) { scratch.warmUp(snapshotNodes(*this), STAMP_SCALE); }, 0);

    // 12. The checkpoints of the cream and the razor, never seen.
    scratch.addTargets(this, paintTargetPositions, paintTargets, "paintTargets", {.scale = 1, .z = -20, .opacity = 0});

    // 13. Runs from the start, out of sight until the powder tool brings it over the body.
    powderParticle = kit::addNamedParticle("Powder.plist", this, FAR_AWAY, 12, "powderParticle");

    // 14.
    hintOverlay = kit::embedOverlay<HintHelper>(this, 450, "hint");
    if (!hintOverlay) return false;
    hint = hintOverlay;
    return true;
}

// --- snapshots ---

void BodyWaxing::takeSnapshot() {
    const std::vector<Node*> nodes = snapshotNodes(*this);
    // The whole scene is drawn unsqueezed into the texture, then squeezed again.
    Scene* scene = getScene();
    const float sceneScaleY = scene ? scene->getScaleY() : 1.0f;
    if (scene) scene->setScaleY(1.0f);
    setScaleY(1.0f);
    scratch.snapshot(this, nodes, traits().tallYScale);
    if (scene) scene->setScaleY(sceneScaleY);
}

void BodyWaxing::visit_method() {
    takeSnapshot();
    // The cream patches come in front of the body, under the snapshot the strokes wear away.
    for (Sprite* mask : waxMasks) mask->setLocalZOrder(1);
}

void BodyWaxing::visit_method2() {
    takeSnapshot();
    // Only the finished body stays in front, so the razor uncovers it.
    body1Sprite->setLocalZOrder(1);
    body2Sprite->setLocalZOrder(0);
    for (size_t i = 0; i < bodyShapes.size(); ++i) {
        bodyShapes[i]->setLocalZOrder(0);
        waxMasks[i]->setLocalZOrder(1);
    }
}

// --- touch began ---

bool BodyWaxing::busy() const {
    return bgSprite->getNumberOfRunningActions() > 0;
}

Sprite* BodyWaxing::traySpriteOf(int step) const {
    // Steps 3 and 6 pick one sprite of a pair and take the other off the tray.
    static constexpr std::array<int, IN_HAND_COUNT> TRAY_SPRITE{{0, 1, 3, 4, 5, 7}};
    return toolSprites[size_t(TRAY_SPRITE[size_t(step - 1)])];
}

void BodyWaxing::pageTo(int newPage) {
    kit::TapSound();
    page = newPage;
    bgSprite->runAction(DelayTime::create(0.2f));
    if (page == 1) {
        nextButton->setOpacity(DIMMED);
        prevButton->setOpacity(USABLE);
        for (int k = 0; k < 4; ++k) toolSprites[size_t(k)]->setScale(0);
        for (int k = 4; k < 8; ++k) toolSprites[size_t(k)]->runAction(ScaleTo::create(0.2f, 1.0f));
    } else if (page == 0) {
        nextButton->setOpacity(USABLE);
        prevButton->setOpacity(DIMMED);
        for (int k = 0; k < 4; ++k) toolSprites[size_t(k)]->runAction(ScaleTo::create(0.2f, 1.0f));
        for (int k = 4; k < 8; ++k) toolSprites[size_t(k)]->setScale(0);
    }
}

bool BodyWaxing::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);

    kit::leaveOnDoneTap(this, doneButton, pausePanel, 0.5f);

    if (touchesUsable(nextButton) && !busy()) pageTo(page + 1);
    if (touchesUsable(prevButton) && !busy()) pageTo(page - 1);

    if (touchesUsable(toolSprites[0])) {
        kit::TapSound();
        toolState = 1;
    }
    if (touchesUsable(toolSprites[1])) {
        kit::TapSound();
        toolState = 2;
        loopEffectId.start("spa_shower.mp3");
    }
    if (touchesUsable(toolSprites[2])) {
        kit::TapSound();
        toolState = 3;
        if (!creamBaked) {
            creamBaked = true;
            visit_method();
        }
    }
    if (touchesUsable(toolSprites[4])) {
        play("PlacingWaxSFX.mp3");
        toolState = 4;
        hint->ShowArrow(0, 90, 5000, waxStrips[size_t(stripsPlaced)]->getPosition(), 0);
    }
    for (int k = 0; k < STRIP_COUNT; ++k) {
        Sprite* strip = waxStrips[size_t(k)];
        // A ripped strip is still on its way up for a while; it must not come off twice.
        if (touches(strip) && strip->isVisible() && strip->getTag() == 0 && stripsPlaced == STRIP_COUNT && !busy())
            ripStrip(k);
    }
    if (touchesUsable(toolSprites[5])) {
        kit::TapSound();
        toolState = 5;
        if (!razorBaked) {
            razorBaked = true;
            visit_method2();
        }
    }
    if (touchesUsable(toolSprites[6])) {
        kit::TapSound();
        toolState = 6;
        loopEffectId.start("particle sound.wav");
    }
    return true;
}

// --- touch moved ---

void BodyWaxing::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
    if (toolState < 1 || toolState > IN_HAND_COUNT) return;
    kit::holdTool(traySpriteOf(toolState), toolInHand[size_t(toolState - 1)], touchPoint);

    switch (toolState) {
        case 1:
            foamMoved();
            break;
        case 2:
            showerMoved();
            break;
        case 3:
            scratchMoved(*touch, 3);
            break;
        case 4:
            stripMoved();
            break;
        case 5:
            scratchMoved(*touch, 5);
            break;
        case 6:
            powderMoved();
            break;
        default:
            break;
    }
}

void BodyWaxing::sound_play() {
    rubSoundBusy = false;
}

void BodyWaxing::foamMoved() {
    kit::playToolSound(this, rubSoundBusy, "rub1.mp3", 0.65f);
    // One blob rubbed 85 times: all the foam is on.
    if (!kit::rubFoam(toolInHand[0]->getBoundingBox(), soapSpots, foamLevel)) return;
    for (Sprite* spot : soapSpots) spot->setOpacity(kit::FULL_FOAM);
    Audio::getInstance().stopAllEffects();
    toolSprites[0]->setOpacity(DIMMED);
    kit::putToolDown(toolSprites[0], toolInHand[0], toolState);
    kit::stepSuccess(successParticle, body1Sprite->getPosition());
    toolSprites[1]->setOpacity(USABLE);
}

void BodyWaxing::showerMoved() {
    aimShower(touchPoint);
    // 400 hits are reachable with 61 blobs because rinsed-away blobs come back (kit::Shower::rinse).
    if (!rinse(soapSpots, RINSE_HITS_NEEDED)) return;
    for (Sprite* spot : soapSpots) spot->setOpacity(0);
    kit::putToolDown(toolSprites[1], toolInHand[1], toolState);
    parkShower();
    loopEffectId.stop();
    kit::stepSuccess(successParticle, body1Sprite->getPosition());
    toolSprites[1]->setOpacity(DIMMED);
    toolSprites[2]->setOpacity(USABLE);
    toolSprites[3]->setOpacity(USABLE);
}

void BodyWaxing::scratchMoved(const Touch& touch, int step) {
    kit::playToolSound(this, rubSoundBusy, step == 3 ? "yellow cream.mp3" : "A_Razor_Loop.mp3", 1.12f);
    int& hits = step == 3 ? creamHits : razorHits;
    scratch.stroke(touch, this, STAMP_SCALE, STAMP_OFFSET);
    scratch.countHits(hits);
    if (hits <= SCRATCH_THRESHOLD) return;
    scratch.reset(hits);

    // The razor's end stops every effect before its own success sound, not after it.
    if (step == 5) Audio::getInstance().stopAllEffects();
    kit::stepSuccess(successParticle, body1Sprite->getPosition());
    Sprite* traySprite = traySpriteOf(step);
    traySprite->setOpacity(DIMMED);
    kit::putToolDown(traySprite, toolInHand[size_t(step - 1)], toolState);
    if (step == 3) {
        toolSprites[2]->setOpacity(DIMMED);
        toolSprites[4]->setOpacity(USABLE);
    } else {
        toolSprites[6]->setOpacity(USABLE);
        toolSprites[7]->setOpacity(USABLE);
    }
}

void BodyWaxing::stripMoved() {
    Sprite* inHand = toolInHand[3];
    const Rect toolBox = inHand->getBoundingBox();
    for (int k = 0; k < STRIP_COUNT; ++k) {
        Sprite* strip = waxStrips[size_t(k)];
        // Only the next strip to place is USABLE.
        if (!toolBox.intersectsRect(strip->getBoundingBox()) || strip->getOpacity() != USABLE) continue;
        ++stripsPlaced;
        hint->HideArrow(0, 0);
        strip->setVisible(true);
        strip->setOpacity(PICKED);
        if (k + 1 < STRIP_COUNT) waxStrips[size_t(k + 1)]->setOpacity(USABLE);
        // The finger has to fetch a new strip from the tray for the next spot.
        kit::putToolDown(toolSprites[4], inHand, toolState);
        kit::stepSuccess(successParticle, strip->getPosition());
        if (stripsPlaced == STRIP_COUNT) {
            toolSprites[4]->setOpacity(PICKED);
            hint->ShowHand(0, 0, 5, waxStrips[0]->getPosition(), 0);
        }
        break;
    }
}

void BodyWaxing::powderMoved() {
    Sprite* inHand = toolInHand[5];
    inHand->setLocalZOrder(500);
    powderParticle->setPosition(touchPoint);
    if (!inHand->getBoundingBox().intersectsRect(POWDER_AREA)) return;
    ++powderHits;
    powderParticle->setVisible(true);
    if (powderHits != POWDER_HITS_NEEDED) return;
    kit::putToolDown(toolSprites[7], inHand, toolState);
    toolSprites[7]->setOpacity(DIMMED);
    toolSprites[6]->setOpacity(DIMMED);
    stopPowder();
    kit::stepSuccess(successParticle, body1Sprite->getPosition());
    scheduleOnce(
        "PhaseComplete", [this](float) { PhaseComplete(); }, 1.0f);
}

void BodyWaxing::stopPowder() {
    powderParticle->setVisible(false);
    powderParticle->setPosition(SIDE_PARK);
    loopEffectId.stop();
}

// --- ripping ---

void BodyWaxing::putty_animation(int index) {
    const int n = index + 1;
    waxStrips[size_t(index)]->runAction(Animate::createWithFiles(
        {format("Wax_hair_remover_part_%d_2.png", n), format("Wax_hair_remover_part_%d_3.png", n)}, 0.5f));
}

void BodyWaxing::ripStrip(int index) {
    const size_t i = size_t(index);
    Sprite* strip = waxStrips[i];
    strip->setTag(1);
    hint->HideHand(0, 0);
    ++stripsRipped;
    putty_animation(index);
    kit::TapSound();
    kit::stepSuccess(successParticle, strip->getPosition());
    bgSprite->runAction(DelayTime::create(1.0f));
    strip->runAction(Sequence::make(DelayTime::create(0.8f), MoveBy::create(1.0f, {0, 1500})));
    bodyShapes[i]->setLocalZOrder(1);
    bodyShapes[i]->setVisible(true);
    waxMasks[i]->setVisible(false);
    if (stripsRipped == STRIP_COUNT)
        toolSprites[5]->runAction(Sequence::make(DelayTime::create(1.0f), FadeTo::create(0, USABLE)));
    play("RipOffStrip2.mp3");
    play("male_ouch_1.mp3");
}

// --- touch ended ---

void BodyWaxing::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    if (toolState < 1 || toolState > IN_HAND_COUNT) return;
    const int step = toolState;
    kit::putToolDown(traySpriteOf(step), toolInHand[size_t(step - 1)], toolState);
    if (step == 2) {
        loopEffectId.stop();
        parkShower();
    } else if (step == 6) {
        stopPowder();
    }
}

// --- completion ---

void BodyWaxing::PhaseComplete() {
    const kit::CompletionBursts bursts = kit::celebrateCompletion(this, doneButton, 10000, 10000);
    completeParticle1 = bursts.first;
    completeParticle2 = bursts.second;
    kit::unlockLevel(4);
}
