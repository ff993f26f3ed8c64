// The last level: the finished look in front of a chosen backdrop. The backdrop button cycles
// five backdrops; the camera button photographs the screen, frames the photo and sends it to
// the gallery. There is no done button: the player leaves through the pause panel.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "kit/Look.h"
#include "kit/Screen.h"

class SettingPanel;

class PhotoView : public kit::Screen, public kit::DressedLook {
public:
    static constexpr const char* CAPTURE_FILE = "screenshot.png";

    PhotoView();
    static std::unique_ptr<engine::Scene> createScene();
    // The pictures its first frame draws, uploaded during the wait before it.
    static std::vector<std::string> firstFramePictures();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    // The engine's answer to the capture of the camera tap.
    void afterCaptured(bool succeed, const std::string& outputFile);

    SettingPanel* settingPanel = nullptr;
    engine::Sprite* backdropSprite = nullptr;
    engine::Sprite* galleryButton = nullptr;
    engine::Sprite* cameraButton = nullptr;
    // From the look: bodySprite, hairSprite, beardSprite, glassSprite, stickerSprite, shoesSprite,
    // dressSprite.
    engine::Layer* photoFrameLayer = nullptr;
    engine::Sprite* frameBackdrop = nullptr;
    engine::Sprite* frameSprite = nullptr;
    engine::Sprite* frameCloseButton = nullptr;
    bool photoTaken = false;

    // The photo in the frame, newest only: an older one would be fully covered by it, so it
    // is removed rather than kept for the rest of the visit.
    engine::Sprite* photoSprite = nullptr;

protected:
    bool buildContent() override;

private:
    // Buttons and pause panel back, after the capture (whether it worked or not).
    void showControls();
};
