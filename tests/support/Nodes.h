// Reading the `nodes` records of a trace: a node by name, its numbers and
// its box.
#pragma once

#include "tests/support/Harness.h"
#include "tests/support/Script.h"

#include <string>
#include <string_view>
#include <vector>

namespace bwtest {

// The number a record (or a node) holds under key.
inline double num(const Json& record, const char* key) { return record.at(key).get<double>(); }

// Every node of a `nodes` record with this name, in drawing order.
std::vector<Json> nodesNamed(const Json& nodesRecord, std::string_view name);
// The `name` of each record or node, in order.
template <class Records> std::vector<std::string> namesOf(const Records& records) {
    std::vector<std::string> out;
    for (const Json& n : records)
        out.push_back(n.at("name"));
    return out;
}
// The names of all the nodes of a `nodes` record, in drawing order.
inline std::vector<std::string> nodeNames(const Json& nodesRecord) {
    return namesOf(nodesRecord.at("nodes"));
}
// A field of a node; null, and a failure, when the node is not there.
Json nodeField(const Json& nodesRecord, std::string_view name, const char* key);
// The node called name stands at (x, y), to a thousandth.
void expectAt(const Json& nodesRecord, const char* name, float x, float y);

// A node's bounding box in the screen's coordinates, edges included.
struct Box {
    double x0, y0, x1, y1;

    bool contains(Point p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    // Inside with room to spare on every side.
    bool holdsWell(Point p, double margin) const {
        return p.x >= x0 + margin && p.x <= x1 - margin && p.y >= y0 + margin && p.y <= y1 - margin;
    }
    bool nearOrInside(Point p, double margin) const {
        return p.x >= x0 - margin && p.x <= x1 + margin && p.y >= y0 - margin && p.y <= y1 + margin;
    }
    Point centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

Box boxOf(const Json& node);
// The box of the node called name; a failure, and an empty box at the
// origin, when the node is not there.
Box boxOf(const Json& nodesRecord, std::string_view name);

} // namespace bwtest
