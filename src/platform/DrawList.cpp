#include "platform/DrawList.hpp"

#include <memory>

#include "platform/Assert.hpp"
#include "platform/DrawListNode.hpp"
#include "platform/DrawListPatch.hpp"
#include "platform/DrawListWalk.hpp"
#include "platform/SceneVersion.hpp"
#include "platform/Screen.hpp"

namespace qb {

using namespace draw_memory;

bool DrawItem::operator==(const DrawItem& o) const {
    return kind == o.kind && sortOrder == o.sortOrder && transform == o.transform && size == o.size &&
           color == o.color && cornerRadius == o.cornerRadius && fill == o.fill &&
           fillAmount == o.fillAmount && picture == o.picture && text == o.text && fontSize == o.fontSize &&
           align == o.align && bold == o.bold && autoShrink == o.autoShrink && points == o.points &&
           width == o.width && roundCaps == o.roundCaps && clipped == o.clipped &&
           (!clipped || (clipMin == o.clipMin && clipMax == o.clipMax));
}

DrawListCache::DrawListCache() = default;
DrawListCache::DrawListCache(const DrawListCache&) {}
DrawListCache::DrawListCache(DrawListCache&&) noexcept = default;
DrawListCache& DrawListCache::operator=(const DrawListCache& o) {
    if (this != &o) memory_.reset();
    return *this;
}
DrawListCache& DrawListCache::operator=(DrawListCache&&) noexcept = default;
DrawListCache::~DrawListCache() = default;
uint64_t DrawListCache::builds() const { return memory_ ? memory_->builds : 0; }
uint64_t DrawListCache::wholeWalks() const { return memory_ ? memory_->wholeWalks : 0; }
uint64_t DrawListCache::reshapes() const { return memory_ ? memory_->reshapes : 0; }
uint64_t DrawListCache::relayouts() const { return memory_ ? memory_->relayouts : 0; }
DrawListMemory& DrawListCache::make() {
    if (!memory_) memory_ = std::make_unique<DrawListMemory>();
    return *memory_;
}

bool buildDrawList(DrawList& out) {
    DrawListMemory& m = out.cache.make();
    Notes notes{m.nodes, m.watches};
    if constexpr (!kRemembers) {
        out.items.resize(m.layout.size());
        WholeWalk(m.layout, out.items, notes, false).run();
        return true;
    }
    const float textScale = screen::textScale();
    const uint64_t version = scene_version::current(), whole = scene_version::whole();
    // A scene whose whole shape changed since the last build (its roots) is walked without taking
    // notes: it often changes again in the next frame. The notes are taken once the shape has kept for
    // a frame. Changes of some subtrees' shape have only those walked again (reshape).
    const bool remember = m.builds == 0 || m.lastWhole == whole;
    m.lastWhole = whole;
    bool changed = false;
    ++m.builds;
    if (m.valid && whole <= m.sceneVersion && m.textScale == textScale && m.data == out.items.data() &&
        m.size == out.items.size()) {
        const bool reshaped = m.sceneVersion != version;
        if (reshaped ? reshape(m, out.items, changed) : patch(m, out.items, changed)) {
            if (reshaped) {
                ++m.reshapes;
                m.valid = m.holes <= m.nodes.size() / 4 + 16;  // or the next build walks whole
                m.sceneVersion = version;
            }
            m.data = out.items.data();
            m.size = out.items.size();
#ifndef NDEBUG
            DrawList reference;
            buildWholeDrawList(reference);
            QB_ASSERT(reference.items == out.items && "a change the draw list's memory missed");
#endif
            return changed;
        }
    }
    // The layout was made for this list at its own size; a list the caller changed gets that size back
    // before the layout is trusted.
    out.items.resize(m.layout.size());
    WholeWalk(m.layout, out.items, notes, remember).run();
    ++m.wholeWalks;
    m.holes = 0;
    m.valid = remember;
    m.sceneVersion = version;
    m.textScale = textScale;
    m.data = out.items.data();
    m.size = out.items.size();
    return true;
}

void buildWholeDrawList(DrawList& out) {
    out.items.clear();
    out.cache = DrawListCache();
    DrawListMemory& m = out.cache.make();
    Notes notes{m.nodes, m.watches};
    WholeWalk(m.layout, out.items, notes, false).run();
    out.cache = DrawListCache();  // a list made to compare with, not to build again
}

}  // namespace qb
