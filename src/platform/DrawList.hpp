#pragma once
// The draw list: each frame the engine walks the active objects in drawing order (sorting order, then
// hierarchy order) and emits flat items in world units. A port only renders this list, and tests can
// assert on what the screen shows.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Math.hpp"
#include "platform/Ui.hpp"

namespace qb {

struct DrawItem {
    enum class Kind : uint8_t { Rect, Circle, Text, Line };
    Kind kind = Kind::Rect;
    int sortOrder = 0;
    Affine2 transform;  ///< local (centre-origin) units to world units
    Vec2 size;          ///< in local units
    Color color;        ///< with the opacity of every enclosing canvas group applied
    // Rect and Circle
    float cornerRadius = 0;
    Image::Fill fill = Image::Fill::None;
    float fillAmount = 1;
    std::string picture;
    // Text
    std::string text;
    float fontSize = 0;
    Text::Align align = Text::Align::Center;
    bool bold = false;
    bool autoShrink = false;
    // Line (points in world units)
    std::vector<Vec2> points;
    float width = 0;
    bool roundCaps = false;
    // Clip (world units): nothing of the item is drawn outside [clipMin, clipMax].
    bool clipped = false;
    Vec2 clipMin, clipMax;

    const GameObject* object = nullptr;  ///< valid until the scene changes; for tests and hit boxes

    bool operator==(const DrawItem& o) const;
};

struct DrawListMemory;

/// What the last build of one list remembers of the scene it walked, so that the next build of that
/// list redoes only what changed. A copy of a list starts with none (its next build walks everything).
/// The web build keeps none: each of its builds walks the whole scene.
class DrawListCache {
public:
    DrawListCache();
    DrawListCache(const DrawListCache&);
    DrawListCache(DrawListCache&&) noexcept;
    DrawListCache& operator=(const DrawListCache&);
    DrawListCache& operator=(DrawListCache&&) noexcept;
    ~DrawListCache();
    DrawListMemory* get() const { return memory_.get(); }
    DrawListMemory& make();
    /// Builds of this list, those of them that walked the whole scene, those that walked again only
    /// the subtrees whose shape changed, and those that moved items to new places (every such walk,
    /// and builds in which a part started or stopped being drawn): for tests and benchmarks.
    uint64_t builds() const;
    uint64_t wholeWalks() const;
    uint64_t reshapes() const;
    uint64_t relayouts() const;

private:
    std::unique_ptr<DrawListMemory> memory_;
};

struct DrawList {
    std::vector<DrawItem> items;
    /// The builder's own; a caller that changes `items` between builds should clear them.
    DrawListCache cache;
    bool operator==(const DrawList& o) const { return items == o.items; }
};

/// Rebuilds `out` as a walk of the whole scene gives it (its storage is reused from build to build).
/// Returns false when `out.items` came out exactly as they were before the call: nothing drawn
/// changed. True when they may differ.
bool buildDrawList(DrawList& out);

/// The same list by a walk of the whole scene that neither uses nor keeps a memory of it: the reference
/// that tests (and debug builds, after every build) hold buildDrawList to.
void buildWholeDrawList(DrawList& out);

}  // namespace qb
