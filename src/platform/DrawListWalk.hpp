#pragma once
// The walk of the draw list's scene: every item of the objects it visits written into the place the
// layout gives it (or aside, for a reshape to place), each visited object remembered as a node.
#include <vector>

#include "platform/DrawListNode.hpp"

namespace qb::draw_memory {

/// Where a walk writes its notes: nodes and watches past the counts are spare storage from an
/// earlier walk, written over rather than made anew.
struct Notes {
    std::vector<Node>& nodes;
    std::vector<Watch>& watches;
    uint32_t nodeCount = 0, watchCount = 0;
    /// Gives the vectors the counts' size.
    void trim() {
        nodes.resize(nodeCount);
        watches.resize(watchCount);
    }
};

class WholeWalk {
public:
    /// `remember`: keep a node of every visited object in `notes` (otherwise they are left as they
    /// were, unused). Natively only: the web build keeps no memory.
    WholeWalk(Layout& layout, std::vector<DrawItem>& items, Notes& notes, bool remember)
        : layout_(layout), items_(items), notes_(notes), remember_(remember) {}

    /// Walks the whole scene from the roots, the notes starting afresh.
    void run();

    /// Walks `obj` (active) and its subtree below `parent`, the context of the node `parentNode`
    /// (kNone at a root), with notes taken after those in `notes`; the items go to `aside` (from
    /// `asideCount` on, which it advances), their places marked kAside.
    void subtree(GameObject& obj, const Context& parent, uint32_t parentNode, std::vector<DrawItem>& aside,
                 uint32_t& asideCount);

private:
    template <bool kRemember, bool kAsides>
    void object(GameObject& obj, const Context& parent, uint32_t parentNode);
    template <bool kAsides>
    DrawItem& slot(int order, uint32_t& place);
    uint32_t note(GameObject& obj, const Context& ctx, const scene_walk::Elements& el, bool shapes,
                  const uint32_t* item, uint32_t parentNode);

    Layout& layout_;
    std::vector<DrawItem>& items_;
    Notes& notes_;
    const bool remember_;
    std::vector<DrawItem>* aside_ = nullptr;
    uint32_t* asideCount_ = nullptr;
};

}  // namespace qb::draw_memory
