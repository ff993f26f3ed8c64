// The QA host as a C++ class: boots the game headless on the virtual clock and drives it the
// way a player would (touches in design points go through the whole input path), then reads
// back the running screen, the store, the bridge journal, the sound journal and the log.
#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Store.h"
#include "platform/qa/MemoryWatch.h"

#ifndef ORVANDEL_DEFAULT_RESOURCES
#define ORVANDEL_DEFAULT_RESOURCES "res"
#endif

class AppDelegate;

namespace engine {
class Renderer;
class Sight;
}  // namespace engine

namespace qa {

struct HostOptions {
    std::string dataDir = {};  // empty: a fresh temporary directory, removed at the end
    std::string resourceDir = ORVANDEL_DEFAULT_RESOURCES;
    bool renderer = true;  // offscreen SDL renderer (shots, render textures)
    // The caller draws into a window of its own (the bot watched at real speed): the video
    // driver is left as the desktop has it instead of the offscreen one.
    bool window = false;
    // Headless, the window the picture is fitted into, in pixels (touches and `windowShot` go
    // through its fit); empty: a window the size of the frame, 768 × 1024.
    engine::Size windowSize = {};
    // Samples the memory after every frame (memory()): a run's peak, for the memory campaign.
    bool watchMemory = false;
};

class TestHost {
public:
    // Resets Director, dispatcher, actions, timers, Audio (silent), journal and GameState,
    // opens the store in dataDir and installs the recording bridge; does not boot. The settings
    // (core::settings()) are the caller's, as a command line is: set them before boot(); a
    // relaunch keeps them and the destructor puts them back to their defaults.
    explicit TestHost(HostOptions options = {});
    ~TestHost();  // resets everything again and closes the store
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    void boot();  // AppDelegate: initGLContextAttrs + applicationDidFinishLaunching
    // As a new process would: close store, reset all, reopen, boot. The renderer the options
    // asked for stays, with no past frames.
    void relaunch();

    void frames(int n);            // n frames of exactly 1/60 s
    void advance(double seconds);  // llround(seconds * 60) frames

    // Design points, origin bottom left; converted to view pixels and queued, so the next
    // frame dispatches them through the director like a real touch.
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void cancel(float x, float y);
    void tap(float x, float y);                                         // down, one frame, up, one frame
    void drag(float x1, float y1, float x2, float y2, int steps = 10);  // down, frame, steps × (move, frame), up, frame
    void back();                                                        // back key released, one frame
    void queueBack();                                                   // back key released, for the next frame
    void background();
    void foreground();
    // A bridge callback by its script name ("scale_up_view", ...); false when unknown or bad.
    bool callback(const std::string& name, const std::string& arg = "");

    // Replaces the running scene with a new CLASS scene from the registry, then one frame.
    bool showScene(const std::string& className);
    void runScene(std::unique_ptr<engine::Scene> scene);  // replace the running scene, one frame
    // The two halves of showScene around its frame, for a caller that plays the frame itself.
    bool queueScene(const std::string& className);
    void afterSceneSwitch();

    engine::Layer* screen() const;  // the running scene's first child layer, or null
    template <class T>
    T* screenAs() const {
        return dynamic_cast<T*>(screen());
    }
    std::string sceneName() const;  // class name of the running screen ("Main_screen"); "" when none
    engine::Node* node(const std::string& name) const;  // named node in the running scene, or null

    engine::Store& store() const;
    const std::vector<engine::PlatformCall>& journal() const;
    // The journal from entry `mark` on, one "call arg arg" line each ("show_banner 1").
    std::vector<std::string> callsSince(size_t mark) const;
    const std::vector<engine::SoundEffectRecord>& sounds() const;
    std::vector<std::string> logLines() const;  // log lines since construction
    nlohmann::json dump() const;                // exactly the JSON of the script's `dump`
    bool shot(const std::string& pngPath);      // the current frame as a PNG
    // The window as it shows the current frame, at its size: the frame fitted whole and the
    // margins around it, as a PNG, or its pixels (premultiplied RGBA8, rows top to bottom).
    bool windowShot(const std::string& pngPath);
    std::vector<uint8_t> windowPixels();
    engine::Size windowSize() const;  // the view's, in pixels
    double time() const;              // virtual seconds since boot
    uint64_t frame() const;
    bool ended() const;  // the game ended the director (exit popup)

    // What the child sees: whether `node` shows where a finger touches it (its box centre in
    // picture points, as the bot touches it) or at a picture point, that is whether the frame
    // drawn without it differs there. Covered, hidden, transparent or off the picture: not seen.
    // The hint overlays are looked through: their hands pass over what they point at.
    // The frames are drawn beside the game's, by a renderer of the host's own when the game
    // draws none (made on first use: render textures drawn before then stay empty in it).
    bool seen(engine::Node* node);
    bool seen(const std::string& name);
    bool seenAt(engine::Node* node, engine::Vec2 picturePoint);
    // The running scene's frame drawn now without `nodes` (premultiplied RGBA8, rows top to
    // bottom, 768 × 1024); empty when there is nothing to draw with.
    std::vector<uint8_t> frameWithout(const std::vector<engine::Node*>& nodes);

    // The process's memory over the run: the driver's setup noted when the renderer was made,
    // and the peak sampled after every frame when the options ask for it.
    MemoryWatch& memory() { return memory_; }

    const std::string& dataDir() const { return dataDir_; }
    const std::string& resourceDir() const { return options_.resourceDir; }

private:
    void resetAll();
    // With `makeRenderer`, the game draws with a new renderer if the options ask for one.
    void openWorld(bool makeRenderer = true);
    // The check of what is seen, made on first use beside the renderer the game draws with now.
    engine::Sight* sight();
    // The renderer the sight draws beside: the game's, or the host's own when the game has none.
    engine::Renderer* sightBase() const;
    // Before the game's renderer draws a picture the sight uploaded to another one's backend.
    void dropSightIfStale();
    void dropSight();

    HostOptions options_;
    MemoryWatch memory_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<AppDelegate> app_;
    std::shared_ptr<std::vector<std::string>> log_;
    std::unique_ptr<engine::Renderer> ownRenderer_;  // only while the game draws with none
    std::unique_ptr<engine::Sight> sight_;
    engine::Renderer* sightBeside_ = nullptr;
};

}  // namespace qa
