#include "platform/qa/TestHost.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/AppDelegate.h"
#include "app/BridgeCallbacks.h"
#include "core/AdsBridge.h"
#include "core/GameState.h"
#include "core/Settings.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Sight.h"
#include "engine/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlBackend.h"
#include "kit/HintHelper.h"
#include "platform/qa/Dump.h"
#include "platform/qa/SceneRegistry.h"
#include "platform/qa/Seen.h"

namespace qa {

namespace {

constexpr float FRAME = 1.0f / 60.0f;

std::string makeTemporaryDirectory() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "orvandel-qa-XXXXXX").string();
    if (ec) pattern = "/tmp/orvandel-qa-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        engine::log("qa: cannot create a temporary data directory from \"%s\"", pattern.c_str());
        return {};
    }
    return pattern;
}

// The hint overlays under `node`: their hands and arrows pass over what they point at.
void collectHints(engine::Node* node, std::vector<engine::Node*>& hints) {
    if (dynamic_cast<HintHelper*>(node)) {
        hints.push_back(node);
        return;
    }
    for (engine::Node* child : node->getChildren()) collectHints(child, hints);
}

// The design point as a window pixel, for the director's input queue.
engine::Vec2 toView(float x, float y) {
    if (const engine::GLView* view = engine::Director::getInstance().getOpenGLView())
        return view->designToView(engine::Vec2(x, y));
    // Before start-up there is no view: the frame is the 768 × 1024 design area itself.
    return engine::Vec2(x, 1024.0f - y);
}

}  // namespace

TestHost::TestHost(HostOptions options)
    : options_(std::move(options)), log_(std::make_shared<std::vector<std::string>>()) {
    // Headless unless asked for a window, whatever the caller's environment says. A browser
    // has only its page's canvas to draw with.
#ifndef __EMSCRIPTEN__
    if (!options_.window) setenv("SDL_VIDEODRIVER", "offscreen", 1);
#endif
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dataDir_ = options_.dataDir;
    if (dataDir_.empty()) {
        dataDir_ = makeTemporaryDirectory();
        ownsDataDir_ = !dataDir_.empty();
        if (dataDir_.empty()) dataDir_ = ".";
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    engine::setLogSink([lines = log_](const std::string& line) { lines->push_back(line); });
    resetAll();
    openWorld();
}

TestHost::~TestHost() {
    resetAll();
    core::settings() = {};
    engine::Store::getInstance().close();
    engine::Audio::getInstance().shutdown();
    engine::Director::getInstance().setRenderer(nullptr);
    engine::setLogSink(nullptr);
    app_.reset();
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void TestHost::resetAll() {
    // The sight's pictures live in the game renderer's backend: it goes first.
    dropSight();
    auto& director = engine::Director::getInstance();
    director.reset();
    engine::EventDispatcher::getInstance().reset();
    engine::Audio::getInstance().reset();
    engine::PlatformJournal::getInstance().clear();
    // Cached textures belong to the renderer about to go; drop them first.
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::TextureCache::getInstance().removeAllTextures();
    core::resetGameState();
}

void TestHost::openWorld(bool makeRenderer) {
    auto& files = engine::Files::getInstance();
    files.setResourceDirectory(options_.resourceDir);
    files.setWritablePath(dataDir_);
    engine::Store::getInstance().open(dataDir_);
    engine::Audio::getInstance().init(true);
    engine::Platform::setInteractive(false);
    core::setBridge(std::make_unique<core::RecordingBridge>());
    auto& director = engine::Director::getInstance();
    if (!makeRenderer) return;
    director.setRenderer(nullptr);
    if (!options_.renderer) return;
    // What starting the driver adds (its threads, its compiler, its context) is not the game's;
    // the renderer's own targets made on it are.
    const double anonymousBefore = anonymousMiB();
    std::shared_ptr<engine::SdlBackend> backend = engine::SdlBackend::createHeadless();
    memory_.noteDriverSetup(anonymousBefore, anonymousMiB());
    director.setRenderer(engine::Renderer::createOver(std::move(backend)));
}

void TestHost::boot() {
    if (options_.windowSize.width > 0 && options_.windowSize.height > 0) {
        // The view is the host's to make: the game makes one only where there is none.
        auto view = std::make_unique<engine::GLView>("Orvandel");
        view->setFrameSize(options_.windowSize.width, options_.windowSize.height);
        engine::Director::getInstance().setOpenGLView(std::move(view));
    }
    app_ = std::make_unique<AppDelegate>();
    app_->initGLContextAttrs();
    app_->applicationDidFinishLaunching();
}

void TestHost::relaunch() {
    engine::Store::getInstance().close();
    engine::Audio::getInstance().shutdown();
    // The renderer stays, as if it were a new process's: a GL context made again in the same
    // process keeps a few MiB of the driver's each time, and random play leaves through the
    // exit popup again and again.
    auto& director = engine::Director::getInstance();
    std::unique_ptr<engine::Renderer> renderer = options_.renderer ? director.takeRenderer() : nullptr;
    resetAll();
    app_.reset();
    openWorld(renderer == nullptr);
    if (renderer) {
        renderer->dropSettledBase();
        renderer->forgetPastFrames();
        director.setRenderer(std::move(renderer));
    }
    boot();
}

void TestHost::frames(int n) {
    dropSightIfStale();
    auto& director = engine::Director::getInstance();
    // Once the game has ended the director, the process would be gone: no further frames.
    for (int i = 0; i < n && !director.hasEnded(); ++i) {
        director.mainLoop(FRAME);
        if (options_.watchMemory && memory_.sample())
            memory_.notePeakAt(sceneName() + " at " + std::to_string(int(time())) + " s",
                               engine::TextureCache::getInstance().contents());
    }
}

void TestHost::advance(double seconds) {
    frames(int(std::llround(seconds * 60.0)));
}

void TestHost::down(float x, float y) {
    engine::Director::getInstance().queueTouchBegan(toView(x, y));
}
void TestHost::move(float x, float y) {
    engine::Director::getInstance().queueTouchMoved(toView(x, y));
}
void TestHost::up(float x, float y) {
    engine::Director::getInstance().queueTouchEnded(toView(x, y));
}
void TestHost::cancel(float x, float y) {
    engine::Director::getInstance().queueTouchCancelled(toView(x, y));
}

void TestHost::tap(float x, float y) {
    down(x, y);
    frames(1);
    up(x, y);
    frames(1);
}

void TestHost::drag(float x1, float y1, float x2, float y2, int steps) {
    if (steps < 1) steps = 1;
    down(x1, y1);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        move(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        frames(1);
    }
    up(x2, y2);
    frames(1);
}

void TestHost::back() {
    queueBack();
    frames(1);
}

void TestHost::queueBack() {
    engine::Director::getInstance().queueKeyReleased(engine::KeyCode::Back);
}

void TestHost::background() {
    if (app_) app_->applicationDidEnterBackground();
}

void TestHost::foreground() {
    if (app_) app_->applicationWillEnterForeground();
}

bool TestHost::callback(const std::string& name, const std::string& arg) {
    return app::invokeCallback(name, arg);
}

bool TestHost::showScene(const std::string& className) {
    if (!queueScene(className)) return false;
    frames(1);
    afterSceneSwitch();
    return true;
}

bool TestHost::queueScene(const std::string& className) {
    SceneFactory factory = findScene(className);
    if (!factory) return false;
    auto& director = engine::Director::getInstance();
    std::unique_ptr<engine::Scene> scene = factory();
    // The game's own ways to a screen have its pictures there when it comes (each route
    // preloads them during its wait, the splash the title's): a jump uploads them now, so that
    // the screen's first frame costs what it costs in play.
    if (scene) director.uploadPicturesOf(*scene);
    if (director.getRunningScene())
        director.replaceScene(std::move(scene));
    else
        director.runWithScene(std::move(scene));
    return true;
}

void TestHost::afterSceneSwitch() {
    // A screen's input hold (SleepView after a release) is ended by that screen's own timer,
    // which went with the old scene: left off, the switch would keep the new screen deaf.
    // Players cannot change screens while input is held, so the game's own swaps stay as they are.
    engine::EventDispatcher::getInstance().setEnabled(true);
}

void TestHost::runScene(std::unique_ptr<engine::Scene> scene) {
    auto& director = engine::Director::getInstance();
    if (director.getRunningScene())
        director.replaceScene(std::move(scene));
    else
        director.runWithScene(std::move(scene));
    frames(1);
    afterSceneSwitch();
}

engine::Layer* TestHost::screen() const {
    return screenOf(engine::Director::getInstance().getRunningScene());
}

std::string TestHost::sceneName() const {
    return screenClassName(engine::Director::getInstance().getRunningScene());
}

engine::Node* TestHost::node(const std::string& name) const {
    return findNamedNode(engine::Director::getInstance().getRunningScene(), name);
}

engine::Store& TestHost::store() const {
    return engine::Store::getInstance();
}

const std::vector<engine::PlatformCall>& TestHost::journal() const {
    return engine::PlatformJournal::getInstance().calls();
}

std::vector<std::string> TestHost::callsSince(size_t mark) const {
    std::vector<std::string> lines;
    const auto& calls = journal();
    for (size_t i = mark; i < calls.size(); ++i) {
        std::string line = calls[i].call;
        for (const auto& arg : calls[i].args) line += " " + arg;
        lines.push_back(std::move(line));
    }
    return lines;
}

const std::vector<engine::SoundEffectRecord>& TestHost::sounds() const {
    return engine::Audio::getInstance().getEffectJournal();
}

std::vector<std::string> TestHost::logLines() const {
    return *log_;
}

nlohmann::json TestHost::dump() const {
    return dumpState();
}

bool TestHost::shot(const std::string& pngPath) {
    engine::Renderer* renderer = engine::Director::getInstance().getRenderer();
    if (!renderer) {
        engine::log("qa: no renderer for the shot \"%s\"", pngPath.c_str());
        return false;
    }
    const std::filesystem::path parent = std::filesystem::path(pngPath).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return renderer->saveFramePNG(pngPath);
}

engine::Size TestHost::windowSize() const {
    const engine::GLView* view = engine::Director::getInstance().getOpenGLView();
    return view ? view->getFrameSize() : engine::Size(engine::Renderer::kFrameWidth, engine::Renderer::kFrameHeight);
}

std::vector<uint8_t> TestHost::windowPixels() {
    engine::Renderer* renderer = engine::Director::getInstance().getRenderer();
    if (!renderer) return {};
    const engine::Size size = windowSize();
    return renderer->readWindowPixels(int(size.width), int(size.height));
}

bool TestHost::windowShot(const std::string& pngPath) {
    engine::Renderer* renderer = engine::Director::getInstance().getRenderer();
    if (!renderer) {
        engine::log("qa: no renderer for the window shot \"%s\"", pngPath.c_str());
        return false;
    }
    const engine::Size size = windowSize();
    const std::filesystem::path parent = std::filesystem::path(pngPath).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return renderer->saveWindowPNG(pngPath, int(size.width), int(size.height));
}

bool TestHost::seen(engine::Node* node) {
    if (!node) return false;
    const engine::Rect box = pictureBox(node);
    return seenAt(node, engine::Vec2(box.getMidX(), box.getMidY()));
}

bool TestHost::seen(const std::string& name) {
    return seen(node(name));
}

bool TestHost::seenAt(engine::Node* node, engine::Vec2 picturePoint) {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!node || !scene) return false;
    engine::Sight* s = sight();
    if (!s) return false;
    std::vector<engine::Node*> hints;
    collectHints(scene, hints);
    return s->seenAt(*scene, *node, picturePoint, hints);
}

std::vector<uint8_t> TestHost::frameWithout(const std::vector<engine::Node*>& nodes) {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    engine::Sight* s = scene ? sight() : nullptr;
    if (!s) return {};
    return s->frameWithout(*scene, nodes);
}

engine::Sight* TestHost::sight() {
    dropSightIfStale();
    if (sight_) return sight_.get();
    if (!engine::Director::getInstance().getRenderer()) ownRenderer_ = engine::Renderer::createHeadless();
    engine::Renderer* base = sightBase();
    if (base) sight_ = engine::Sight::createBeside(*base);
    if (!sight_) {
        engine::log("qa: nothing to draw with, so nothing is seen");
        ownRenderer_.reset();
        return nullptr;
    }
    sightBeside_ = base;
    return sight_.get();
}

engine::Renderer* TestHost::sightBase() const {
    engine::Renderer* game = engine::Director::getInstance().getRenderer();
    return game ? game : ownRenderer_.get();
}

void TestHost::dropSightIfStale() {
    // The game's renderer came or went (a run that starts drawing midway).
    if (sight_ && sightBeside_ != sightBase()) dropSight();
    if (!sight_ && ownRenderer_ && engine::Director::getInstance().getRenderer()) ownRenderer_.reset();
}

void TestHost::dropSight() {
    // Each renderer lets go of the pictures it uploaded, so the next one uploads them again.
    sight_.reset();
    ownRenderer_.reset();
    sightBeside_ = nullptr;
}

double TestHost::time() const {
    return engine::Director::getInstance().getTotalTime();
}

uint64_t TestHost::frame() const {
    return engine::Director::getInstance().getTotalFrames();
}

bool TestHost::ended() const {
    return engine::Director::getInstance().hasEnded();
}

}  // namespace qa
