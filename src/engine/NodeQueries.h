// What the services below Node (timers, actions, input) ask of a node they hold only by
// pointer. Node fills this table in when the first node is made, so these services never
// include Node.h and Node can include them.
#pragma once
#include <unordered_map>

namespace engine {

class Node;

// A number for each node of a tree, in drawing order.
using DrawOrder = std::unordered_map<const Node*, int>;

struct NodeQueries {
    bool (*isRunning)(const Node* node) = nullptr;
    // Numbers `root` and every node under it in drawing order: negative-z children, the node,
    // then the others.
    void (*numberInDrawOrder)(const Node* root, DrawOrder& order) = nullptr;
};

void setNodeQueries(const NodeQueries& queries);
const NodeQueries& nodeQueries();

}  // namespace engine
