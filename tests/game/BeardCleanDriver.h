// Plays beard cleaning through qa::TestHost with real touches: layer points are turned into
// picture points through the squeezed layer, so every touch takes the whole input path. Each
// tool's step checks that the child sees the tool on its tray, and in the finger above the
// snapshot while it works.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "game/seen_checks.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BeardCleanView.h"

namespace beardclean {

using engine::Vec2;

class Driver {
public:
    explicit Driver(qa::TestHost& host) : host_(host) {}

    // A fresh level 1 screen, touches registered, but still inside the 2 s intro.
    BeardCleanView* open() {
        host_.boot();
        EXPECT_TRUE(host_.showScene("BeardCleanView"));
        view = host_.screenAs<BeardCleanView>();
        EXPECT_NE(view, nullptr);
        host_.advance(0.25);
        return view;
    }

    Vec2 pic(Vec2 layerPoint) const { return view->convertToWorldSpace(layerPoint); }

    void down(Vec2 p) {
        const Vec2 q = pic(p);
        host_.down(q.x, q.y);
        host_.frames(1);
    }
    void move(Vec2 p) {
        const Vec2 q = pic(p);
        host_.move(q.x, q.y);
        host_.frames(1);
    }
    void up(Vec2 p) {
        const Vec2 q = pic(p);
        host_.up(q.x, q.y);
        host_.frames(1);
    }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }
    // A finger's glide from `from` to `to`, at most `step` points per frame. It stops where the
    // tool in the finger finishes its step and goes back to the tray.
    void glide(Vec2 from, Vec2 to, float step = 12) {
        const bool holding = view->toolState != 0;
        const int n = std::max(1, int(from.distance(to) / step));
        for (int i = 1; i <= n && !(holding && view->toolState == 0); ++i)
            move(from + (to - from) * (float(i) / float(n)));
    }

    Vec2 toolAt(int k) const { return view->toolSprites[size_t(k)]->getPosition(); }

    void passIntro() { host_.advance(2.0); }

    void expectSeen(engine::Node* node, const char* when) {
        EXPECT_TRUE(seen_checks::seenWhereTouched(host_, node)) << when;
    }
    void expectUnseen(engine::Node* node, const char* when) {
        EXPECT_FALSE(seen_checks::seenWhereTouched(host_, node)) << when;
    }
    // Picks tool k up off its tray, seen there.
    void pickTool(int k) {
        expectSeen(view->toolSprites[size_t(k)], "on its tray");
        down(toolAt(k));
    }

    void clearLeaves() {
        for (engine::Sprite* leaf : view->leafSprites) tap(leaf->getPosition());
    }

    // Puts lastStamp over brush target k: the finger passes T - offset and moves on 3 points,
    // so the stamp nearest the previous point lands on the target.
    void aimBrushAt(int k, Vec2& finger) {
        const Vec2 aim = view->brushTargets[size_t(k)]->getPosition() - Vec2(-10, 80);
        glide(finger, aim);
        finger = aim + Vec2(3, 0);
        move(finger);
    }

    void finishBrush() {
        Vec2 finger = toolAt(0);
        pickTool(0);
        for (int k = 0; k < BeardCleanView::BRUSH_TARGET_COUNT && view->toolState == 1; ++k) {
            aimBrushAt(k, finger);
            if (k == 0) expectSeen(view->toolSprites[0], "in the finger, brushing");
        }
        up(finger);
        host_.advance(0.3);
    }

    // Rubs the soap back and forth by 2 points over `at`, `rubs` moves.
    void rubSoap(Vec2 at, int rubs) {
        for (int i = 0; i < rubs; ++i) move(at + Vec2(i % 2 == 0 ? 1.0f : -1.0f, 0));
    }

    void finishSoap() {
        const Vec2 home = toolAt(1);
        pickTool(1);
        const Vec2 at = view->soapSpots[16]->getPosition();
        glide(home, at);
        expectSeen(view->toolSprites[1], "in the finger, over the beard");
        for (int i = 0; i < 200 && view->toolState == 2; ++i) rubSoap(at, 1);
        up(at);
        host_.advance(0.3);
    }

    // Sweeps the shower over every spot, spot by spot, as a child would, until the rinse ends.
    void finishRinse() {
        Vec2 finger = toolAt(2);
        pickTool(2);
        for (int round = 0; round < 20 && view->toolState == 3; ++round) {
            for (engine::Sprite* spot : view->soapSpots) {
                if (view->toolState != 3) break;
                glide(finger, spot->getPosition());
                finger = spot->getPosition();
                if (round == 0 && spot == view->soapSpots[0])
                    expectSeen(view->toolSprites[2], "in the finger, rinsing");
            }
        }
        up(finger);
    }

    int count(const std::string& file) const {
        const auto& s = host_.sounds();
        return int(std::count_if(s.begin(), s.end(), [&](const auto& r) { return r.file == file; }));
    }

    BeardCleanView* view = nullptr;

private:
    qa::TestHost& host_;
};

}  // namespace beardclean
