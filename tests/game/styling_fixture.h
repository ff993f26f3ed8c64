// Shared by the makeup and dress-up tests: a host that opens one styling screen and taps the
// chooser's buttons, arrows and slots as a finger on the drawn (squeezed) picture would.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/seen_checks.h"
#include "platform/qa/TestHost.h"

namespace styling_test {

using engine::Node;
using engine::Vec2;
using seen_checks::seenWhereTouched;

// Long enough for the slowest grow of a page: the lone thumbnail 9 waits 0.9 s and grows 0.5 s.
inline constexpr double SETTLE = 1.5;
// Past the 2.0 s deaf start.
inline constexpr double AWAKE = 2.05;

template <class Screen>
class StylingTest : public ::testing::Test {
protected:
    void SetUp() override { host.boot(); }

    // A fresh screen, as its factory makes it, listening already unless `awake` is false.
    Screen* open(bool awake = true) {
        host.runScene(Screen::createScene());
        screen = host.screenAs<Screen>();
        EXPECT_NE(screen, nullptr);
        if (awake) host.advance(AWAKE);
        return screen;
    }

    // The picture point of a point in the screen layer's own space.
    Vec2 picturePoint(Vec2 layerPoint) const { return screen->convertToWorldSpace(layerPoint); }

    void tapLayer(Vec2 layerPoint) {
        const Vec2 p = picturePoint(layerPoint);
        host.tap(p.x, p.y);
    }

    void tapNode(const Node* node) {
        const auto box = node->getBoundingBox();
        ASSERT_GT(box.size.width * box.size.height, 0) << node->getName() << " has no area";
        const Vec2 p = node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
        host.tap(p.x, p.y);
    }

    void tapSlot(int k) { tapLayer(screen->slotPositions[size_t(k % 3)]); }

    // Category `c` on page `page`, every thumbnail of it grown and still. The arrows are tapped
    // as soon as the panel is in; only the last page shown needs to finish growing. Each thing
    // tapped is seen first, and so are the page's thumbnails at the end.
    void showPage(int c, int page) {
        EXPECT_TRUE(seenWhereTouched(host, screen->categoryButtons[size_t(c)]));
        tapNode(screen->categoryButtons[size_t(c)]);
        host.advance(0.55);
        // A bounded number of taps: an arrow that stops paging fails the test instead of hanging it.
        constexpr int maxArrowTaps = 20;
        for (int taps = 0; screen->pageIndex[size_t(c)] != page; ++taps) {
            const bool forward = screen->pageIndex[size_t(c)] < page;
            ASSERT_LT(taps, maxArrowTaps)
                << "the " << (forward ? "next" : "previous") << "-page arrow never led to page " << page
                << " of category " << c << " after " << maxArrowTaps << " taps (still on page "
                << screen->pageIndex[size_t(c)] << ")";
            engine::Sprite* arrow = forward ? screen->nextPageArrow : screen->prevPageArrow;
            EXPECT_TRUE(seenWhereTouched(host, arrow));
            tapNode(arrow);
        }
        // Its last thumbnail waits n x 0.1 s, then grows for 0.5 s.
        const int last = std::min(3 * page + 2, 9);
        host.advance(0.1 * last + 0.5 + 2.0 / 60);
        for (int k = 3 * page; k <= last; ++k)
            EXPECT_TRUE(seenWhereTouched(host, screen->thumbnails[size_t(c)][size_t(k)]));
    }

    // Shows thumbnail k of category c, taps it and lets its pulse end.
    void pick(int c, int k) {
        showPage(c, k / 3);
        tapSlot(k);
        host.advance(0.7);
    }

    int soundCount(const std::string& file) const {
        const auto& s = host.sounds();
        return int(std::count_if(s.begin(), s.end(), [&](const auto& r) { return r.file == file; }));
    }

    int childrenNamed(const std::string& name) const {
        const auto& c = screen->getChildren();
        return int(std::count_if(c.begin(), c.end(), [&](const Node* n) { return n->getName() == name; }));
    }

    // Marks the screen's children of that name, so that a later count sees only new ones
    // (earlier ones may go meanwhile, and a new node may reuse a freed one's address).
    static constexpr int SEEN_TAG = 7777;
    void markNamed(const std::string& name) const {
        for (Node* n : screen->getChildren())
            if (n->getName() == name) n->setTag(SEEN_TAG);
    }
    int unmarkedNamed(const std::string& name) const {
        const auto& c = screen->getChildren();
        return int(std::count_if(c.begin(), c.end(),
                                 [&](const Node* n) { return n->getName() == name && n->getTag() != SEEN_TAG; }));
    }

    std::vector<std::string> callsSince(size_t mark) const { return host.callsSince(mark); }

    // The game's frames are not drawn (they cost most of a frame); the host draws what the
    // seen checks look at on its own.
    qa::TestHost host{qa::HostOptions{.renderer = false}};
    Screen* screen = nullptr;
};

}  // namespace styling_test
