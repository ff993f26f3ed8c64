// Level 2, the shave: shaving cream foams the long beard, scissors snip the foam and the beard
// pieces away, the electric shaver wipes the stubble off (a scratch-off) and the plucker pulls
// the stray eyebrow hairs. Each tool unlocks the next; the last one unlocks level 3.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "kit/ScratchOff.h"
#include "kit/Screen.h"
#include "screens/grooming/BeardFoamSpots.h"

class SettingPanel;

class BeardSaving : public kit::Screen {
public:
    static constexpr int HAIR_PART_COUNT = 20;
    static constexpr int TOOL_COUNT = 4;
    static constexpr int EYEBROW_HAIR_COUNT = 7;
    static constexpr int FOAM_SPOT_COUNT = BEARD_FOAM_SPOT_COUNT;

    BeardSaving();
    static std::unique_ptr<engine::Scene> createScene();
    // The pictures its first frame draws, uploaded during the wait before it.
    static std::vector<std::string> firstFramePictures();

    void visit_method();       // the snapshot of the unshaved face, on the first frame
    void sound_play();         // a tool sound's pause is over
    void sisor_animation();    // one more snipping loop on the scissors in the hand
    void plucker_Animation();  // one more pinching loop on the plucker in the hand
    void PhaseComplete();      // the bursts, the fanfare, the done button and level 3 unlocked

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // The back key belongs to the pause panel.
    void onKeyReleased(engine::KeyCode) override {}

    float trayOffsetY = 0;
    engine::Sprite* bgSprite = nullptr;
    engine::Sprite* bg2Sprite = nullptr;
    engine::Sprite* characterSprite = nullptr;
    engine::Sprite* beardSprite1 = nullptr;  // the stubble, seen only through the snapshot
    engine::Sprite* doneButton = nullptr;
    engine::Sprite* panelSprite = nullptr;
    std::array<engine::Sprite*, HAIR_PART_COUNT> hairParts{};     // tag 0 on the face, 1 cut
    std::array<engine::Sprite*, HAIR_PART_COUNT> shaveTargets{};  // tag 0 open, 1 reached
    std::array<engine::Vec2, TOOL_COUNT> toolHome{};
    std::array<engine::Sprite*, TOOL_COUNT> toolSprites{};  // DIMMED locked or used, USABLE
    std::array<engine::Sprite*, TOOL_COUNT> toolInHand{};
    std::array<engine::Sprite*, EYEBROW_HAIR_COUNT> eyebrowHairs{};  // tag 0 in place, 1 plucked
    std::array<engine::Sprite*, FOAM_SPOT_COUNT> foamSpots{};        // kit::FULL_FOAM foamed; tag 1 snipped
    int foamCount = 0;
    int snippedFoam = 0;
    int cutParts = 0;
    int shaveHits = 0;
    int pluckedCount = 0;
    engine::ParticleSystem* creamParticle = nullptr;  // a child of the cream in the hand
    engine::ParticleSystem* scissorsHairFall = nullptr;
    engine::ParticleSystem* shaverHairFall = nullptr;
    engine::Sprite* scissorsHitBox = nullptr;
    engine::Sprite* pluckerHitBox = nullptr;
    engine::ParticleSystem* successParticle = nullptr;
    int toolState = 0;  // the tool in the finger: 0 none, 1 cream, 2 scissors, 3 shaver, 4 plucker
    bool toolSoundBusy = false;
    // scratchTexture, strokePoint, strokePrevPoint, stampSprites, lastStamp and the targets of the
    // shaver step.
    kit::ScratchOff scratch;
    SettingPanel* settingPanel = nullptr;

protected:
    bool buildContent() override;

private:
    void creamMoved();
    void scissorsMoved();
    void shaverMoved(engine::Touch* touch);
    void pluckerMoved();
    // Tool 1 to 4 back on the tray (kit::putToolDown).
    void putDown(int tool);
    // The cream stops foaming and waits far off.
    void parkCream();

    void creamDone();
    void scissorsDone();
    void shaverDone();
    void pluckerDone();
};
