// A tap on a button of the open pause popup is the popup's alone: one row per screen where a
// live tool, arrow or button of the level lies under a popup button. The same tap with the
// popup closed works the level, so each row's point is known to lie over the level's thing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "GateDriver.h"
#include "core/AdsBridge.h"
#include "core/GameState.h"
#include "core/Settings.h"
#include "engine/Node.h"
#include "kit/GrownUpGate.h"
#include "kit/Screen.h"
#include "kit/SettingPanel.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BeardCleanView.h"
#include "screens/grooming/BodyWaxing.h"
#include "screens/photo/PhotoView.h"
#include "screens/styling/Makeup.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

struct Beneath {
    const char* scene;
    std::function<std::unique_ptr<engine::Scene>()> create;
    const char* panel;        // the node name of the screen's pause panel
    const char* popupButton;  // "noButton" or "popupMoreGamesButton"
    const char* levelNode;    // what of the level lies under it
    // Brings the level's thing to life where the level only offers it later (null: live at once).
    std::function<void(qa::TestHost&)> makeLive;
    // What the level's thing changes when it is tapped.
    std::function<int(qa::TestHost&)> levelState;
};

const Beneath SCREENS[] = {
    // The right half of "no" lies over the backdrop button.
    {"PhotoView", PhotoView::createScene, "settingPanel", "noButton", "galleryButton", nullptr,
     [](qa::TestHost&) { return BgNo; }},
    // "No" lies over the shower once it is offered.
    {"BeardCleanView", BeardCleanView::createScene, "settingPanel", "noButton", "toolSprites[2]",
     [](qa::TestHost& host) { host.screenAs<BeardCleanView>()->toolSprites[2]->setOpacity(kit::Screen::USABLE); },
     [](qa::TestHost& host) {
         const auto& sounds = host.sounds();  // picked, the shower starts its loop; lifted, it goes back
         return int(
             std::count_if(sounds.begin(), sounds.end(), [](const auto& s) { return s.file == "spa_shower.mp3"; }));
     }},
    // "No" lies over the tray's next-page arrow.
    {"BodyWaxing", BodyWaxing::createScene, "pausePanel", "noButton", "nextButton", nullptr,
     [](qa::TestHost& host) { return host.screenAs<BodyWaxing>()->page; }},
    // "More games" lies over the third category button.
    {"Makeup", Makeup::createScene, "settingPanel", "popupMoreGamesButton", "categoryButtons[2]", nullptr,
     [](qa::TestHost& host) { return host.screenAs<Makeup>()->currentCategory; }},
};

void PrintTo(const Beneath& row, std::ostream* out) {
    *out << row.scene;
}

// `node`'s box in the picture's points.
Rect pictureBox(const Node* node) {
    const Rect box = node->getBoundingBox();
    const Vec2 low = node->getParent()->convertToWorldSpace({box.getMinX(), box.getMinY()});
    const Vec2 high = node->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
    return Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y));
}

class PopupSwallows : public ::testing::TestWithParam<Beneath> {
protected:
    void SetUp() override {
        host.boot();
        core::settings().developerUrl = "https://example.test/dev";  // so the popup has its more-games button
        host.runScene(GetParam().create());
        host.advance(3.0);  // past every screen's intro and its touch registration
    }
    qa::TestHost host{qa::HostOptions{.renderer = false}};
};

TEST_P(PopupSwallows, ATapOnThePopupsButtonDoesThePopupsThingOnly) {
    const Beneath& row = GetParam();
    auto* panel = dynamic_cast<SettingPanel*>(host.node(row.panel));
    Node* beneath = host.node(row.levelNode);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(beneath, nullptr);
    if (row.makeLive) row.makeLive(host);

    host.back();
    ASSERT_TRUE(panel->popupShown);
    Node* button = host.node(row.popupButton);
    ASSERT_NE(button, nullptr);
    const Rect a = pictureBox(button), b = pictureBox(beneath);
    const Rect overlap(std::max(a.getMinX(), b.getMinX()), std::max(a.getMinY(), b.getMinY()),
                       std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()),
                       std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()));
    ASSERT_GT(overlap.size.width, 0) << row.levelNode << " is not under " << row.popupButton;
    ASSERT_GT(overlap.size.height, 0) << row.levelNode << " is not under " << row.popupButton;
    const Vec2 p{overlap.getMidX(), overlap.getMidY()};

    const int before = row.levelState(host);
    const size_t mark = host.journal().size();
    host.tap(p.x, p.y);
    if (std::string(row.popupButton) == "popupMoreGamesButton") {
        // More games waits behind the grown-up gate; past it, the page opens and the popup closes.
        ASSERT_NE(panel->gate, nullptr);
        EXPECT_TRUE(panel->gate->isOpen()) << "more games did not ask for a grown-up";
        EXPECT_EQ(row.levelState(host), before) << "the tap on " << row.popupButton << " also worked " << row.levelNode;
        gate_driver::holdThrough(host, panel->gate);
    }
    EXPECT_FALSE(panel->popupShown) << "the popup's button did not close it";
    const auto calls = host.callsSince(mark);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "hide_box_ad"), 1) << ::testing::PrintToString(calls);
    if (std::string(row.popupButton) == "popupMoreGamesButton") {
        EXPECT_NE(std::find(calls.begin(), calls.end(), "open_url https://example.test/dev"), calls.end())
            << ::testing::PrintToString(calls);
    }
    EXPECT_EQ(row.levelState(host), before) << "the tap on " << row.popupButton << " also worked " << row.levelNode;

    // With the popup closed, the same point is the level's.
    host.tap(p.x, p.y);
    EXPECT_NE(row.levelState(host), before) << "a tap at the point does not work " << row.levelNode << " at all";
}

INSTANTIATE_TEST_SUITE_P(WhereALevelThingLiesUnderIt, PopupSwallows, ::testing::ValuesIn(SCREENS),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
