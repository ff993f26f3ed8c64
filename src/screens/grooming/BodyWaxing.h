// Level 3, body waxing: foam, shower, wax cream, eight wax strips placed and ripped, razor and
// powder, with eight tools on a two-page tray. The cream and the razor rub a snapshot away.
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

class HintHelper;
class SettingPanel;

class BodyWaxing : public kit::Screen, public kit::Shower {
public:
    static constexpr int TOOL_COUNT = 8;
    static constexpr int IN_HAND_COUNT = 6;
    static constexpr int STRIP_COUNT = 8;
    static constexpr int BLOB_COUNT = 61;
    static constexpr int TARGET_COUNT = 30;

    BodyWaxing();
    ~BodyWaxing() override;
    static std::unique_ptr<engine::Scene> createScene();
    // The pictures its first frame draws, uploaded during the wait before it.
    static std::vector<std::string> firstFramePictures();

    // The snapshots of the cream step and of the razor step, each taken when its tool is first picked.
    void visit_method();
    void visit_method2();
    void PhaseComplete();
    void sound_play();
    // The two-frame rip of strip `index` (0-based; its files count from 1).
    void putty_animation(int index);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    SettingPanel* pausePanel = nullptr;
    engine::Sprite* bgSprite = nullptr;  // its running actions are the busy lock of paging and ripping
    engine::Sprite* bg2Sprite = nullptr;
    engine::Sprite* doneButton = nullptr;
    engine::Sprite* panelSprite = nullptr;
    engine::Sprite* body1Sprite = nullptr;
    engine::Sprite* body2Sprite = nullptr;
    std::array<engine::Sprite*, STRIP_COUNT> bodyShapes{};
    std::array<engine::Sprite*, TOOL_COUNT> toolSprites{};
    std::array<engine::Sprite*, IN_HAND_COUNT> toolInHand{};
    std::array<engine::Sprite*, STRIP_COUNT> waxStrips{};  // tag 0 on the body, 1 once ripped
    std::array<engine::Sprite*, STRIP_COUNT> waxMasks{};
    std::array<engine::Vec2, TOOL_COUNT> toolHome{};
    std::array<engine::Vec2, BLOB_COUNT> soapSpotPositions{};
    std::array<engine::Sprite*, BLOB_COUNT> soapSpots{};
    std::array<int, BLOB_COUNT> foamLevel{};
    // From the shower: rinseLevel, rinseHits, showerHitBox, showerParticle.
    // scratch.scratchTexture, scratch.strokePoint, strokePrevPoint, stampSprites, lastStamp and
    // the paint targets
    kit::ScratchOff scratch;
    engine::RenderTexture* scratchTexture = nullptr;
    std::array<engine::Vec2, TARGET_COUNT> paintTargetPositions{};
    std::array<engine::Sprite*, TARGET_COUNT> paintTargets{};
    int creamHits = 0;
    int razorHits = 0;
    bool creamBaked = false;
    bool razorBaked = false;
    int stripsPlaced = 0;
    int stripsRipped = 0;
    int powderHits = 0;
    engine::ParticleSystem* smokeParticle = nullptr;
    engine::ParticleSystem* successParticle = nullptr;
    engine::ParticleSystem* powderParticle = nullptr;
    engine::ParticleSystem* completeParticle1 = nullptr;
    engine::ParticleSystem* completeParticle2 = nullptr;
    kit::LoopSound loopEffectId;  // the shower's or the powder's loop; stops when the screen goes
    bool rubSoundBusy = false;
    int page = 0;
    int toolState = 0;
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* prevButton = nullptr;

    // The powder counts only over the middle of the body.
    static constexpr engine::Rect POWDER_AREA{247, 477, 300, 300};

protected:
    bool buildContent() override;

private:
    bool busy() const;
    // The tray sprite that leaves the tray while the tool of `step` is in the hand.
    engine::Sprite* traySpriteOf(int step) const;
    void pageTo(int newPage);
    void foamMoved();
    void showerMoved();
    void scratchMoved(const engine::Touch& touch, int step);
    void stripMoved();
    void powderMoved();
    void stopPowder();
    void ripStrip(int index);
    // The stroke steps share one snapshot of the picture as it stands (backdrops, tray, bodies,
    // the skin under the strips); only their z-order moves after it differ.
    void takeSnapshot();

    HintHelper* hintOverlay = nullptr;  // what `hint` points at while this screen lives
};
