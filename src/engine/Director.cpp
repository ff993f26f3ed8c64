// The director: scene lifetime and the fixed order of one frame.
#include "engine/Director.h"

#include <chrono>

#include "engine/ActionManager.h"
#include "engine/Files.h"
#include "engine/FrameClock.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "engine/assets/PngFile.h"
#include "engine/render/Renderer.h"

namespace engine {

Director& Director::getInstance() {
    // Never destroyed: at exit its scene would otherwise be torn down after the caches and
    // managers its nodes and textures talk to. The host resets it before leaving if it cares.
    static Director* instance = new Director();
    return *instance;
}

Director::Director() : writer_(std::make_unique<CaptureWriter>()) {}
Director::~Director() = default;

void Director::setOpenGLView(std::unique_ptr<GLView> view) {
    setShownView(view.get());
    view_ = std::move(view);
}

Size Director::getWinSize() const {
    return shownDesignSize();
}

Vec2 Director::convertToGL(Vec2 viewPoint) const {
    return shownViewToDesign(viewPoint);
}

Vec2 Director::convertToUI(Vec2 glPoint) const {
    return shownDesignToView(glPoint);
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    running_->onEnter();
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    // A second request in the same frame wins; the loser never ran.
    if (next_) Node::releaseLater(std::move(next_));
    next_ = std::move(scene);
}

void Director::queueTouchBegan(Vec2 view) {
    input_.push_back({PendingInput::Began, view, KeyCode::None});
}
void Director::queueTouchMoved(Vec2 view) {
    input_.push_back({PendingInput::Moved, view, KeyCode::None});
}
void Director::queueTouchEnded(Vec2 view) {
    input_.push_back({PendingInput::Ended, view, KeyCode::None});
}
void Director::queueTouchCancelled(Vec2 view) {
    input_.push_back({PendingInput::Cancelled, view, KeyCode::None});
}
void Director::queueKeyReleased(KeyCode key) {
    input_.push_back({PendingInput::KeyReleased, Vec2(), key});
}

void Director::mainLoop(float dt) {
    EventDispatcher& events = EventDispatcher::getInstance();
    if (!animating_) {
        for (const PendingInput& in : input_) {
            if (in.kind == PendingInput::Ended || in.kind == PendingInput::Cancelled) events.forgetTouch();
        }
        input_.clear();
        return;
    }
    FrameClock::getInstance().advance(dt);
    using Clock = std::chrono::steady_clock;
    Clock::time_point mark = Clock::now();
    // The time since the last mark, which moves on.
    auto lap = [&mark] {
        const Clock::time_point now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
        return ms;
    };

    // Input queued by handlers of this phase waits for the next frame.
    std::deque<PendingInput> input;
    input.swap(input_);
    for (const PendingInput& in : input) {
        switch (in.kind) {
            case PendingInput::Began:
                events.dispatchTouchBegan(in.view, running_.get());
                break;
            case PendingInput::Moved:
                events.dispatchTouchMoved(in.view);
                break;
            case PendingInput::Ended:
                events.dispatchTouchEnded(in.view);
                break;
            case PendingInput::Cancelled:
                events.dispatchTouchCancelled(in.view);
                break;
            case PendingInput::KeyReleased:
                events.dispatchKeyReleased(in.key, running_.get());
                break;
        }
    }

    ActionManager::getInstance().update(dt);
    Scheduler::getInstance().update(dt);
    Store::getInstance().update(dt);
    phases_.update = lap();

    const bool switched = next_ != nullptr;
    if (next_) {
        std::unique_ptr<Scene> old = std::move(running_);
        running_ = std::move(next_);
        if (old) {
            if (old->isRunning()) old->onExit();
            old->cleanupRecursive();
            Node::releaseLater(std::move(old));
        }
        running_->onEnter();
        // What the new screen did not take of the pictures preloaded for it goes below.
        TextureCache::getInstance().endPreload();
    }
    phases_.sceneSwitch = lap();

    Node::releaseDetached();
    // Pictures nothing shows any more (the old scene's, a backdrop swapped for another) would
    // otherwise stay in memory for the whole run. They go before the pictures asked for in this
    // frame are decoded and before it is drawn, so that the two are not in memory at once (the
    // frame that shows a new screen is where the memory peaks otherwise): the old scene's at
    // once, others once unused for a second (an animation's frames come back sooner than that).
    constexpr int kIdleFrames = 60;
    if (switched && renderer_) {
        renderer_->dropSettledBase();
        renderer_->startNewScreen();
    }
    const size_t evicted = TextureCache::getInstance().evictUnused(switched ? 0 : kIdleFrames);
    if ((switched || evicted > 0) && renderer_) renderer_->releaseDeletedTextures();
    TextureCache::startDecoding();
    phases_.release = lap();
    const uint64_t filledBefore = renderer_ ? renderer_->filledPixels() : 0;
    drawFrame();
    phases_.draw = lap();
    // The coming screen's pictures upload a few a frame, after this frame's own drawing, so
    // that no frame of the wait pays for more than a few of them; a big one only in a frame
    // that filled less than half a frame's worth (counted, so that every run uploads alike).
    constexpr double kPreloadUploadMs = 5.0;
    constexpr uint64_t kHalfAFrame = uint64_t(Renderer::kFrameWidth) * Renderer::kFrameHeight / 2;
    if (renderer_) {
        const bool lightFrame = renderer_->filledPixels() - filledBefore < kHalfAFrame;
        TextureCache::getInstance().uploadPreloaded(*renderer_, kPreloadUploadMs,
                                                    captureTiming_ == CaptureTiming::Repeatable, lightFrame);
    }
    phases_.preloads = lap();
    answerCaptures(captureTiming_ == CaptureTiming::Repeatable);
    runCompletions();
    phases_.after = lap();
}

double Director::getTotalTime() const {
    return FrameClock::getInstance().seconds();
}

uint64_t Director::getTotalFrames() const {
    return FrameClock::getInstance().frames();
}

Director::Owner::Owner(const Node* node) : owned(node != nullptr) {
    if (node) lifetime = node->getLifetime();
}

void Director::runAfterFrame(Node* owner, std::function<void()> fn) {
    if (fn) completions_.push_back({Owner(owner), std::move(fn)});
}

void Director::runCompletions() {
    std::vector<Completion> due;
    due.swap(completions_);
    for (Completion& c : due) {
        // Each one is checked when its turn comes: an earlier completion may have freed an owner.
        if (c.owner.gone()) continue;
        c.fn();
    }
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = std::move(renderer);
}

std::unique_ptr<Renderer> Director::takeRenderer() {
    return std::move(renderer_);
}

namespace {

void uploadPicturesOfTree(Renderer& renderer, Node& node) {
    std::shared_ptr<Texture2D> picture;
    if (auto* sprite = dynamic_cast<Sprite*>(&node))
        picture = sprite->getTexture();
    else if (auto* particles = dynamic_cast<ParticleSystem*>(&node))
        picture = particles->getTexture();
    else if (auto* label = dynamic_cast<Label*>(&node))
        picture = label->getRenderedText();  // its text drawn into a picture of its own
    if (picture && !picture->currentGpuTexture()) renderer.textureOf(*picture);
    for (Node* child : node.getChildren()) uploadPicturesOfTree(renderer, *child);
}

}  // namespace

void Director::uploadPicturesOf(Node& node) {
    if (!renderer_) return;
    uploadPicturesOfTree(*renderer_, node);
    // The driver copies them in the background (a browser's in its GPU process): done now, so
    // that the next frame does not wait for it.
    renderer_->finish();
}

void Director::uploadPicturesBeforeFirstFrame() {
    if (!renderer_) return;
    TextureCache::startDecoding();
    if (running_) uploadPicturesOfTree(*renderer_, *running_);
    if (next_) uploadPicturesOfTree(*renderer_, *next_);
    constexpr double kNoBudget = 1e9;
    while (TextureCache::getInstance().uploadPreloaded(*renderer_, kNoBudget) > 0) {
    }
    renderer_->finish();
}

void Director::drawOnceAside(Node& node) {
    if (!renderer_) return;
    uploadPicturesOf(node);
    std::unique_ptr<Renderer> aside = Renderer::createBeside(*renderer_);
    if (!aside) return;
    aside->beginFrame();
    node.visit(*aside, Affine::identity());
    aside->endFrame();
    aside.reset();
    // Drawn by now, so that nothing of it is left for the first frame.
    renderer_->finish();
}

void Director::captureScreen(const std::string& fileName, Node* owner, SaveCallback done) {
    captures_.push_back({fileName, Owner(owner), std::move(done)});
    if (renderer_) writer_->prepare(Renderer::kFrameWidth, Renderer::kFrameHeight);
}

void Director::drawFrame() {
    auto captures = std::move(captures_);
    captures_.clear();
    if (renderer_) {
        renderer_->beginFrame();
        if (running_) running_->visit(*renderer_, Affine::identity());
        renderer_->endFrame();
    }
    // Only the read-back is the frame's: the writer does the rest (see CaptureWriter).
    for (Capture& c : captures) {
        c.fullPath = Files::getInstance().getWritablePath() + c.fileName;
        if (renderer_) {
            std::vector<uint8_t> pixels = writer_->buffer(Renderer::kFrameWidth, Renderer::kFrameHeight);
            renderer_->readFramePixels(pixels);
            writer_->write(c.fullPath, std::move(pixels), Renderer::kFrameWidth, Renderer::kFrameHeight);
            c.handedOver = true;
        } else {
            log("director: cannot capture %s without a renderer", c.fullPath.c_str());
        }
        writing_.push_back(std::move(c));
    }
}

void Director::answerCaptures(bool wait) {
    while (!writing_.empty()) {
        Capture& c = writing_.front();
        bool ok = false;
        if (c.handedOver) {
            std::optional<CaptureWriter::Result> written = writer_->takeFinished(wait);
            if (!written) break;
            if (!written->error.empty()) log("%s", written->error.c_str());
            ok = written->ok;
            // Whoever asked for the capture usually shows it at once: it is there already.
            if (ok) TextureCache::getInstance().addWrittenPicture(written->fullPath, std::move(written->picture));
        }
        if (c.done)
            completions_.push_back(
                {std::move(c.owner), [done = std::move(c.done), ok, path = std::move(c.fullPath)] { done(ok, path); }});
        writing_.pop_front();
    }
}

void Director::reset() {
    std::unique_ptr<Scene> running = std::move(running_);
    std::unique_ptr<Scene> next = std::move(next_);
    if (running && running->isRunning()) running->onExit();
    running.reset();
    next.reset();
    Node::releaseDetached();
    setShownView(nullptr);
    view_.reset();
    input_.clear();
    captures_.clear();
    // A file still being written belongs to a data folder the host may be about to remove.
    while (writer_->takeFinished(true)) {
    }
    writing_.clear();
    captureTiming_ = CaptureTiming::Repeatable;
    completions_.clear();
    ActionManager::getInstance().clear();
    Scheduler::getInstance().clear();
    EventDispatcher::getInstance().reset();
    displayStats_ = false;
    animating_ = true;
    ended_ = false;
    interval_ = 1.0 / 60.0;
    FrameClock::getInstance().reset();
}

}  // namespace engine
