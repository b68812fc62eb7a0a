/*
 * Gives the rest of the app the current theme. The background and palette getters both index
 * through currentThemeIndex, and ApplyCurrentTheme walks the object trees from the engine's roots.
 */
#include "shell/DataHandler.hpp"

#include <cassert>
#include <functional>

#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "platform/SingleInstance.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/ThemeColor.hpp"

namespace quibrant {

void DataHandler::awake() {
    // One index serves both lists and 0 is the fallback, so they must match in length and not be
    // empty.
    assert(!allBgSprites.empty() && allBgSprites.size() == themeColors.size() &&
           "DataHandler needs one background and one colour set per theme");
    qb::claimSingleInstance(inst, this);
    GlobalScript::ApplyTextSize();  // every scene carries one: the stored choice holds from the first frame
}

int DataHandler::currentThemeIndex() const {
    const int t = GlobalScript::currentTheme;
    // With 4 themes a stored 3 stays 3, while 7 or -1 gives 0.
    return t >= 0 && t < themeCount() ? t : 0;
}

const std::string& DataHandler::currentBackground() const { return allBgSprites[currentThemeIndex()]; }

const ThemePalette& DataHandler::currentPalette() const { return themeColors[currentThemeIndex()]; }

void DataHandler::applyBackground(qb::Image& bg) const {
    bg.sprite = currentBackground();
    bg.color = qb::Color::rgb(0xFFFFFF);
}

void DataHandler::ApplyCurrentTheme() const {
    qb::Function<void(qb::GameObject&)> visit = [&](qb::GameObject& g) {
        // A dead object ends its branch: its children are not visited either.
        if (!g.alive()) return;
        for (auto& c : g.components())
            if (auto* t = qb::componentAs<ThemeColor>(c.get()); t && t->alive()) t->apply();
        for (auto& ch : g.children()) visit(*ch);
    };
    for (auto& r : qb::Engine::get().roots()) visit(*r);
}

}  // namespace quibrant
