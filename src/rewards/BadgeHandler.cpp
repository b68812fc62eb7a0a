#include "rewards/BadgeHandler.hpp"

#include <optional>
#include <string>

#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/Prefs.hpp"
#include "rewards/BadgeData.hpp"
#include "rewards/BadgeDate.hpp"
#include "rewards/BadgeElement.hpp"

namespace quibrant {

// A damaged stored list keeps every entry that can be read. Before the first rewrite the whole old
// text goes to "BadgeData_unreadable" (after whatever an earlier damage left there), so the rewrite
// never loses a badge that could still be recovered by hand.
void BadgeHandler::CheckBadgeBlock(const blockcontroler& blockN, qb::Function<void(bool)> callBack) {
    auto report = [&callBack](bool earned) {
        if (callBack) callBack(earned);
    };
    const int64_t n = blockN.getNum();
    if (n < minNumberForBadge) {
        report(false);
        return;
    }
    const std::string stored = badgeBlockDatas;
    bool damaged = false;
    std::optional<BadgeData> list = stored.empty() ? std::nullopt : BadgeData::fromJson(stored, &damaged);
    if (list && !list->badgeBlockDatas.empty() && list->badgeBlockDatas.back().number >= n) {
        report(false);
        return;
    }
    report(true);
    if (damaged) keepUnreadable(stored);
    BadgeData data = list ? std::move(*list) : BadgeData{};
    data.badgeBlockDatas.emplace_back(n, BadgeDate::today().text());
    badgeBlockDatas = data.toJson();
}

void BadgeHandler::keepUnreadable(const std::string& stored) {
    if (!qb::keepUnreadable(qb::prefs(), badgeBlockDatas.key(), stored)) return;
    qb::debug::logError("BadgeData: a damaged badge list was rewritten; its old text is kept under " +
                        qb::unreadableKey(badgeBlockDatas.key()));
}

void BadgeHandler::SetData() {
    if (qb::GameObject* content = Content.get())
        for (auto& row : content->children()) qb::destroy(row.get());
    if (qb::GameObject* note = noBadgeYetObj.get()) note->setActive(false);
    int rows = 0;
    const std::string stored = badgeBlockDatas;
    const std::optional<BadgeData> list = stored.empty() ? std::nullopt : BadgeData::fromJson(stored);
    qb::GameObject* tmpl = qb::resources::load(kRowTemplate);
    if (list && tmpl)
        for (const BadgeBlockData& b : list->badgeBlockDatas) {
            if (!BadgeDate::read(b.date)) continue;  // a row that cannot be read back is left out
            qb::GameObject* row = qb::instantiate(*tmpl, Content.get());
            row->setActive(true);
            if (BadgeElement* e = row->getComponent<BadgeElement>()) e->SetData(b.number, b.date);
            ++rows;
        }
    if (rows == 0)
        if (qb::GameObject* note = noBadgeYetObj.get()) note->setActive(true);
}

void BadgeHandler::ClickToBadge() {
    SetData();
    if (PopUpHandler* screen = BadgeScreen.get()) screen->gameObject().setActive(true);
}

void BadgeHandler::BadgeCloseClick() {
    if (PopUpHandler* screen = BadgeScreen.get()) screen->ClosePopUp();
}

}  // namespace quibrant
