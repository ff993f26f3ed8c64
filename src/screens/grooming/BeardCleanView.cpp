/*
 * Drives the level as a chain in which finishing one step makes the next tool usable. The building
 * code places all sprites and schedules one snapshot of the dirty beard; after that the touches do
 * the work. A touch down picks a tool and sets toolState, each move drags it and measures
 * progress, and a touch up sends it home with the progress kept. When a move completes a step, the
 * step's own end function puts the tool away and sets toolState to 0, so the rest of that touch
 * does nothing.
 */
#include "screens/grooming/BeardCleanView.h"

#include <algorithm>

#include "core/GameState.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "kit/Helpers.h"
#include "kit/HintHelper.h"
#include "kit/LevelEnd.h"
#include "kit/SettingPanel.h"
#include "kit/Tools.h"

using namespace engine;

namespace {

// The tag of a tool's 0.2 s move back to its tray, so a new pick can stop it.
constexpr int RETURN_MOVE_TAG = 11;

constexpr std::array<Vec2, BeardCleanView::DIRT_COUNT> DIRT_POSITIONS{{
    {383, 455.09f},
    {398.97f, 644.78f},
    {418.94f, 807.51f},
}};

constexpr std::array<Vec2, BeardCleanView::TOOL_COUNT> SHADOW_POSITIONS{{
    {122.43f, 40.77f},
    {387.99f, 46.76f},
    {677.52f, 39.78f},
}};

constexpr std::array<Vec2, BeardCleanView::LEAF_COUNT> LEAF_POSITIONS{{
    {273.18f, 883.39f},
    {263.2f, 786.55f},
    {394.98f, 902.36f},
    {504.8f, 841.46f},
}};

// Invisible points for measuring the brushing. onTouchMoved waits for as many hits as there are
// points here, so a change in their number needs a change there too.
constexpr std::array<Vec2, BeardCleanView::BRUSH_TARGET_COUNT> BRUSH_TARGET_POSITIONS{{
    {348.06f, 811.51f},
    {350.06f, 854.44f},
    {425.93f, 877.4f},
    {420.94f, 843.46f},
    {517.78f, 800.53f},
    {506.8f, 768.58f},
    {290.15f, 498.02f},
    {318.11f, 424.14f},
    {457.88f, 491.03f},
    {314.11f, 829.48f},
}};

// The brush's stamps: scale and offset from the finger (the bristles sit above the grip).
constexpr float BRUSH_STAMP_SCALE = 0.7f;
constexpr Vec2 BRUSH_STAMP_OFFSET{-10, 80};

}  // namespace

BeardCleanView::BeardCleanView() : kit::Screen(kit::TOOL_LEVEL_TRAITS) {}

std::unique_ptr<Scene> BeardCleanView::createScene() {
    return kit::makeScene<BeardCleanView>();
}

// Names the sprites buildContent shows at once, and has to follow it when they change. The soap
// and done pictures are left out because they start at opacity 0, and the shower's in-use picture
// because only pickTool sets it. The loop limits repeat DIRT_COUNT, LEAF_COUNT and TOOL_COUNT.
std::vector<std::string> BeardCleanView::firstFramePictures() {
    std::vector<std::string> pictures{
        "BeardView_Bg.png",     "BeardView_Bg2.png",   "character_Coman.png", "BeardBiew_Beard1.png",
        "BeardBiew_Beard2.png", "BearView_shadow.png", "BeardView_panel.png", "Story.png"};
    for (int n = 1; n <= 3; ++n) pictures.push_back(format("BeardView_Dirt%d.png", n));
    for (int n = 1; n <= 4; ++n) pictures.push_back(format("BeardView_DirtLeaf%d.png", n));
    for (int n = 1; n <= 3; ++n) pictures.push_back(format("BeardView_Tool%d.png", n));
    for (const std::string& panel : SettingPanel::firstFramePictures()) pictures.push_back(panel);
    return pictures;
}

bool BeardCleanView::buildContent() {
    trayOffsetY = isIphone5 ? 90.0f : 0.0f;

    bg2Sprite = kit::createNamedSprite(this, "BeardView_Bg2.png", kit::CENTRE, "bg2Sprite", 1, 1);

    // While this delay runs, touches neither remove leaves nor pick tools.
    bgSprite = kit::createNamedSprite(this, "BeardView_Bg.png", kit::CENTRE, "bgSprite", 1, 2);
    // The touch handlers test for any running action on bgSprite, not for this one, so another
    // action run on it would block play for as long as it lasts.
    bgSprite->runAction(DelayTime::create(2.0f));

    doneButton = kit::createNamedSprite(this, "done.png", {698, 150}, "doneButton", 1, 100);
    doneButton->setOpacity(0);

    storySprite = kit::createNamedSprite(this, "Story.png", kit::CENTRE, "storySprite", 1, 100);
    // The same 2 s as the delay on bgSprite, so the card goes just as the touches begin to count.
    // Change both together.
    runAction(
        Sequence::make(DelayTime::create(2.0f), CallFunc::create([this] { storySprite->setPosition(kit::PARKED); })));

    characterSprite = kit::createNamedSprite(this, "character_Coman.png", kit::CENTRE, "characterSprite", 1, 1);
    beardSprite1 = kit::createNamedSprite(this, "BeardBiew_Beard1.png", {386, 453.1f}, "beardSprite1", 1, 1);
    beardSprite2 = kit::createNamedSprite(this, "BeardBiew_Beard2.png", {386, 453.1f}, "beardSprite2", 1, 1);
    panelSprite = kit::createNamedSprite(this, "BeardView_panel.png", {384, 18}, "panelSprite", 1, 2);

    // Where the tools start and where returnTool sends them. With the offset of 90 the brush rests
    // at y 108.66 - 90 = 18.66.
    toolHome = {{
        {125.42f, 108.66f - trayOffsetY},
        {387.99f, 98.68f - trayOffsetY},
        {640.58f, 123.64f - trayOffsetY},
    }};

    // The last argument is the layer: scenery is at 1, the panel at 2, leaves at 3, foam at 10,
    // resting tools at 50 and a held tool at 100. Dirt 1 and 3 stay at 0, behind the live beard,
    // so that they show in the snapshot and rubbing it away uncovers a clean beard.
    for (int k = 0; k < TOOL_COUNT; ++k) {
        const size_t i = size_t(k);
        toolShadows[i] = kit::createNamedSprite(this, "BearView_shadow.png", toolHome[i],
                                                kit::fieldName("toolShadows", int(k)), 1, 50);
        dirtSprites[i] = kit::createNamedSprite(this, format("BeardView_Dirt%d.png", k + 1), {0, 0},
                                                kit::fieldName("dirtSprites", int(k)), 1, 0);
        toolSprites[i] = kit::createNamedSprite(this, format("BeardView_Tool%d.png", k + 1), toolHome[i],
                                                kit::fieldName("toolSprites", int(k)), 1, 50);
        toolSprites[i]->setOpacity(DIMMED);
    }

    // Dirt 2 is drawn live above the snapshot and goes only with the rinse.
    dirtSprites[1]->setLocalZOrder(2);
    for (size_t i = 0; i < dirtSprites.size(); ++i) dirtSprites[i]->setPosition(DIRT_POSITIONS[i]);
    for (size_t i = 0; i < toolShadows.size(); ++i)
        toolShadows[i]->setPosition(SHADOW_POSITIONS[i].x, SHADOW_POSITIONS[i].y - trayOffsetY);

    for (int k = 0; k < LEAF_COUNT; ++k)
        leafSprites[size_t(k)] =
            kit::createNamedSprite(this, format("BeardView_DirtLeaf%d.png", k + 1), LEAF_POSITIONS[size_t(k)],
                                   kit::fieldName("leafSprites", int(k)), 1, 3);

    successParticle = kit::addStepSuccess(this);

    for (int k = 0; k < SOAP_SPOT_COUNT; ++k) {
        Sprite* spot = kit::createNamedSprite(this, "BeardView_soap.png", BEARD_FOAM_SPOTS[size_t(k)],
                                              kit::fieldName("soapSpots", int(k)), 1.5f, 10);
        spot->setOpacity(0);
        soapSpots[size_t(k)] = spot;
    }

    scratch.addTargets(this, BRUSH_TARGET_POSITIONS, brushTargets, "brushTargets",
                       {.scale = 1, .z = -10, .opacity = 0});

    scratchTexture = scratch.create(this, 1);

    addShower(this);

    smokeParticle = kit::addSmokeParticle(this);

    settingPanel = kit::embedOverlay<SettingPanel>(this, 1000, "settingPanel");
    hintHelper = kit::embedOverlay<HintHelper>(this, 450, "hintHelper");
    if (hintHelper) hintHelper->ShowHandTwoDirectional(2.5f, 45, 3, 1.5f, {301.14f, 810.51f}, {182.33f, 474.06f}, 0);

    // The tall-screen squeeze and setTouchRegister (0.2 s) come from the screen skeleton.
    scheduleOnce(
        "visit_method", [this](float) { visit_method(); }, 0.0000001f);
    return true;
}

// Runs once, just after buildContent, when the sprites have their places. Dirt 2 is left out
// because it has to outlast the brush: endRinseStep hides its live sprite. The leaves are left out
// too, as a leaf in the picture would still be there after its sprite had gone.
void BeardCleanView::visit_method() {
    scratch.snapshot(this, {bgSprite, bg2Sprite, panelSprite, characterSprite, beardSprite1, beardSprite2,
                            dirtSprites[0], dirtSprites[2]});
}

void BeardCleanView::sound_play() {
    rubSoundBusy = false;
}

bool BeardCleanView::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);

    kit::leaveOnDoneTap(this, doneButton, settingPanel, 0.5f);

    if (bgSprite->getNumberOfRunningActions() > 0) return true;

    for (Sprite* leaf : leafSprites) {
        if (!touchesUsable(leaf)) continue;
        kit::TapSound();
        // Must come before the allGone test, which counts PICKED leaves: the fourth leaf has to
        // count itself for the brush to become usable.
        leaf->setOpacity(PICKED);
        // Even the highest leaf, at y 902.36, ends at -597.64, below the bottom edge.
        leaf->runAction(MoveBy::create(0.6f, {0, -1500}));
        const bool allGone = std::all_of(leafSprites.begin(), leafSprites.end(),
                                         [](const Sprite* s) { return s->getOpacity() == PICKED; });
        if (allGone) {
            toolSprites[0]->setOpacity(USABLE);
            kit::stepSuccess(successParticle, beardSprite1->getPosition());
        }
    }

    for (int k = 0; k < TOOL_COUNT; ++k) {
        if (touchesUsable(toolSprites[size_t(k)])) pickTool(k);
    }
    return true;
}

void BeardCleanView::pickTool(int k) {
    Sprite* tool = toolSprites[size_t(k)];
    kit::TapSound();
    // A tool still gliding back to the tray would otherwise be pulled out from under the finger.
    tool->stopActionByTag(RETURN_MOVE_TAG);
    if (k == 2) tool->setTexture("BeardView_UseTool_3.png");
    // Tool index plus one, since 0 means that no tool is held: 1 is the brush, 2 the soap and 3
    // the shower.
    toolState = k + 1;
    if (k == 2) showerSoundId = showerSound.start("spa_shower.mp3");
    toolShadows[size_t(k)]->setVisible(false);
}

void BeardCleanView::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
    if (bgSprite->getNumberOfRunningActions() > 0) return;

    if (toolState == 1) {
        Sprite* brush = toolSprites[0];
        brush->setLocalZOrder(100);
        brush->setPosition(touchPoint);
        kit::playToolSound(this, rubSoundBusy, "rub1.mp3", 0.73f);
        scratch.stroke(*touch, this, BRUSH_STAMP_SCALE, BRUSH_STAMP_OFFSET);
        scratch.countHits(brushHits);
        // True from the tenth hit on, which matches BRUSH_TARGET_COUNT.
        if (brushHits > 9) endBrushStep();
    } else if (toolState == 2) {
        Sprite* soap = toolSprites[1];
        soap->setLocalZOrder(100);
        soap->setPosition(touchPoint);
        kit::playToolSound(this, rubSoundBusy, "rub1.mp3", 0.65f);
        // The box is read after setPosition, so the foam is tested where the soap is now.
        if (kit::rubFoam(soap->getBoundingBox(), soapSpots, foamLevel)) endSoapStep();
    } else if (toolState == 3) {
        Sprite* shower = toolSprites[2];
        shower->setLocalZOrder(100);
        shower->setPosition(touchPoint);
        // Aimed before rinse is called, so that the rinse is judged at the finger's new place.
        aimShower(touchPoint);
        if (rinse(soapSpots, RINSE_HITS_NEEDED)) endRinseStep();
    }
}

// Ends the step while the finger is still down. The later touch up finds toolState 0 and does
// nothing, so the tray move, the shadow and the layer must all be put right here; the other two
// end functions do the same.
void BeardCleanView::endBrushStep() {
    scratch.reset(brushHits);
    Sprite* brush = toolSprites[0];
    brush->setOpacity(DIMMED);
    returnTool(0);
    toolState = 0;
    toolSprites[1]->setOpacity(USABLE);
    kit::stepSuccess(successParticle, beardSprite1->getPosition());
    toolShadows[0]->setVisible(true);
    brush->setLocalZOrder(50);
}

void BeardCleanView::endSoapStep() {
    // Brings each spot to the same full foam, whatever the rubbing left, so the rinse starts even.
    for (Sprite* spot : soapSpots) spot->setOpacity(kit::FULL_FOAM);
    Sprite* soap = toolSprites[1];
    soap->setOpacity(DIMMED);
    kit::stepSuccess(successParticle, beardSprite1->getPosition());
    returnTool(1);
    toolState = 0;
    toolSprites[2]->setOpacity(USABLE);
    toolShadows[1]->setVisible(true);
    soap->setLocalZOrder(50);
}

void BeardCleanView::endRinseStep() {
    Sprite* shower = toolSprites[2];
    shower->setLocalZOrder(50);
    // Clears what foam is left once rinse reports enough hits, so no faint spot stays on the
    // beard.
    for (Sprite* spot : soapSpots) spot->setOpacity(0);
    returnTool(2);
    shower->setTexture("BeardView_Tool3.png");
    toolState = 0;
    // The spray and its sound are stopped here as well as in onTouchEnded, which skips its shower
    // branch once toolState is 0.
    parkShower();
    dirtSprites[1]->setVisible(false);
    showerSound.stop();
    kit::stepSuccess(successParticle, beardSprite1->getPosition());
    shower->setOpacity(DIMMED);
    scheduleOnce(
        "PhaseComplete", [this](float) { PhaseComplete(); }, 1.0f);
    toolShadows[2]->setVisible(true);
}

// Only starts the glide; the layer, the shadow and toolState are left to the caller.
void BeardCleanView::returnTool(int k) {
    auto move = MoveTo::create(0.2f, toolHome[size_t(k)]);
    move->setTag(RETURN_MOVE_TAG);
    toolSprites[size_t(k)]->runAction(std::move(move));
}

// Lets go of a tool before its step is done. Its opacity, brushHits and foamLevel are untouched,
// so the child can pick it up again and carry on.
void BeardCleanView::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    if (bgSprite->getNumberOfRunningActions() > 0) return;

    if (toolState == 1 || toolState == 2) {
        const size_t k = size_t(toolState - 1);
        toolSprites[k]->setLocalZOrder(50);
        returnTool(int(k));
        toolState = 0;
        // The shadow waits 0.2 s, the length of returnTool's move, and so appears as the tool
        // lands.
        toolShadows[k]->runAction(Sequence::make(DelayTime::create(0.2f), Show::create()));
    } else if (toolState == 3) {
        Sprite* shower = toolSprites[2];
        shower->setLocalZOrder(50);
        shower->setTexture("BeardView_Tool3.png");
        returnTool(2);
        parkShower();
        toolShadows[2]->runAction(Sequence::make(DelayTime::create(0.2f), Show::create()));
        showerSound.stop();
        toolState = 0;
    }
}

// Called by the timer endRinseStep sets, one second after the rinse. This is level 1, and the 2 is
// the next row of the level table, BeardSaving.
void BeardCleanView::PhaseComplete() {
    kit::celebrateCompletion(this, doneButton, 100, 100);
    kit::unlockLevel(2);
}
