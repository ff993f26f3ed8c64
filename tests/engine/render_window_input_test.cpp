// The desktop window's input: mouse and fingers become the one touch in window pixels, the
// back keys become KeyCode::Back, and a touch whose release is lost does not wedge the next.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Layer.h"
#include "engine/sdl/Window.h"

using namespace engine;

namespace {

// Each test feeds hand-made SDL events through feed() and compares what the listeners wrote into
// events and keys. No real window or mouse is involved, so the expected strings cover the whole
// path from window pixels through DesktopInput and the view's fit to the touch listeners.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        Director& d = Director::getInstance();
        d.reset();
        // The frame is 576 x 768 for a design of 768 x 1024, a scale of 0.75 with no margins, so
        // pixel 288 is design point 384.
        d.setOpenGLView(std::make_unique<GLView>("test"));
        d.getOpenGLView()->setFrameSize(576, 768);
        d.getOpenGLView()->setDesignResolutionSize(768, 1024, ResolutionPolicy::FitWhole);
        auto scene = Scene::create();
        // The raw pointer is taken before the move hands the scene to the Director; both listeners
        // are registered on it.
        Scene* raw = scene.get();
        d.runWithScene(std::move(scene));
        TouchListener l;
        l.onTouchBegan = [this](Touch* t) { return record("began", t); };
        l.onTouchMoved = [this](Touch* t) { record("moved", t); };
        l.onTouchEnded = [this](Touch* t) { record("ended", t); };
        l.onTouchCancelled = [this](Touch* t) { record("cancelled", t); };
        EventDispatcher::getInstance().addTouchListener(raw, l);
        KeyListener k;
        k.onKeyReleased = [this](KeyCode c) { keys.push_back(c); };
        EventDispatcher::getInstance().addKeyListener(raw, k);
    }
    // The Director outlives the fixture while the listeners capture this fixture, so the reset
    // comes before the fixture is destroyed.
    void TearDown() override { Director::getInstance().reset(); }

    // Coordinates are cut to whole numbers towards zero, so -434.2 is written as -434. Only
    // onTouchBegan passes the returned true on; the other lambdas drop it.
    bool record(const char* what, Touch* t) {
        events.push_back(std::string(what) + " " + std::to_string(int(t->getLocation().x)) + "," +
                         std::to_string(int(t->getLocation().y)));
        return true;
    }
    // The frame size is read anew for each event, so a resize between two events counts from the
    // next one. One main loop step follows each event, which keeps events from piling up in a
    // single frame.
    void feed(const SDL_Event& e) {
        input.handle(e, Director::getInstance().getOpenGLView()->getFrameSize());
        Director::getInstance().mainLoop(1.0f / 60);
    }
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events live in different members of the SDL_Event union, so only the
        // member matching the type may be filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from its top left corner, not pixels:
    // 0.25, 0.75 is pixel 144, 576 here, and design point 192, 256.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    static SDL_Event keyUp(SDL_Scancode s) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.scancode = s;
        return e;
    }

    DesktopInput input;
    std::vector<std::string> events;
    std::vector<KeyCode> keys;
};

TEST_F(WindowInput, MouseIsTheTouchInDesignPointsThroughTheFitAlsoAfterAResize) {
    feed(mouse(SDL_MOUSEBUTTONDOWN, 288, 384));
    feed(mouse(SDL_MOUSEMOTION, 0, 768));
    feed(mouse(SDL_MOUSEBUTTONUP, 576, 0));
    // A wide window: the picture is fitted whole, 375 pixels wide from x 312, and a press in the
    // margin beside it lies off the frame.
    Director::getInstance().getOpenGLView()->setFrameSize(1000, 500);
    // The scale is now 500 / 1024, so x 100 lies 212 pixels left of the picture and becomes -212 *
    // 1024 / 500, about -434.
    feed(mouse(SDL_MOUSEBUTTONDOWN, 312, 500));
    feed(mouse(SDL_MOUSEBUTTONUP, 687, 0));
    feed(mouse(SDL_MOUSEBUTTONDOWN, 100, 250));
    feed(mouse(SDL_MOUSEBUTTONUP, 100, 250));
    EXPECT_EQ(events, (std::vector<std::string>{"began 384,512", "moved 0,0", "ended 768,1024", "began 0,0",
                                                "ended 768,1024", "began -434,512", "ended -434,512"}));
}

TEST_F(WindowInput, ATouchWhoseReleaseIsLostIsCancelledAndTheNextPressCounts) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> lose;  // what happens between the press and the next press
    };
    const Case cases[] = {
        {"minimised while down", {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED)}},
        {"focus lost while down", {window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED)}},
        {"release never reported", {}},
    };
    // Stands in for the state of the real button. It is set once, as input is kept across the
    // cases; each one must therefore end with no touch down.
    input.leftButtonHeld = [] { return false; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        feed(mouse(SDL_MOUSEBUTTONDOWN, 0, 768));
        for (const SDL_Event& e : c.lose) feed(e);
        feed(mouse(SDL_MOUSEBUTTONDOWN, 288, 384));
        feed(mouse(SDL_MOUSEBUTTONUP, 288, 384));
        // The cancel carries the lost touch's own point, 0,0, and comes before the new press
        // begins.
        EXPECT_EQ(events, (std::vector<std::string>{"began 0,0", "cancelled 0,0", "began 384,512", "ended 384,512"}));
        EXPECT_FALSE(input.touchDown());
    }
}

TEST_F(WindowInput, AfterALostReleaseTheLoneReleaseOfTheNextTapStandsForTheTap) {
    // SDL still believes the button is down, so the next tap arrives as a release alone.
    struct Case {
        const char* what;
        bool heldOnReturn;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"released while away", false, {"began 0,0", "cancelled 0,0", "began 384,512", "ended 384,512"}},
        {"still held on return", true, {"began 0,0", "cancelled 0,0"}},  // that release is the old touch's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        // Drops any state left by the previous case. It also replaces leftButtonHeld, so the stub
        // has to be set after it.
        input = DesktopInput();
        input.leftButtonHeld = [&] { return c.heldOnReturn; };
        feed(mouse(SDL_MOUSEBUTTONDOWN, 0, 768));
        feed(window(SDL_WINDOWEVENT_MINIMIZED));
        feed(window(SDL_WINDOWEVENT_RESTORED));
        feed(mouse(SDL_MOUSEBUTTONUP, 288, 384));
        feed(mouse(SDL_MOUSEBUTTONUP, 288, 384));  // a stray second release is nothing
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(input.touchDown());
    }
}

TEST_F(WindowInput, OnlyTheFirstFingerCountsAndMouseWaitsForIt) {
    feed(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 8, 0.0f, 0.0f));  // a second finger
    feed(mouse(SDL_MOUSEBUTTONDOWN, 0, 0));       // and the mouse meanwhile
    feed(finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f));
    feed(finger(SDL_FINGERMOTION, 7, 0.25f, 0.75f));
    feed(finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
    feed(finger(SDL_FINGERUP, 7, 1.0f, 1.0f));
    // Finger 8 and the mouse leave no trace, not even once finger 7 has lifted.
    EXPECT_EQ(events, (std::vector<std::string>{"began 384,512", "moved 192,256", "ended 768,0"}));
}

TEST_F(WindowInput, EscapeBackspaceAndThePlatformBackButtonAreTheBackKeyOnRelease) {
    for (SDL_Scancode s : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_AC_BACK, SDL_SCANCODE_A})
        feed(keyUp(s));
    // A press alone must add nothing: were it taken for a release, a fourth Back would appear. The
    // A key above likewise adds none.
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    feed(down);
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Back, KeyCode::Back}));
}

}  // namespace
