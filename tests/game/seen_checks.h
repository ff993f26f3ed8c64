// What the child sees, as assertions for the level tests: whether a node shows where a finger
// touches it (qa::TestHost::seen), the message naming it and the point looked at.
#pragma once
#include <gtest/gtest.h>

#include "engine/Node.h"
#include "platform/qa/Seen.h"
#include "platform/qa/TestHost.h"

namespace seen_checks {

inline testing::AssertionResult seenWhereTouched(qa::TestHost& host, engine::Node* node) {
    if (!node) return testing::AssertionFailure() << "no node to look for";
    const engine::Rect box = qa::pictureBox(node);
    const std::string where = node->getName() + " at its touch point (" + std::to_string(int(box.getMidX())) + ", " +
                              std::to_string(int(box.getMidY())) + ")";
    if (host.seen(node)) return testing::AssertionSuccess() << where << " is seen";
    return testing::AssertionFailure() << where << " is not seen: hidden, covered, or drawn elsewhere";
}

}  // namespace seen_checks
