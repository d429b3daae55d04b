/*
 * Looks up nodes in a `nodes` record and reads their fields and boxes. Lookups of a single node go
 * through nodeNamed, so among nodes of one name the last counts; nodesNamed copies them all.
 */
#include "tests/support/Nodes.h"

#include <gtest/gtest.h>

namespace bwtest {

std::vector<Json> nodesNamed(const Json& nodesRecord, std::string_view name) {
    std::vector<Json> out;
    for (const Json& n : nodesRecord.at("nodes"))
        if (n.at("name") == std::string(name)) out.push_back(n);
    return out;
}

Json nodeField(const Json& nodesRecord, std::string_view name, const char* key) {
    const Json* node = nodeNamed(nodesRecord, name);
    if (!node) {
        ADD_FAILURE() << "no node " << name << " on " << nodesRecord.value("screen", "?");
        return nullptr;
    }
    // A node that lacks the key gives null too, but without a failure.
    return node->value(key, Json());
}

void expectAt(const Json& nodesRecord, const char* name, float x, float y) {
    SCOPED_TRACE(name);
    const Json* n = nodeNamed(nodesRecord, name);
    // ASSERT leaves only this function; the calling test goes on.
    ASSERT_NE(n, nullptr);
    EXPECT_NEAR(num(*n, "x"), x, 1e-3);
    EXPECT_NEAR(num(*n, "y"), y, 1e-3);
}

Box boxOf(const Json& node) {
    // The record holds x, y, width and height, and Box holds two corners: [10, 20, 30, 40] becomes
    // {10, 20, 40, 60}.
    const Json& b = node.at("box");
    const double x = b[0].get<double>(), y = b[1].get<double>();
    return {x, y, x + b[2].get<double>(), y + b[3].get<double>()};
}

Box boxOf(const Json& nodesRecord, std::string_view name) {
    const Json* node = nodeNamed(nodesRecord, name);
    if (!node) {
        ADD_FAILURE() << "no node " << name;
        return {0, 0, 0, 0};
    }
    return boxOf(*node);
}

} // namespace bwtest
