// Leaving a level by its done button, one row per screen that has one, with the pause popup open
// and closed. The popup does not block the done button; an open one must close with the ad calls
// of its own close as the level is left, or the box ad stays up over the map. A closed one makes
// no ad calls, and in both cases the map comes after the screen's own delay, not before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "kit/SettingPanel.h"
#include "platform/qa/Script.h"
#include "platform/qa/TestHost.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;
using ::testing::Contains;
using ::testing::Not;

namespace {

// One frame of the virtual clock.
constexpr double FRAME = 1.0 / 60;

enum class OpensPopupBy { PauseButton, BackKey };
enum class ActsWhen { FingerComesDown, FingerLifts };

struct DoneScreen {
    const char* scene;   // the screen's class
    const char* script;  // its QA script in tests/qa, which plays it from the map to the done button
    const char* panel;   // the node name of its pause panel
    OpensPopupBy opensPopupBy;
    ActsWhen actsWhen;
    double delay;              // from the done button acting to the map on the screen, in seconds
    bool doneDrawsAbovePanel;  // the shave level keeps its done button over the pause panel
};

constexpr DoneScreen SCREENS[] = {
    {"SleepView", "level0_morning", "pausePanel", OpensPopupBy::PauseButton, ActsWhen::FingerComesDown, 0.5, false},
    {"BeardCleanView", "level1_beard_clean", "settingPanel", OpensPopupBy::PauseButton, ActsWhen::FingerComesDown, 0.5,
     false},
    {"BeardSaving", "level2_beard_shave", "settingPanel", OpensPopupBy::BackKey, ActsWhen::FingerComesDown, 0.5, true},
    {"BodyWaxing", "level3_body_waxing", "pausePanel", OpensPopupBy::BackKey, ActsWhen::FingerComesDown, 0.5, false},
    // Makeup acts as the finger lifts and leaves at once: on the next frame.
    {"Makeup", "level4_makeup", "settingPanel", OpensPopupBy::PauseButton, ActsWhen::FingerLifts, FRAME, false},
    {"Dressup", "level5_dressup", "settingPanel", OpensPopupBy::PauseButton, ActsWhen::FingerComesDown, 0.5, false},
};

void PrintTo(const DoneScreen& row, std::ostream* out) {
    *out << row.scene;
}

class DoneWithPopup : public ::testing::TestWithParam<std::tuple<DoneScreen, bool>> {
protected:
    void SetUp() override { host.boot(); }

    // Plays the screen's script, as a child would, up to the moment its done button can be
    // tapped. Shots and dumps are left out: nothing is drawn here.
    void playToTheDoneButton(const DoneScreen& row) {
        const std::string path = std::string(ORVANDEL_SOURCE_DIR) + "/tests/qa/" + row.script + ".script";
        std::ifstream file(path);
        ASSERT_TRUE(file) << "cannot read " << path;
        std::stringstream text;
        text << file.rdbuf();
        std::vector<qa::ScriptCommand> commands;
        const qa::ScriptResult parsed = qa::parseScript(path, text.str(), commands);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        bool fingerDown = false;  // a second finger would be ignored: stop only with it lifted
        for (const qa::ScriptCommand& command : commands) {
            if (command.name == "shot" || command.name == "dump") continue;
            const qa::ScriptResult ran = qa::runCommands(host, path, {command});
            ASSERT_TRUE(ran.ok) << ran.error;
            if (command.name == "down") fingerDown = true;
            if (command.name == "up" || command.name == "cancel") fingerDown = false;
            if (fingerDown || host.sceneName() != row.scene) continue;
            doneButton = dynamic_cast<Sprite*>(host.node("doneButton"));
            panel = dynamic_cast<SettingPanel*>(host.node(row.panel));
            if (doneButton && doneButton->getOpacity() == 255) break;
        }
        ASSERT_EQ(host.sceneName(), row.scene) << row.script << " did not keep to its level";
        ASSERT_NE(panel, nullptr) << "no pause panel named " << row.panel;
        ASSERT_NE(doneButton, nullptr);
        ASSERT_EQ(doneButton->getOpacity(), 255) << row.script << " ended before the done button could be tapped";
    }

    static Vec2 pictureOf(const Node* node, Vec2 pointInParent) {
        return node->getParent()->convertToWorldSpace(pointInParent);
    }

    void openPopup(const DoneScreen& row) {
        if (row.opensPopupBy == OpensPopupBy::BackKey) {
            host.back();
        } else {
            const Vec2 p = pictureOf(panel->pauseButton, panel->pauseButton->getPosition());
            host.tap(p.x, p.y);
        }
        ASSERT_TRUE(panel->popupShown);
    }

    // A point of the done button clear of the popup's own buttons, so that only the leaving
    // can close the popup. On some screens the button's middle lies under the popup's "no".
    bool doneButtonPointClearOfThePopup(Vec2& picture) const {
        const engine::Rect box = doneButton->getBoundingBox();
        const Sprite* popupButtons[] = {panel->yesButton, panel->noButton, panel->popupMoreGamesButton};
        for (float fy : {0.5f, 0.2f, 0.8f})
            for (float fx : {0.5f, 0.2f, 0.8f}) {
                picture =
                    pictureOf(doneButton, {box.getMinX() + fx * box.size.width, box.getMinY() + fy * box.size.height});
                const Vec2 inPopup = panel->popupLayer->convertToNodeSpace(picture);
                const bool onAPopupButton = std::any_of(
                    std::begin(popupButtons), std::end(popupButtons),
                    [&](const Sprite* button) { return button && button->getBoundingBox().containsPoint(inPopup); });
                if (!onAPopupButton) return true;
            }
        return false;
    }

    qa::TestHost host{qa::HostOptions{.renderer = false}};
    Sprite* doneButton = nullptr;
    SettingPanel* panel = nullptr;
};

TEST_P(DoneWithPopup, LeavesAfterItsDelayAndAnOpenPopupClosesWithItsAdCallsFirst) {
    const auto& [row, popupOpen] = GetParam();
    playToTheDoneButton(row);
    if (popupOpen) {
        openPopup(row);
        if (row.doneDrawsAbovePanel) {
            const auto& order = doneButton->getParent()->getChildren();
            EXPECT_GT(std::find(order.begin(), order.end(), doneButton) - order.begin(),
                      std::find(order.begin(), order.end(), panel) - order.begin())
                << "the done button draws under the pause panel";
        }
    }
    Vec2 p;
    ASSERT_TRUE(doneButtonPointClearOfThePopup(p)) << "every point of the done button is on a popup button";

    const size_t mark = host.journal().size();
    host.down(p.x, p.y);
    host.frames(1);
    double actedAt = host.time();
    if (row.actsWhen == ActsWhen::FingerComesDown) {
        EXPECT_EQ(doneButton->getOpacity(), 0) << "the done button stays as the finger comes down";
    }
    host.up(p.x, p.y);
    host.frames(1);
    if (row.actsWhen == ActsWhen::FingerLifts) actedAt = host.time();
    EXPECT_EQ(panel->popupShown, popupOpen) << "the tap itself changed the popup";

    // The ads swap only as the level is left, not at the tap.
    const double limit = row.delay + 1.0;
    while (host.sceneName() == row.scene) {
        ASSERT_LT(host.time() - actedAt, limit) << "still on " << row.scene << " " << limit << " s after the tap";
        ASSERT_EQ(host.callsSince(mark), std::vector<std::string>{})
            << "ad calls " << host.time() - actedAt << " s after the tap, before the level was left";
        host.frames(1);
    }
    ASSERT_EQ(host.sceneName(), "Level_screen");
    EXPECT_NEAR(host.time() - actedAt, row.delay, FRAME / 2) << "the map came at another time";

    // The map asks for its own ads later; what comes first is the popup's close.
    const std::vector<std::string> calls = host.callsSince(mark);
    if (popupOpen) {
        ASSERT_GE(calls.size(), 2u) << ::testing::PrintToString(calls);
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
                  (std::vector<std::string>{"hide_box_ad", "show_banner 1"}));
    } else {
        EXPECT_THAT(calls, Not(Contains("hide_box_ad"))) << "a closed popup was closed again";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, DoneWithPopup,
                         ::testing::Combine(::testing::ValuesIn(SCREENS), ::testing::Bool()), [](const auto& info) {
                             return std::string(std::get<0>(info.param).scene) +
                                    (std::get<1>(info.param) ? "_PopupOpen" : "_PopupClosed");
                         });

}  // namespace
