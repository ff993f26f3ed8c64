// The table of node queries, filled by Node.
#include "engine/NodeQueries.h"

namespace engine {

namespace {
NodeQueries g_queries;
}  // namespace

void setNodeQueries(const NodeQueries& queries) {
    g_queries = queries;
}

const NodeQueries& nodeQueries() {
    return g_queries;
}

}  // namespace engine
