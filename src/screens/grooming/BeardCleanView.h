// Beard cleaning, level 1: after a short intro card the child taps four leaves out of the beard,
// scrubs the dirt off with the brush, lathers the beard with soap and rinses the foam away with
// the shower; then the level celebrates, unlocks beard shaving and offers the done button.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "kit/Foam.h"
#include "kit/LoopSound.h"
#include "kit/ScratchOff.h"
#include "kit/Screen.h"
#include "screens/grooming/BeardFoamSpots.h"

class HintHelper;
class SettingPanel;

class BeardCleanView : public kit::Screen, public kit::Shower {
public:
    static constexpr int DIRT_COUNT = 3;
    static constexpr int LEAF_COUNT = 4;
    static constexpr int TOOL_COUNT = 3;
    static constexpr int SOAP_SPOT_COUNT = BEARD_FOAM_SPOT_COUNT;
    static constexpr int BRUSH_TARGET_COUNT = 10;
    static constexpr int RINSE_HITS_NEEDED = 230;

    BeardCleanView();
    static std::unique_ptr<engine::Scene> createScene();
    // The pictures its first frame draws, uploaded during the wait before it.
    static std::vector<std::string> firstFramePictures();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // The back key belongs to the embedded pause panel.
    void onKeyReleased(engine::KeyCode) override {}

    void visit_method();
    void sound_play();
    void PhaseComplete();

    float trayOffsetY = 0;
    engine::Sprite* bgSprite = nullptr;
    engine::Sprite* bg2Sprite = nullptr;
    engine::Sprite* doneButton = nullptr;
    engine::Sprite* storySprite = nullptr;
    engine::Sprite* characterSprite = nullptr;
    engine::Sprite* beardSprite1 = nullptr;
    engine::Sprite* beardSprite2 = nullptr;
    engine::Sprite* panelSprite = nullptr;
    std::array<engine::Sprite*, DIRT_COUNT> dirtSprites{};
    std::array<engine::Sprite*, LEAF_COUNT> leafSprites{};
    std::array<engine::Sprite*, TOOL_COUNT> toolSprites{};
    std::array<engine::Sprite*, TOOL_COUNT> toolShadows{};
    std::array<engine::Vec2, TOOL_COUNT> toolHome{};
    std::array<engine::Sprite*, SOAP_SPOT_COUNT> soapSpots{};
    std::array<int, SOAP_SPOT_COUNT> foamLevel{};
    std::array<engine::Sprite*, BRUSH_TARGET_COUNT> brushTargets{};
    int brushHits = 0;
    // From the shower: rinseLevel, rinseHits, showerHitBox, showerParticle.
    int toolState = 0;
    bool rubSoundBusy = false;
    unsigned showerSoundId = 0;
    engine::ParticleSystem* successParticle = nullptr;
    engine::ParticleSystem* smokeParticle = nullptr;
    SettingPanel* settingPanel = nullptr;
    HintHelper* hintHelper = nullptr;

    // The brush's scratch-off: scratchTexture, strokePoint, strokePrevPoint, stampSprites, lastStamp
    // and the brush targets.
    kit::ScratchOff scratch;
    engine::RenderTexture* scratchTexture = nullptr;

protected:
    bool buildContent() override;

private:
    // Tool k (0-based) goes back to its tray over 0.2 s; picking it again stops the move.
    void returnTool(int k);
    void pickTool(int k);
    void endBrushStep();
    void endSoapStep();
    void endRinseStep();

    // Owns the shower's loop: a new start stops the kept one, and leaving the screen stops it.
    kit::LoopSound showerSound;
};
