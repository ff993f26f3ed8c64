#include "app/SplashScene.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "screens/menus/Main_screen.h"

std::unique_ptr<engine::Scene> SplashScene::createScene() {
    auto scene = engine::Scene::create();
    auto layer = std::make_unique<SplashScene>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool SplashScene::init() {
    using namespace engine;
    if (!Layer::init()) return false;
    auto picture = Sprite::create("splash_bg.png");
    picture->setPosition(384, 512);
    picture->setScale(1.0f);
    picture->setName("splashBackground");
    addChild(std::move(picture), 0);
    // Squeezed about the layer's centre on every screen; the splash ignores isIphone5.
    setScaleY(0.85f);
    // The title's pictures upload during the splash's second, not in the title's first frame.
    TextureCache::getInstance().preload(Main_screen::firstFramePictures());
    // Straight to the engine: the splash hand-over takes no "adScaleRatio" scaling.
    runAction(Sequence::make(DelayTime::create(1.0f), CallFunc::create([] {
                                 Director::getInstance().replaceScene(Main_screen::createScene());
                             })));
    return true;
}
