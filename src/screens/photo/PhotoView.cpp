#include "screens/photo/PhotoView.h"

#include "core/AdsBridge.h"
#include "core/GameState.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "kit/Helpers.h"
#include "kit/SettingPanel.h"

using namespace engine;

namespace {

// The photo leaves out the bottom strip of the screenshot.
constexpr float PHOTO_HEIGHT_SHARE = 0.91f;

}  // namespace

PhotoView::PhotoView()
    : kit::Screen(kit::ScreenTraits{.touchRegisterDelay = 0,
                                    .tallYOffset = 70,
                                    .tallYScale = 0.8f,
                                    .keyListener = false,
                                    .enableDispatchOnRegister = true}) {}

std::unique_ptr<Scene> PhotoView::createScene() {
    return kit::makeScene<PhotoView>();
}

std::vector<std::string> PhotoView::firstFramePictures() {
    std::vector<std::string> pictures = kit::dressedPictures(isGogglesApplied, isStickerApplied);
    pictures.insert(pictures.end(), {format("PhotoView_%d.png", BgNo), "PV_GalleryBTN.png", "PV_CameraBTN.png"});
    for (const std::string& panel : SettingPanel::firstFramePictures()) pictures.push_back(panel);
    return pictures;
}

bool PhotoView::buildContent() {
    settingPanel = kit::embedOverlay<SettingPanel>(this, 200, "settingPanel");
    if (!settingPanel) return false;

    backdropSprite = kit::createNamedSprite(this, format("PhotoView_%d.png", BgNo), kit::CENTRE, "backdropSprite");

    galleryButton = kit::createNamedSprite(this, "PV_GalleryBTN.png", {708, 60}, "galleryButton", 1, 90);
    cameraButton = kit::createNamedSprite(this, "PV_CameraBTN.png", {708, 200}, "cameraButton", 1, 90);

    // The look picked on the styling screens, over the backdrop.
    addDressedLayers(this);
    glassSprite->setVisible(isGogglesApplied);
    stickerSprite->setVisible(isStickerApplied);

    photoFrameLayer = kit::addNamedLayer(this, "photoFrameLayer", 100);
    photoFrameLayer->setScale(0);
    frameBackdrop = kit::createNamedSprite(photoFrameLayer, "Common_Transperent.png", kit::CENTRE, "frameBackdrop");
    frameBackdrop->setVisible(false);
    frameSprite = kit::createNamedSprite(photoFrameLayer, "Frame.png", kit::CENTRE, "frameSprite");
    frameSprite->setVisible(false);
    frameCloseButton =
        kit::createNamedSprite(photoFrameLayer, "FrameClose.png", {668, 962.58f}, "frameCloseButton", 1, 2000);

    photoTaken = false;
    return true;
}

bool PhotoView::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);

    // The close button lives in the frame layer: test it there, and only once the frame has
    // grown to full size (while it is at scale 0 its space cannot be entered at all).
    if (photoFrameLayer->getScaleX() == 1 && photoFrameLayer->getScaleY() == 1) {
        const Vec2 inFrame = photoFrameLayer->convertToNodeSpace(convertToWorldSpace(touchPoint));
        if (frameCloseButton->getBoundingBox().containsPoint(inFrame)) {
            kit::TapSound();
            photoFrameLayer->setScale(0);
            photoTaken = false;
        }
    }

    if (photoTaken) return true;

    if (touches(cameraButton) && cameraButton->getNumberOfRunningActions() == 0) {
        cameraButton->runAction(DelayTime::create(1.0f));
        Audio::getInstance().playEffect("camera.mp3", false, 1.0f, 0.0f, 1.0f);
        photoTaken = true;
        kit::TapSound();
        // The photo shows only the backdrop and the character.
        galleryButton->setVisible(false);
        cameraButton->setVisible(false);
        settingPanel->setVisible(false);
        // The capture is always written to the same file: a cached copy would show the last photo.
        TextureCache::getInstance().removeAllTextures();
        Director::getInstance().captureScreen(CAPTURE_FILE, this, [this](bool succeed, const std::string& outputFile) {
            afterCaptured(succeed, outputFile);
        });
    }

    if (touches(galleryButton)) {
        kit::TapSound();
        BgNo = BgNo % 5 + 1;
        backdropSprite->setTexture(format("PhotoView_%d.png", BgNo));
        kit::addNamedParticle("success.plist", this, kit::CENTRE, 100, "backdropParticle");
    }

    return true;
}

void PhotoView::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
}

void PhotoView::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
}

void PhotoView::afterCaptured(bool succeed, const std::string& outputFile) {
    // A capture that failed, or that reads back empty, gives no photo and no gallery request;
    // the screen goes back to posing instead of waiting for a photo that never comes.
    std::shared_ptr<Texture2D> texture;
    if (succeed) texture = Sprite::create(outputFile)->getTexture();
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        log("photo: no picture from the capture \"%s\"", outputFile.c_str());
        showControls();
        photoTaken = false;
        return;
    }

    const Size captured = texture->getContentSize();
    auto photo = Sprite::createWithTexture(texture, Rect(0, 0, captured.width, PHOTO_HEIGHT_SHARE * captured.height));
    photo->setName("photoSprite");
    log("outputFile %s", outputFile.c_str());

    const Size frame = frameSprite->getContentSize();
    const Size shot = photo->getContentSize();
    if (isIphone5) {
        photo->setScaleX(frame.width / shot.width - 0.11f);
        photo->setScaleY(frame.height / shot.height - 0.09f);
    } else {
        photo->setScaleX(frame.width / shot.width - 0.08f);
        photo->setScaleY(frame.height / shot.height - 0.11f);
    }
    photo->setPosition(frameSprite->getPosition() + Vec2(15, 25));
    if (photoSprite) photoFrameLayer->removeChild(photoSprite);
    photoSprite = photoFrameLayer->addChild(std::move(photo), 544);

    core::bridge().saveToGallery(Files::getInstance().getWritablePath() + CAPTURE_FILE);

    showControls();
    frameSprite->setVisible(true);
    frameBackdrop->setVisible(true);
    photoFrameLayer->runAction(EaseBackIn::create(ScaleTo::create(0.3f, 1.0f)));
}

void PhotoView::showControls() {
    galleryButton->setVisible(true);
    cameraButton->setVisible(true);
    settingPanel->setVisible(true);
}
