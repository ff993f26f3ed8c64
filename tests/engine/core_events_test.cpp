// Touch and key dispatch: order, claims, one finger, the switch, detaching mid-touch.
#include <gtest/gtest.h>

#include <utility>

#include "core_fixture.h"
#include "engine/Action.h"
#include "engine/Events.h"

using namespace engine;

namespace {

// Checks which listeners hear a touch or key, in what order and at what coordinates. Input is
// queued on the director and delivered during the next frame, so a test queues events, steps a
// frame and compares a log that the listeners fill. A listener is asked with the began event and
// claims the touch by returning true; the moved and ended events then go to claimants alone. Later
// tests set a scaled window, change the node tree from inside a handler and hand all input to a
// modal node.
class CoreEvents : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
    }
    // A listener on `owner` that logs "<name>:<event>" and claims when `claims`.
    void listen(Node* owner, const std::string& name, bool claims) {
        // The callbacks copy `name` and `claims`, because they run after listen() has returned;
        // `log` is reached through `this`. The began entry is written before the answer, so a
        // listener that declines still shows that it was asked.
        EventDispatcher::getInstance().addTouchListener(
            owner, TouchListener{[=, this](Touch*) {
                                     log.push_back(name + ":began");
                                     return claims;
                                 },
                                 [=, this](Touch*) { log.push_back(name + ":moved"); },
                                 [=, this](Touch*) { log.push_back(name + ":ended"); },
                                 [=, this](Touch*) { log.push_back(name + ":cancelled"); }});
    }
    // Plays a whole touch within one frame, in window pixels. The move goes to the spot where the
    // touch began and is still delivered as a moved event, so a claimant logs three entries.
    void touch(Vec2 view) {
        Director& d = Director::getInstance();
        d.queueTouchBegan(view);
        d.queueTouchMoved(view);
        d.queueTouchEnded(view);
        frames(1);
    }
    Scene* scene = nullptr;
    std::vector<std::string> log;
};

TEST_F(CoreEvents, TopMostAskedFirstNobodySwallowsClaimantsGetTheRest) {
    Node* back = scene->addChild(Node::create(), 0);
    Node* front = scene->addChild(Node::create(), 5);
    Node* behindParent = front->addChild(Node::create(), -1);  // drawn before `front` itself
    Node* onTop = front->addChild(Node::create(), 1);
    listen(back, "back", true);
    listen(front, "front", false);
    listen(front, "front2", true);  // same owner: order of registration
    listen(behindParent, "behind", false);
    listen(onTop, "top", true);
    listen(scene, "scene", false);
    touch({100, 100});
    // The asking order is the drawing order turned round: a child with positive z before its
    // parent, the parent before its child at -1, then the lower sibling, and the scene last. All
    // six are asked, because nobody swallows; only the three that returned true get the rest.
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "front:began", "front2:began", "behind:began", "back:began",
                                             "scene:began", "top:moved", "front2:moved", "back:moved", "top:ended",
                                             "front2:ended", "back:ended"}));
}

// A listener that swallows a touch keeps it from the listeners below, for that touch only;
// those above it were asked and keep their claims.
TEST_F(CoreEvents, ASwallowedTouchStopsAtTheSwallowerForThatTouchOnly) {
    Node* back = scene->addChild(Node::create(), 0);
    Node* middle = scene->addChild(Node::create(), 1);
    Node* top = scene->addChild(Node::create(), 2);
    listen(back, "back", true);
    listen(top, "top", true);
    // The began handler clears this flag during the first touch, so the same listener swallows
    // once and then behaves like any other claimant.
    bool swallowNext = true;
    EventDispatcher::getInstance().addTouchListener(
        middle, TouchListener{[&](Touch* t) {
                                  log.push_back("middle:began");
                                  if (swallowNext) t->swallow();
                                  swallowNext = false;
                                  return true;
                              },
                              [&](Touch*) { log.push_back("middle:moved"); },
                              [&](Touch*) { log.push_back("middle:ended"); }, nullptr});
    touch({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "middle:began", "top:moved", "middle:moved", "top:ended",
                                             "middle:ended"}));
    log.clear();
    touch({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "middle:began", "back:began", "top:moved", "middle:moved",
                                             "back:moved", "top:ended", "middle:ended", "back:ended"}));
}

TEST_F(CoreEvents, OneTouchAtATimeAndTheLocationIsInDesignSpace) {
    std::vector<Vec2> seen;
    EventDispatcher::getInstance().addTouchListener(
        scene, TouchListener{[&](Touch* t) {
                                 seen.push_back(t->getLocation());
                                 return true;
                             },
                             [&](Touch* t) { seen.push_back(t->getLocation()); },
                             [&](Touch* t) { seen.push_back(t->getLocation()); }, nullptr});
    Director& d = Director::getInstance();
    d.queueTouchBegan({10, 24});    // window pixels, origin top left (no view: 1:1)
    d.queueTouchBegan({500, 500});  // a second finger: ignored
    d.queueTouchMoved({20, 124});
    d.queueTouchEnded({30, 1024});
    d.queueTouchBegan({40, 0});  // after the first ended: a new touch
    frames(1);
    // Without a view the design height is 1024 and only y is turned over: 1024 - 24 = 1000, 1024 -
    // 124 = 900, 1024 - 1024 = 0, 1024 - 0 = 1024. The second finger would have added (500, 524).
    // All five events share one frame, so whether a touch is down must be tracked from event to
    // event.
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 1000}, {20, 900}, {30, 0}, {40, 1024}}));
}

TEST_F(CoreEvents, SwitchedOffDispatchDropsEventsWithoutWedgingTheNextTouch) {
    listen(scene, "s", true);
    EventDispatcher::getInstance().setEnabled(false);
    touch({1, 1});
    EXPECT_TRUE(log.empty());
    // The hard case for the switch: the touch begins while dispatch is off and ends after it is on
    // again. If the began is remembered as a touch that is down, its end must clear it, or the
    // next began would be ignored as a second finger.
    Director::getInstance().queueTouchBegan({1, 1});
    frames(1);
    EventDispatcher::getInstance().setEnabled(true);
    Director::getInstance().queueTouchEnded({1, 1});  // ends the touch begun while off: nobody claimed it
    frames(1);
    EXPECT_TRUE(log.empty());
    touch({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"s:began", "s:moved", "s:ended"}));
}

TEST_F(CoreEvents, DetachedOwnerHearsNothingMoreAndHiddenOwnersStillHear) {
    Node* a = scene->addChild(Node::create());
    Node* b = scene->addChild(Node::create());
    b->setVisible(false);
    listen(a, "a", true);
    listen(b, "b", true);
    Director& d = Director::getInstance();
    d.queueTouchBegan({5, 5});
    frames(1);
    // `a` has claimed the touch by now; leaving the scene ends its part without even a cancelled
    // event. `b` was added later at the same z, which puts it on top, so it was asked first.
    a->removeFromParent();
    d.queueTouchMoved({6, 6});
    d.queueTouchEnded({6, 6});
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b:began", "a:began", "b:moved", "b:ended"}));

    // Listeners of a node outside the running scene are not asked.
    auto loose = Node::create();
    listen(loose.get(), "loose", true);
    log.clear();
    touch({5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"b:began", "b:moved", "b:ended"}));
}

TEST_F(CoreEvents, BackKeyArrivesAsKeyReleasedBack) {
    std::vector<KeyCode> keys;
    EventDispatcher::getInstance().addKeyListener(scene, KeyListener{nullptr, [&](KeyCode k) { keys.push_back(k); }});
    Director& d = Director::getInstance();
    // Escape, Backspace and Back must all arrive as Back, so a listener needs to test for one
    // code; Enter passes unchanged.
    d.queueKeyReleased(KeyCode::Escape);
    d.queueKeyReleased(KeyCode::Backspace);
    d.queueKeyReleased(KeyCode::Back);
    d.queueKeyReleased(KeyCode::Enter);
    frames(1);
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Back, KeyCode::Back, KeyCode::Enter}));
}

TEST_F(CoreEvents, StoppedLoopDropsInputAndDoesNothingElse) {
    listen(scene, "s", true);
    Node* n = scene->addChild(Node::create());
    n->runAction(MoveBy::create(1, {60, 0}));
    Director& d = Director::getInstance();
    d.stopAnimation();
    d.queueTouchBegan({1, 1});
    // The began and the ended are dropped in separate loops, so input must be thrown away as it
    // comes and not kept for the restart. No frame is counted and the action gets no time either.
    d.mainLoop(coretest::kFrame);
    d.queueTouchEnded({1, 1});
    frames(10);
    EXPECT_EQ(d.getTotalFrames(), 0u);
    EXPECT_EQ(n->getPositionX(), 0);
    d.startAnimation();
    touch({1, 1});  // the dropped touch does not block this one
    EXPECT_EQ(log, (std::vector<std::string>{"s:began", "s:moved", "s:ended"}));
    // Only the frame inside touch() gave the move time: 60 points in 1 s is 1 point per frame.
    EXPECT_NEAR(n->getPositionX(), 1, 1e-4f);
}

}  // namespace

namespace {

class CoreEventsInWindow : public CoreEvents {
protected:
    void SetUp() override {
        CoreEvents::SetUp();
        // A window of half the design size: one window pixel is two design points.
        auto view = std::make_unique<GLView>("test");
        // Width and height both scale by 768 / 384 = 1024 / 512 = 2, so FitWhole leaves no border,
        // and a window point (x, y) becomes (2x, 1024 - 2y).
        view->setFrameSize(384, 512);
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::FitWhole);
        Director::getInstance().setOpenGLView(std::move(view));
    }
};

// Strokes are drawn from the previous location to the current one: each event's previous
// location is the location of the event before it, in design space.
TEST_F(CoreEventsInWindow, PreviousLocationIsTheLastEventsLocationInDesignSpace) {
    struct Seen {
        Vec2 location, previous, start;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    auto record = [&](Touch* t) {
        seen.push_back({t->getLocation(), t->getPreviousLocation(), t->getStartLocation()});
    };
    EventDispatcher::getInstance().addTouchListener(scene, TouchListener{[&](Touch* t) {
                                                                             record(t);
                                                                             return true;
                                                                         },
                                                                         record, record, nullptr});
    Director& d = Director::getInstance();
    d.queueTouchBegan({10, 500});  // design (20, 24)
    frames(1);
    d.queueTouchMoved({20, 490});  // (40, 44)
    // Moves queued in one frame are not merged: each is delivered, and its previous location is
    // that of the move before it, not of the last frame, or a stroke would lose its corner at
    // (100, 224).
    d.queueTouchMoved({50, 400});  // (100, 224), in the same frame as the next
    d.queueTouchMoved({60, 300});  // (120, 424)
    frames(1);
    d.queueTouchEnded({70, 200});  // (140, 624)
    frames(1);
    const Vec2 start{20, 24};
    EXPECT_EQ(seen, (std::vector<Seen>{{{20, 24}, {20, 24}, start},
                                       {{40, 44}, {20, 24}, start},
                                       {{100, 224}, {40, 44}, start},
                                       {{120, 424}, {100, 224}, start},
                                       {{140, 624}, {120, 424}, start}}));

    // A new touch starts afresh: its previous location is its own start, not the last touch's end.
    seen.clear();
    d.queueTouchBegan({100, 100});  // (200, 824)
    d.queueTouchMoved({101, 100});  // (202, 824)
    frames(1);
    EXPECT_EQ(seen, (std::vector<Seen>{{{200, 824}, {200, 824}, {200, 824}}, {{202, 824}, {200, 824}, {200, 824}}}));
}

// Handlers change the listener set while a touch is being dispatched.
TEST_F(CoreEvents, OwnersRemovedAndTouchesCancelledDuringDispatch) {
    struct Case {
        const char* what;
        std::function<void(Node* top, Node* middle, Node* bottom)> duringTopBegan;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing happens: all three asked, all three follow the touch",
         [](Node*, Node*, Node*) {},
         {"top:began", "middle:began", "bottom:began", "top:moved", "middle:moved", "bottom:moved", "top:ended",
          "middle:ended", "bottom:ended"}},
        {"an owner not yet asked is removed: it is not asked",
         [](Node*, Node* middle, Node*) { middle->removeFromParent(); },
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
        {"the handler removes its own owner: its claim does not count",
         [](Node* top, Node*, Node*) { top->removeFromParent(); },
         {"top:began", "middle:began", "bottom:began", "middle:moved", "bottom:moved", "middle:ended", "bottom:ended"}},
        {"the handler cancels the touch: nobody else hears of it, nobody claims it",
         [](Node*, Node*, Node*) {
             // This calls the dispatcher directly instead of queueing, so the touch is cancelled
             // before the handler has returned. `top` holds no claim yet and gets no cancelled
             // event, and its later return of true must not bring the touch back.
             EventDispatcher::getInstance().dispatchTouchCancelled({1, 1});
         },
         {"top:began"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Director::getInstance().reset();
        scene = runScene();
        log.clear();
        Node* bottom = scene->addChild(Node::create(), 0);
        Node* middle = scene->addChild(Node::create(), 1);
        Node* top = scene->addChild(Node::create(), 2);
        bool acted = false;  // only during the first touch
        EventDispatcher::getInstance().addTouchListener(
            top, TouchListener{[&, top, middle, bottom](Touch*) {
                                   log.push_back("top:began");
                                   // std::exchange returns the old value and sets the flag, so the
                                   // change is made in the first touch alone and the follow-up
                                   // touch below meets ordinary handlers.
                                   if (!std::exchange(acted, true)) c.duringTopBegan(top, middle, bottom);
                                   return true;
                               },
                               [&](Touch*) { log.push_back("top:moved"); }, [&](Touch*) { log.push_back("top:ended"); },
                               [&](Touch*) { log.push_back("top:cancelled"); }});
        listen(middle, "middle", true);
        listen(bottom, "bottom", true);
        touch({5, 5});
        EXPECT_EQ(log, c.expected);
        // Whatever happened, the next touch is dispatched normally to whoever is left.
        log.clear();
        // In each row at least one owner is left, so an empty log means that the first touch was
        // still taken to be down.
        Director::getInstance().queueTouchBegan({5, 5});
        frames(1);
        EXPECT_FALSE(log.empty()) << "the next touch was taken for a second finger";
        Director::getInstance().queueTouchEnded({5, 5});
        frames(1);
    }
}

// A modal node (the grown-up gate) is asked alone, touches and keys, while it runs; a touch that
// began before it came keeps going to its claimants; its end, or its leaving, lifts it.
TEST_F(CoreEvents, AModalNodeIsAskedAloneWhileItRunsAndItsEndOrLeavingLiftsIt) {
    Node* below = scene->addChild(Node::create(), 0);
    Node* modal = scene->addChild(Node::create(), 1);
    listen(below, "below", true);
    listen(modal, "modal", true);
    std::vector<std::string> keys;
    for (auto [node, name] : {std::pair{below, "below"}, std::pair{modal, "modal"}})
        EventDispatcher::getInstance().addKeyListener(
            node, KeyListener{nullptr, [&keys, name = std::string(name)](KeyCode) { keys.push_back(name); }});
    auto& dispatcher = EventDispatcher::getInstance();
    Director& d = Director::getInstance();

    d.queueTouchBegan({100, 100});  // down before the modal node takes over
    frames(1);
    // Both nodes have claimed the touch that is down, so its end goes to both, although only
    // `modal` is asked from now on. The second touch and the key then reach `modal` alone.
    dispatcher.setModal(modal);
    d.queueTouchEnded({100, 100});
    d.queueTouchBegan({100, 100});
    d.queueTouchEnded({100, 100});
    d.queueKeyReleased(KeyCode::Back);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"modal:began", "below:began", "modal:ended", "below:ended", "modal:began",
                                             "modal:ended"}));
    EXPECT_EQ(keys, std::vector<std::string>{"modal"});

    log.clear();
    dispatcher.setModal(nullptr);
    touch({100, 100});
    EXPECT_EQ(log.size(), 6u) << "both asked again";

    log.clear();
    dispatcher.setModal(modal);
    // The modal node leaves without a call to setModal(nullptr), so the dispatcher must drop its
    // pointer itself; if it kept it, `below` would not be asked and the pointer could outlive the
    // node.
    scene->removeChild(modal);
    EXPECT_EQ(dispatcher.modal(), nullptr);
    touch({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"below:began", "below:moved", "below:ended"}));
}

}  // namespace
