// Level 0, the morning routine: an alarm watch rings the character awake, then the remote
// switches the air conditioner off, the teeth are brushed in a popup and a cup of tea is drunk.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "kit/HintHelper.h"
#include "kit/Screen.h"
#include "kit/SettingPanel.h"

class SleepView : public kit::Screen {
public:
    SleepView();
    static std::unique_ptr<engine::Scene> createScene();
    // The pictures its first frame draws, uploaded during the wait before it.
    static std::vector<std::string> firstFramePictures();

    // The look of the current phase, then its hint.
    void DisPlayScreen();
    // The hint hand of the current phase.
    void DisplayIndication();
    // A dragged item let go before its target goes home.
    void ToolTouchEnd();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    SettingPanel* pausePanel = nullptr;
    HintHelper* hintOverlay = nullptr;
    int phase = 0;
    engine::Sprite* bgSprite = nullptr;  // its running actions throttle the brushing sound
    engine::Sprite* doneButton = nullptr;
    engine::Sprite* characterSprite = nullptr;
    engine::Sprite* bad1Sprite = nullptr;  // the wake-up tap target
    engine::Sprite* bad2Sprite = nullptr;
    engine::Sprite* eyeCloseSprite = nullptr;
    std::array<engine::Sprite*, 4> watchParts{};  // [1..3], the hands, are children of [0]
    engine::Sprite* shadeSprite = nullptr;
    engine::ParticleSystem* zzzEffect = nullptr;
    engine::ParticleSystem* acEffect = nullptr;
    engine::Sprite* sidePanel = nullptr;
    std::array<engine::Sprite*, 3> panelTools{};  // remote, brushing, tea cup
    std::array<engine::Vec2, 3> panelToolHomes{{{701, 827}, {710, 607}, {707, 407}}};
    std::array<engine::Sprite*, 3> zoomRemote{};  // [2] is the remote's button
    engine::Layer* brushPopup = nullptr;
    engine::Sprite* popupShade = nullptr;
    engine::Sprite* brushPopupFrame = nullptr;
    engine::Sprite* teethSprite = nullptr;
    engine::Sprite* dustSprite = nullptr;
    engine::Sprite* brushSprite = nullptr;
    engine::Vec2 brushHome{462, 80};
    engine::Sprite* pasteSprite = nullptr;
    engine::Vec2 pasteHome{572, 312};
    engine::Sprite* pasteOnBrushSprite = nullptr;
    engine::Vec2 targetPoint{383, 497};
    engine::ParticleSystem* completeParticle1 = nullptr;
    engine::ParticleSystem* completeParticle2 = nullptr;

protected:
    bool buildContent() override;

private:
    void runIntroTimeline();
    void ringAlarm();
    // The usable item under the touch is taken: the tap sound, the hint hand goes, the item is
    // PICKED. False when the touch missed it or it is not usable.
    bool pickUp(engine::Sprite* item);
    void wakeUp();
    void successBurst(engine::Vec2 at);
    // `then` runs `delay` seconds from now, as an action of this layer.
    void after(float delay, std::function<void()> then);
    void complete();
};
