#pragma once
// One entry of the theme list: its lock overlay, the overlay that marks an owned theme as selectable,
// and how the theme is unlocked (coins or a rewarded video). The lock state is stored as "BG<index>".
#include <cstdint>

#include "platform/Component.hpp"
#include "platform/GameObject.hpp"

namespace quibrant {

class ThemeItem : public qb::Behaviour<ThemeItem> {
public:
    qb::Ref<qb::GameObject> lockObj;
    /// Shown on unlocked entries other than the current theme.
    qb::Ref<qb::GameObject> selectObject;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("ThemeItem")("lockObj", lockObj)("selectObject", selectObject);
    }
    bool unlockByVideo = false;
    int32_t unlockAmount = 0;  ///< coin price, when not unlocked by video
    int32_t myIndex = 0;

    void start() override;

    /// Selects an unlocked theme, or tries to unlock a locked one (coins or a video).
    void UnlockClick();
    /// Unlocks and selects this entry's theme.
    void UnlockSuccess();
    /// Shows the overlays for the lock state and the current theme.
    void ResetData();

    bool unlocked() const { return LockInt() == 1; }
    /// Every theme entry of the loaded scenes that is active, in hierarchy order.
    static std::vector<ThemeItem*> activeItems();

private:
    int32_t LockInt() const;
    void setLockInt(int32_t v);
    /// The current theme changed: every entry's overlays, the background and the screens' colours.
    static void themeChanged();
};

}  // namespace quibrant
