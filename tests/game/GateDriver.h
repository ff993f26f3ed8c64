// Drives the grown-up gate the two ways a test needs: as a grown-up does (hold the button
// still through its three seconds) and by reading where its parts are in picture points.
#pragma once
#include "engine/Node.h"
#include "kit/GrownUpGate.h"
#include "platform/qa/TestHost.h"

namespace gate_driver {

// The middle of `node`'s box in picture points, its parents' squeezes applied.
inline engine::Vec2 pictureCentre(const engine::Node* node) {
    const auto box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
}

// A finger on the hold button, still, for a little over the hold, then lifted.
inline void holdThrough(qa::TestHost& host, const kit::GrownUpGate* gate) {
    const engine::Vec2 p = pictureCentre(gate->gateHoldButton);
    host.down(p.x, p.y);
    host.advance(kit::GrownUpGate::HOLD_SECONDS + 0.1);
    host.up(p.x, p.y);
    host.frames(1);
}

}  // namespace gate_driver
