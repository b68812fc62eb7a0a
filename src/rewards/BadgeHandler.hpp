#pragma once
// Badges: a merge earns one when its number reaches `minNumberForBadge` and beats the newest badge.
// The dated list lives in the preference store; the badge screen lists it, oldest first.
#include <cstdint>
#include <functional>
#include <string>

#include "board/blockcontroler.hpp"
#include "platform/Component.hpp"
#include "platform/Function.hpp"
#include "shell/PopUpHandler.hpp"
#include "shell/PrefProperty.hpp"

namespace quibrant {

class BadgeHandler : public qb::Behaviour<BadgeHandler> {
public:
    int32_t minNumberForBadge = 0;
    qb::Ref<PopUpHandler> BadgeScreen;
    qb::Ref<qb::GameObject> Content;        ///< holds the screen's rows
    qb::Ref<qb::GameObject> noBadgeYetObj;  ///< the note shown while there is no badge

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("BadgeHandler")("BadgeScreen", BadgeScreen)("Content", Content)("noBadgeYetObj", noBadgeYetObj);
    }

    /// Tells `callBack` at once whether the merge that left `blockN` earned a badge, then stores it.
    void CheckBadgeBlock(const blockcontroler& blockN, qb::Function<void(bool)> callBack);
    void ClickToBadge();
    void BadgeCloseClick();

    static constexpr const char* kRowTemplate = "BadgePrefab";

private:
    static inline StringPref badgeBlockDatas{"BadgeData"};
    /// Keeps the old text of a damaged list whole under "BadgeData_unreadable" before the rewrite.
    void keepUnreadable(const std::string& stored);
    /// Rebuilds the rows from the stored list.
    void SetData();
};

}  // namespace quibrant
