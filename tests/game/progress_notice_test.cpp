// The notice that progress cannot be kept, on a disk that fills up in the middle of play: it
// comes on the running screen at the failed save, not only on the next one; touches on its card
// are its own, those elsewhere still reach the screen; its OK puts it away for the run.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "core/GameState.h"
#include "engine/Store.h"
#include "kit/ProgressNotice.h"
#include "kit/Screen.h"
#include "platform/qa/TestHost.h"

using engine::Vec2;

namespace {

// A screen that counts the touches it is asked about.
class CountingStage : public kit::Screen {
public:
    CountingStage() : kit::Screen(kit::ScreenTraits{.touchRegisterDelay = kit::ScreenTraits::AT_ONCE}) {}
    bool onTouchBegan(engine::Touch* touch) override {
        ++touches;
        return kit::Screen::onTouchBegan(touch);
    }
    int touches = 0;

protected:
    bool buildContent() override { return true; }
};

// Where a tap on the picture hits the middle of `node`.
Vec2 middleOf(const engine::Node* node) {
    const auto box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
}

// What went wrong in the child, as its exit status.
enum Fault {
    NONE = 0,
    SHOWN_WHILE_SAVES_LAND = 2,
    NOT_SHOWN_AFTER_THE_FAILED_SAVE,
    CARD_TAP_REACHED_THE_SCREEN,
    TAP_BESIDE_THE_CARD_DID_NOT_REACH_THE_SCREEN,
    CARD_TAP_PUT_IT_AWAY,
    OK_DID_NOT_PUT_IT_AWAY,
    BACK_ON_THE_NEXT_SCREEN,
};

int playUntilTheDiskIsFull() {
    qa::TestHost host{qa::HostOptions{.renderer = false}};
    host.boot();
    host.runScene(kit::makeScene<CountingStage>());
    host.store().setIntegerForKey("totalHint", 3);
    host.store().flush();
    host.frames(2);
    if (host.node(kit::ProgressNotice::NAME)) return SHOWN_WHILE_SAVES_LAND;

    // No file may grow by a byte from here on: what a full disk does.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
    host.store().setIntegerForKey("totalHint", 4);
    host.store().flush();
    host.frames(1);
    auto* notice = dynamic_cast<kit::ProgressNotice*>(host.node(kit::ProgressNotice::NAME));
    if (!notice) return NOT_SHOWN_AFTER_THE_FAILED_SAVE;

    auto* stage = host.screenAs<CountingStage>();
    const int before = stage->touches;
    const Vec2 text = middleOf(notice->messageLabel);
    host.tap(text.x, text.y);
    if (stage->touches != before) return CARD_TAP_REACHED_THE_SCREEN;
    if (!host.node(kit::ProgressNotice::NAME)) return CARD_TAP_PUT_IT_AWAY;
    host.tap(384, 400);
    if (stage->touches != before + 1) return TAP_BESIDE_THE_CARD_DID_NOT_REACH_THE_SCREEN;

    const Vec2 ok = middleOf(notice->okButton);
    host.tap(ok.x, ok.y);
    if (host.node(kit::ProgressNotice::NAME) || !progressNoticeDismissed) return OK_DID_NOT_PUT_IT_AWAY;
    host.runScene(kit::makeScene<CountingStage>());
    host.frames(2);
    if (host.node(kit::ProgressNotice::NAME)) return BACK_ON_THE_NEXT_SCREEN;
    return NONE;
}

TEST(ProgressNotice, AFullDiskMidPlayBringsItOnTheRunningScreenUntilItsOkIsTapped) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(playUntilTheDiskIsFull());
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // The numbers are the Fault values above.
    EXPECT_EQ(WEXITSTATUS(status), NONE);
}

}  // namespace
