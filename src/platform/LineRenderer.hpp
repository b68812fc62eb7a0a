#pragma once
// A line through points with a width, a colour (its material's) and optionally rounded caps.
#include <string>
#include <vector>

#include "platform/Component.hpp"

namespace qb {

struct Material {
    std::string name;
    Color color;
};

class LineRenderer : public Behaviour<LineRenderer> {
public:
    LineRenderer() { builtin_ = Builtin::Line; }
    std::vector<Vec3> positions;
    float width = 0.1f;
    Material material;
    /// Vertices of each rounded end; 0 draws square ends.
    int numCapVertices = 0;
    int sortingOrder = 0;
    /// Points in world units (true) or in the object's own space (false).
    bool useWorldSpace = true;

    void setPositionCount(size_t n) { positions.resize(n); }
    void setPosition(size_t i, Vec3 p) {
        if (i < positions.size()) positions[i] = p;
    }
};

}  // namespace qb
