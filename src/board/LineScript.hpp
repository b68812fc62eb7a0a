#pragma once
// Draws the chain: one segment per chain block, each ending at the next block, the last one following
// the finger. Every segment is a coloured main line with a companion line drawn behind it.
#include <vector>

#include "platform/Component.hpp"
#include "platform/LineRenderer.hpp"

namespace quibrant {

class LineScript : public qb::Behaviour<LineScript> {
public:
    float lineWidth = 0;
    qb::Ref<qb::LineRenderer> line;       ///< the trailing segment's main line
    qb::Ref<qb::LineRenderer> childLine;  ///< the trailing segment's companion line
    qb::Vec3 mousePos;
    qb::Material material;  ///< every segment's main line gets its own copy, in its block's colour
    int currLines = 0;
    std::vector<qb::Ref<qb::GameObject>> lines;  ///< oldest first; segment i starts at chain block i
    qb::Ref<qb::GameObject> linePrefab;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("LineScript")("linePrefab", linePrefab);
    }

    void update() override;
    /// It follows a held finger only; a held finger keeps every frame running.
    int quietFrames(const qb::FrameForecast& f) const override { return f.limit(); }

    /// Ends the trailing segment at `pos` and starts a new one there.
    void lineCreate(int index, qb::Vec3 pos, qb::Color color);
    /// Removes the trailing segment; `index` is the chain length before the step back.
    void DestroySingleLine(int index);
    void DestroyAllLine();

    static constexpr int kCapVertices = 50;
    static constexpr int kMainOrder = 0;
    static constexpr int kCompanionOrder = -4;

private:
    void createLine(qb::Vec3 pos, qb::Color color);
    void makeTrailing(qb::GameObject* segment);
};

}  // namespace quibrant
