/*
 * Runs a grooming level as four tool steps in fixed order: cream, scissors, shaver, plucker.
 * buildContent places every sprite, target and particle up front. After that, onTouchBegan stores
 * the chosen tool in toolState, onTouchMoved passes the finger to that tool's handler, and
 * onTouchEnded puts the tool back. Each handler tests overlaps and raises a counter; when the
 * counter is full, a matching Done method dims its tool and makes the next one usable. The last of
 * these schedules PhaseComplete.
 */
#include "screens/grooming/BeardSaving.h"

#include "core/GameState.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "kit/Foam.h"
#include "kit/Helpers.h"
#include "kit/LevelEnd.h"
#include "kit/SettingPanel.h"
#include "kit/Tools.h"

using namespace engine;

namespace {

// Far outside the visible area. The hit boxes wait here until their tool first moves, and the
// cream's particles are sent here whenever the cream is put down.
constexpr Vec2 FAR_AWAY{500000, 500000};
// Passed with STAMP_OFFSET to every shaver stroke. The offset puts the wiping left of and above
// the finger: a touch at (400, 300) wipes around (390, 380).
constexpr float STAMP_SCALE = 0.7f;
constexpr Vec2 STAMP_OFFSET{-10, 80};

// Beard pieces and the shaver targets under them share these points.
constexpr std::array<Vec2, BeardSaving::HAIR_PART_COUNT> HAIR_PART_POSITIONS{{
    {488.83f, 553.93f}, {488.83f, 513},     {495.82f, 472.07f}, {447.89f, 475.06f}, {475.85f, 455.09f},
    {486.83f, 434.13f}, {257.21f, 540.95f}, {277.18f, 516.99f}, {295.15f, 503.01f}, {255.21f, 473.06f},
    {277.18f, 455.09f}, {296.14f, 403.18f}, {302.13f, 436.12f}, {327.09f, 418.15f}, {347.06f, 422.15f},
    {376.01f, 418.15f}, {413.95f, 420.15f}, {458.88f, 405.18f}, {425.93f, 381.21f}, {380.01f, 373.23f},
}};

// The order matters, unlike that of the beard pieces, which share one picture: entry h is where
// BeardBiew_Eyebrow(h + 1).png goes.
constexpr std::array<Vec2, BeardSaving::EYEBROW_HAIR_COUNT> EYEBROW_POSITIONS{{
    {339.07f, 674.73f},
    {314.11f, 688.71f},
    {291.15f, 688.71f},
    {430.92f, 675.73f},
    {451.89f, 687.71f},
    {475.85f, 686.71f},
    {492.82f, 673.73f},
}};

constexpr int FOAM_TO_FINISH = 37;  // one spot may stay uncovered; it is filled in at the end

// Compares upright bounding boxes, not pixels, so transparent corners count as contact. Opacity
// and visibility play no part either, which lets unseen foam spots, hit boxes and the covered
// stubble take part in the tests.
bool overlaps(const Node* a, const Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

// A frame loop of two images at 0.2 s each, for ever.
void runTwoFrameLoop(Sprite* sprite, const char* first, const char* second) {
    // A full cycle lasts 0.4 s. Nothing here stops a loop already running on the sprite, so every
    // call adds another action.
    sprite->runAction(RepeatForever::create(Animate::createWithFiles({first, second}, 0.2f)));
}

}  // namespace

BeardSaving::BeardSaving() : kit::Screen(kit::TOOL_LEVEL_TRAITS) {}

std::unique_ptr<Scene> BeardSaving::createScene() {
    return kit::makeScene<BeardSaving>();
}

// Keep this list in step with buildContent. The foam, the tools in the hand and the done button
// are left out because they start transparent or hidden.
std::vector<std::string> BeardSaving::firstFramePictures() {
    std::vector<std::string> pictures{"BeardView_Bg.png",     "BeardView_Bg2.png",  "character_Coman.png",
                                      "BeardBiew_Beard1.png", "BeardBiew_Part.png", "BeardView_panel.png",
                                      "Brush copy.png"};
    // The limits 7 and 4 repeat EYEBROW_HAIR_COUNT and TOOL_COUNT, so they have to change together
    // with those constants.
    for (int n = 1; n <= 7; ++n) pictures.push_back(format("BeardBiew_Eyebrow%d.png", n));
    for (int n = 1; n <= 4; ++n) pictures.push_back(format("SawingView_Tool%d.png", n));
    for (const std::string& panel : SettingPanel::firstFramePictures()) pictures.push_back(panel);
    return pictures;
}

bool BeardSaving::buildContent() {
    // Must come before toolHome is filled in below, which subtracts it. With 90, the cream's home
    // drops from y 105.67 to 15.67.
    if (isIphone5) trayOffsetY = 90;

    bg2Sprite = kit::createNamedSprite(this, "BeardView_Bg2.png", kit::CENTRE, "bg2Sprite", 1, 1);
    bgSprite = kit::createNamedSprite(this, "BeardView_Bg.png", kit::CENTRE, "bgSprite", 1, 200);
    characterSprite = kit::createNamedSprite(this, "character_Coman.png", kit::CENTRE, "characterSprite", 1, 1);
    // Under the backdrop and the character: the stubble shows only through the snapshot.
    beardSprite1 = kit::createNamedSprite(this, "BeardBiew_Beard1.png", {386, 453.1f}, "beardSprite1", 1, 0);
    doneButton = kit::createNamedSprite(this, "done.png", {698, 150}, "doneButton", 1, 100000);
    doneButton->setOpacity(0);
    panelSprite = kit::createNamedSprite(this, "BeardView_panel.png", {384, 18}, "panelSprite", 1, 200);

    for (size_t j = 0; j < hairParts.size(); ++j) {
        hairParts[j] = kit::createNamedSprite(this, "BeardBiew_Part.png", HAIR_PART_POSITIONS[j],
                                              kit::fieldName("hairParts", int(j)), 1, 10);
        hairParts[j]->setTag(0);
    }
    // The shaver's checkpoints lie under the beard pieces; z -100 keeps them out of sight.
    scratch.addTargets(this, HAIR_PART_POSITIONS, shaveTargets, "shaveTargets",
                       {.scale = 0.6f, .z = -100, .opacity = 255});

    toolHome = {{
        {125.42f, 105.67f - trayOffsetY},
        {323.1f, 107.66f - trayOffsetY},
        {495.82f, 106.67f - trayOffsetY},
        {660.55f, 106.67f - trayOffsetY},
    }};
    for (size_t k = 0; k < toolSprites.size(); ++k) {
        const int n = int(k) + 1;
        toolSprites[k] = kit::createNamedSprite(this, format("SawingView_Tool%d.png", n), toolHome[k],
                                                kit::fieldName("toolSprites", int(k)), 1, 200);
        // Every tool exists twice: the tray sprite, and this hidden twin that follows the finger.
        // Its z of 205 keeps it above the tray and its tools at 200.
        toolInHand[k] = kit::createNamedSprite(this, format("SawingView_ToolUSe%d.png", n), toolHome[k],
                                               kit::fieldName("toolInHand", int(k)), 1, 205);
        toolInHand[k]->setVisible(false);
        toolSprites[k]->setOpacity(DIMMED);
    }
    // Opacity doubles as the lock: onTouchBegan picks up only USABLE tools, so just the cream can
    // be taken at first.
    toolSprites[0]->setOpacity(USABLE);

    for (size_t h = 0; h < eyebrowHairs.size(); ++h) {
        eyebrowHairs[h] = kit::createNamedSprite(this, format("BeardBiew_Eyebrow%d.png", int(h) + 1),
                                                 EYEBROW_POSITIONS[h], kit::fieldName("eyebrowHairs", int(h)), 1, 50);
        eyebrowHairs[h]->setTag(0);
    }

    // In the cream's own space, at its nozzle.
    creamParticle = kit::addNamedParticle("ShavingCream.plist", toolInHand[0], {-30, 130}, 1, "creamParticle");
    scissorsHairFall =
        kit::addNamedParticle("ElectricShaversFallBread.plist", this, {20, 150}, 100, "scissorsHairFall");
    scissorsHairFall->setVisible(false);
    shaverHairFall = kit::addNamedParticle("ElectricShaversFallBread.plist", this, {20, 150}, 100, "shaverHairFall");
    shaverHairFall->setVisible(false);

    // The foam is in place from the start but transparent. Opacity records the foaming and the tag
    // the snipping, so one sprite serves both the cream and the scissors step.
    for (size_t i = 0; i < foamSpots.size(); ++i) {
        foamSpots[i] = kit::createNamedSprite(this, "BeardView_foam.png", BEARD_FOAM_SPOTS[i],
                                              kit::fieldName("foamSpots", int(i)), 1.5f, 50);
        foamSpots[i]->setTag(0);
        foamSpots[i]->setOpacity(0);
    }

    successParticle = kit::addStepSuccess(this);
    kit::addSmokeParticle(this);

    // Added at z 1 after the character, so the snapshot covers the face, while the beard pieces at
    // z 10 and the foam at z 50 stay in front of it.
    scratch.create(this, 1);

    // Used only for its bounding box, which stands for the blades. Testing the whole scissors
    // picture instead would cut pieces the blades are nowhere near.
    scissorsHitBox = kit::createNamedSprite(this, "next.png", FAR_AWAY, "scissorsHitBox", 0.3f, -100);
    scissorsHitBox->setRotation(-50);
    pluckerHitBox = kit::createNamedSprite(this, "next.png", FAR_AWAY, "pluckerHitBox", 0.2f, -100);
    pluckerHitBox->setRotation(-50);

    settingPanel = kit::embedOverlay<SettingPanel>(this, 1000, "settingPanel");

    // The tall-screen squeeze and setTouchRegister after 0.2 s come from the skeleton.
    scheduleOnce(
        "visit_method", [this](float) { visit_method(); }, 0.0000001f);
    return true;
}

void BeardSaving::visit_method() {
    // The stubble is drawn last, so in the texture it lies on top of the face, while the live
    // stubble stays behind the character. Wiping the texture away therefore uncovers a shaven
    // face.
    scratch.snapshot(this, {bgSprite, bg2Sprite, panelSprite, characterSprite, beardSprite1}, 0.85f);
}

void BeardSaving::sound_play() {
    toolSoundBusy = false;
}

void BeardSaving::sisor_animation() {
    runTwoFrameLoop(toolInHand[1], "SawingView_ToolUSe2.png", "SawingView_ToolUSe2_1.png");
}

void BeardSaving::plucker_Animation() {
    runTwoFrameLoop(toolInHand[3], "SawingView_ToolUSe4.png", "SawingView_ToolUSe4_1.png");
}

bool BeardSaving::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    // The done button is created with opacity 0 and is handed to the completion effects only in
    // PhaseComplete.
    kit::leaveOnDoneTap(this, doneButton, settingPanel, 0.5f);
    for (int k = 1; k <= TOOL_COUNT; ++k) {
        if (!touchesUsable(toolSprites[size_t(k - 1)])) continue;
        kit::TapSound();
        toolState = k;
        // parkCream stopped the emitter when the cream was last put down, so it has to be
        // restarted on every pick-up.
        if (k == 1) creamParticle->resetSystem();
        if (k == 2) sisor_animation();
    }
    return true;
}

void BeardSaving::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
    // Covers touches that picked up no tool, and keeps the index toolState - 1 within 0 to 3.
    if (toolState < 1 || toolState > TOOL_COUNT) return;
    kit::holdTool(toolSprites[size_t(toolState - 1)], toolInHand[size_t(toolState - 1)], touchPoint);
    switch (toolState) {
        case 1:
            creamMoved();
            break;
        case 2:
            scissorsMoved();
            break;
        case 3:
            shaverMoved(touch);
            break;
        case 4:
            pluckerMoved();
            break;
        default:
            break;
    }
}

void BeardSaving::creamMoved() {
    // Measured in the space of the cream sprite, its parent, so the spray follows the tool. It is
    // set on every move because parkCream sends it far away.
    creamParticle->setPosition(0, 145);
    kit::playToolSound(this, toolSoundBusy, "A_ShavingCream_Loop.mp3", 0.65f);
    for (Sprite* spot : foamSpots) {
        // Skipping spots that are already foamed makes foamCount count spots rather than moves; a
        // finger resting on one adds nothing.
        if (!overlaps(toolInHand[0], spot) || spot->getOpacity() > 253) continue;
        spot->setOpacity(kit::FULL_FOAM);
        ++foamCount;
        // Tested per spot: one move can cover several, and an equality test after the loop could skip 37.
        if (foamCount == FOAM_TO_FINISH) creamDone();
    }
}

void BeardSaving::scissorsMoved() {
    scissorsHitBox->setPosition(touchPoint);
    scissorsHairFall->setPosition(touchPoint.x, touchPoint.y + 50);
    // The stubble sprite is covered by the character here, but its box still marks the beard area,
    // so hair falls only while the blades are over it.
    scissorsHairFall->setVisible(overlaps(beardSprite1, scissorsHitBox));
    kit::playToolSound(this, toolSoundBusy, "A_Scissor_Loop.mp3", 0.73f);
    for (Sprite* spot : foamSpots) {
        if (!overlaps(scissorsHitBox, spot) || spot->getTag() != 0) continue;
        // The tag is set at once because the shrinking takes 0.2 s; without it, further moves in
        // that time would count the same spot again.
        spot->setTag(1);
        spot->runAction(ScaleTo::create(0.2f, 0));
        ++snippedFoam;
    }
    for (Sprite* part : hairParts) {
        if (!overlaps(scissorsHitBox, part) || part->getTag() != 0) continue;
        part->setTag(1);
        // The highest piece starts at y 553.93 and ends at -246.07, so all of them drop below y 0.
        part->runAction(MoveBy::create(1.0f, {0, -800}));
        ++cutParts;
    }
    // Both loops first: the last snip may be foam or a beard piece.
    if (snippedFoam == FOAM_SPOT_COUNT && cutParts >= HAIR_PART_COUNT) scissorsDone();
}

void BeardSaving::shaverMoved(Touch* touch) {
    shaverHairFall->setPosition(touchPoint.x, touchPoint.y + 50);
    kit::playToolSound(this, toolSoundBusy, "A_ElectricShavers_Loop.mp3", 0.73f);
    // The height limit stops the hair from falling while the shaver is held low, near the tray.
    shaverHairFall->setVisible(overlaps(toolInHand[2], characterSprite) && touchPoint.y > 300);
    scratch.stroke(*touch, this, STAMP_SCALE, STAMP_OFFSET);
    scratch.countHits(shaveHits);
    // All 20 checkpoints are needed: 19 > 19 fails, 20 > 19 passes.
    if (shaveHits > HAIR_PART_COUNT - 1) shaverDone();
}

void BeardSaving::pluckerMoved() {
    // The plucker's tips are 70 points above the finger.
    pluckerHitBox->setPosition(touchPoint.x, touchPoint.y + 70);
    for (Sprite* hair : eyebrowHairs) {
        if (!overlaps(pluckerHitBox, hair) || hair->getTag() != 0) continue;
        plucker_Animation();
        hair->setTag(1);
        hair->runAction(MoveBy::create(1.0f, {0, -800}));
        ++pluckedCount;
        // The tag lets each hair count once, so the total reaches 7 a single time and pluckerDone
        // cannot run twice.
        if (pluckedCount == EYEBROW_HAIR_COUNT) pluckerDone();
    }
}

void BeardSaving::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    if (toolState < 1 || toolState > TOOL_COUNT) return;
    // Copied first because putDown hands toolState itself to the kit, while the checks below still
    // need to know which tool was held.
    const int tool = toolState;
    // The plucker makes no sound of its own, so nothing is stopped.
    if (tool != 4) Audio::getInstance().stopAllEffects();
    putDown(tool);
    if (tool == 1) parkCream();
    if (tool == 2) scissorsHairFall->setVisible(false);
    if (tool == 3) shaverHairFall->setVisible(false);
}

// Takes the tool number 1 to 4, not an array index. Both the lifted finger and the Done methods
// come through here.
void BeardSaving::putDown(int tool) {
    kit::putToolDown(toolSprites[size_t(tool - 1)], toolInHand[size_t(tool - 1)], toolState);
}

void BeardSaving::parkCream() {
    creamParticle->setPosition(FAR_AWAY);
    creamParticle->stopSystem();
}

void BeardSaving::creamDone() {
    // The step ends at 37 of 38 spots, so this fills in the last one. The scissors later need all
    // 38 snipped, and the player should see each of them.
    for (Sprite* spot : foamSpots) spot->setOpacity(kit::FULL_FOAM);
    // Stops the looping spray before stepSuccess; in the reverse order the success sound would be
    // cut off as well.
    Audio::getInstance().stopAllEffects();
    kit::stepSuccess(successParticle, beardSprite1->getPosition());
    putDown(1);
    parkCream();
    toolSprites[0]->setOpacity(DIMMED);
    toolSprites[1]->setOpacity(USABLE);
}

void BeardSaving::scissorsDone() {
    putDown(2);
    Audio::getInstance().stopAllEffects();
    kit::stepSuccess(successParticle, beardSprite1->getPosition());
    toolSprites[1]->setOpacity(DIMMED);
    toolSprites[2]->setOpacity(USABLE);
    scissorsHairFall->setVisible(false);
}

void BeardSaving::shaverDone() {
    // The whole snapshot goes at once, corners never shaved included.
    scratch.reset(shaveHits);
    Audio::getInstance().playEffect("male_ouch_1.mp3");
    putDown(3);
    toolSprites[2]->setOpacity(DIMMED);
    toolSprites[3]->setOpacity(USABLE);
    kit::stepSuccess(successParticle, beardSprite1->getPosition());
    shaverHairFall->setVisible(false);
}

// The one-second wait before PhaseComplete matches the fall of the last plucked hair, so the hair
// is gone when the celebration starts.
void BeardSaving::pluckerDone() {
    kit::stepSuccess(successParticle, beardSprite1->getPosition());
    toolSprites[3]->setOpacity(DIMMED);
    putDown(4);
    scheduleOnce(
        "PhaseComplete", [this](float) { PhaseComplete(); }, 1.0f);
}

void BeardSaving::PhaseComplete() {
    // Above the pause panel (z 1000), and the done button (z 100000) above them all.
    kit::celebrateCompletion(this, doneButton, 10000, 10000);
    kit::unlockLevel(3);
}
