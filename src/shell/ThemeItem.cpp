/*
 * Each entry keeps its lock state in the stored preferences, while the chosen theme and the coins
 * are shared through GlobalScript. A click selects an owned theme or starts an unlock; both the
 * coin and the video path end in UnlockSuccess. Selecting and unlocking then meet in themeChanged,
 * which refreshes the active entries and the screens together.
 */
#include "shell/ThemeItem.hpp"

#include <functional>
#include <string>

#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "platform/Prefs.hpp"
#include "rewards/CoinChange.hpp"
#include "services/AdManager.hpp"
#include "shell/DataHandler.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/NotificationHandler.hpp"

namespace quibrant {

namespace {
// Index 3 is stored under "BG3".
std::string lockKey(int32_t index) { return "BG" + std::to_string(index); }
}  // namespace

int32_t ThemeItem::LockInt() const { return qb::prefs().getInt(lockKey(myIndex), 0); }
void ThemeItem::setLockInt(int32_t v) { qb::prefs().setInt(lockKey(myIndex), v); }

void ThemeItem::start() {
    // Written before ResetData reads it, or the first theme would show its lock on a first run.
    if (myIndex == 0) setLockInt(1);  // the first theme is free from the start
    ResetData();
}

void ThemeItem::ResetData() {
    const bool open = LockInt() == 1;
    if (qb::GameObject* lock = lockObj.get()) lock->setActive(!open);
    if (!open) return;
    if (qb::GameObject* select = selectObject.get()) select->setActive(GlobalScript::currentTheme != myIndex);
}

void ThemeItem::UnlockClick() {
    if (LockInt() != 0) {
        GlobalScript::currentTheme = myIndex;
        themeChanged();
        return;
    }
    if (unlockByVideo) {
        AdManager* ads = AdManager::instance.get();
        if (!ads) return;
        // The ad's answer can come after this entry is gone, so the callback holds a Ref and
        // checks it instead of using this.
        qb::Ref<ThemeItem> self(this);
        ads->ShowRewardedAd([self](bool earned) {
            if (ThemeItem* item = self.get(); item && earned) item->UnlockSuccess();
        });
        return;
    }
    // A balance equal to the price is enough: 100 coins for a price of 100 leaves 0.
    if (GlobalScript::totalCoins < unlockAmount) {
        if (NotificationHandler* toast = NotificationHandler::Instance.get())
            toast->ShowNotification("Not enough coins!");
        if (GuiHandler* gui = GuiHandler::instance.get()) gui->HomeAddCoinClick();
        return;
    }
    GlobalScript::totalCoins -= unlockAmount;
    CoinChange::OnEvent.invoke();  // the coin counters show the new amount
    UnlockSuccess();
}

void ThemeItem::UnlockSuccess() {
    GlobalScript::currentTheme = myIndex;
    setLockInt(1);
    themeChanged();
}

void ThemeItem::themeChanged() {
    // The entry that was current has to show its select overlay again and the new one has to hide
    // it, so refreshing just the clicked entry would not do.
    for (ThemeItem* item : activeItems()) item->ResetData();
    const DataHandler* data = DataHandler::inst.get();
    if (!data) return;
    if (GuiHandler* gui = GuiHandler::instance.get(); gui && gui->bgImage)
        data->applyBackground(*gui->bgImage);
    data->ApplyCurrentTheme();
}

std::vector<ThemeItem*> ThemeItem::activeItems() {
    std::vector<ThemeItem*> out;
    // Named so that it can call itself for the children; adding a parent's entry before its
    // children's gives the hierarchy order.
    qb::Function<void(qb::GameObject&)> visit = [&](qb::GameObject& g) {
        if (!g.alive() || !g.activeInHierarchy()) return;
        for (auto& c : g.components())
            if (auto* t = qb::componentAs<ThemeItem>(c.get()); t && t->isActiveAndEnabled()) out.push_back(t);
        for (auto& ch : g.children()) visit(*ch);
    };
    for (auto& r : qb::Engine::get().roots()) visit(*r);
    return out;
}

}  // namespace quibrant
