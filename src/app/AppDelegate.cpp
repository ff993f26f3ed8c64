/*
 * Brings the game from process start to its first scene and pauses it in the background. Launch
 * installs the scene routes, gives the director its view and frame rate, applies the settings and
 * seeds the store, and only then runs the splash scene through checkDevice(). The background and
 * foreground callbacks stop and restart the director's animation.
 */
#include "app/AppDelegate.h"

#include "app/SplashScene.h"
#include "core/AdsBridge.h"
#include "core/GameState.h"
#include "core/PersistedKeys.h"
#include "core/Settings.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Store.h"
#include "screens/Redirect.h"

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisamplingCount = 0;
    engine::Application::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    screens::installSceneRoutes();
    auto& director = engine::Director::getInstance();
    // A view that is already installed is kept.
    if (!director.getOpenGLView()) director.setOpenGLView(std::make_unique<engine::GLView>("Orvandel"));
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60);

    // A parent's settings: the title's toggle starts where `music` puts it, and `sound` silences
    // every effect for the whole run.
    sound = core::settings().music ? 1 : 0;
    engine::Audio::getInstance().setEffectsOn(core::settings().sound);

    auto& store = engine::Store::getInstance();
    store.setBoolForKey(core::keys::IS_REQUESTED_HINT, false);  // flushed with "adScaleRatio" below
    core::keys::seedFirstRun(store);

    // Set before checkDevice() creates the first scene, which is thus built against 768 × 1024.
    director.getOpenGLView()->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::FitWhole);
    checkDevice();

    store.setFloatForKey(core::keys::AD_SCALE_RATIO, 1.0f);
    // One flush covers the hint flag, the first-run values and the ratio.
    store.flush();
    core::bridge().setScreenName("Zantoria:AppStart");
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
}

// Nothing is measured here: the flag is set and the splash scene started on every launch.
void AppDelegate::checkDevice() {
    isIphone5 = true;
    auto scene = SplashScene::createScene();
    scene->setAnchorPoint({0.5f, 1.0f});
    engine::Director::getInstance().runWithScene(std::move(scene));
}
