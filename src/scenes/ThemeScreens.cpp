// The themes in the scenes: the app-wide picture and colour lists, the theme pop-up's entries, the
// theme switcher, and the marks that let the screens take each theme's colours.
#include <functional>
#include <string>

#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "scenes/PopUpKit.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/ThemeValues.hpp"
#include "scenes/UiKit.hpp"
#include "shell/DataHandler.hpp"
#include "shell/ThemeColor.hpp"
#include "shell/ThemeHandler.hpp"
#include "shell/ThemeItem.hpp"

namespace quibrant::scene_parts {

namespace sv = scene_values;
namespace tv = theme_values;

namespace {

constexpr qb::Vec2 kThemePanelSize{900, 1520};
constexpr qb::Vec2 kEntrySize{380, 340};
constexpr float kEntryGap = 30;
constexpr float kBarHeight = 76;
constexpr float kBarY = 12 + kBarHeight / 2;  // above the entry's bottom edge
// The sign near the bar's left round end, and the price or "VIDEO" beside it, from the sign's right
// edge to the bar's right end: room for the word at Large text's full size, a line high at that size.
constexpr float kSignX = 76;
constexpr qb::Vec2 kAmountSize{230, 84};
constexpr float kAmountX = kSignX + 36 + kAmountSize.x / 2;

/// The sign of a locked entry, covering the bar: the coin price, or the video mark.
void priceSign(qb::GameObject* lock, const tv::Theme& t) {
    qb::GameObject* tag = ui::rect(lock, "Price", {kEntrySize.x - 24, kBarHeight}, {0.5f, 0}, {0, kBarY});
    ui::image(tag, qb::Color::rgb(sv::kQuietButtonColor), kBarHeight / 2);
    if (t.byVideo) {
        ui::image(ui::rect(tag, "Video", {60, 60}, {0, 0.5f}, {kSignX, 0}), qb::Color::rgb(sv::kReviveColor),
                  30);
        ui::image(ui::rect(tag, "Play", {60, 60}, {0, 0.5f}, {kSignX, 0}), qb::Color::rgb(sv::kTextColor), 0,
                  "icon-play");
        ui::label(tag, "Amount", "VIDEO", 40, kAmountSize, {0, 0.5f}, {kAmountX, 0})->bold = true;
        return;
    }
    ui::coinImage(ui::rect(tag, "Coin", {60, 60}, {0, 0.5f}, {kSignX, 0}));
    ui::label(tag, "Amount", std::to_string(t.price), 44, kAmountSize, {0, 0.5f}, {kAmountX, 0})->bold = true;
}

/// One entry: the theme's picture with its name; "IN USE" below, which the selection bar covers on
/// owned themes that are not current, and the lock over everything on locked ones.
qb::GameObject* entry(qb::GameObject* panel, int index, qb::Vec2 pos) {
    const tv::Theme& t = tv::kThemes[static_cast<size_t>(index)];
    qb::Button* b = ui::button(panel, "ThemeItem" + std::to_string(index), "", "", kEntrySize, {0.5f, 0.5f},
                               pos, qb::Color::rgb(sv::kQuietButtonColor), nullptr);
    b->owner()->getComponent<qb::Image>()->cornerRadius = 36;
    qb::GameObject* root = b->owner();
    const qb::Vec2 preview{kEntrySize.x - 24, kEntrySize.y - kBarHeight - 36};
    ui::image(ui::rect(root, "Preview", preview, {0.5f, 1}, {0, -12 - preview.y / 2}),
              qb::Color::rgb(0xFFFFFF), 0, t.background);
    // A line high at Large text's size too.
    ui::label(root, "Name", t.name, 40, {kEntrySize.x - 60, 80}, {0.5f, 1}, {0, -60})->bold = true;

    qb::GameObject* bar = ui::rect(root, "Bar", {kEntrySize.x - 24, kBarHeight}, {0.5f, 0}, {0, kBarY});
    ui::label(bar, "InUse", "IN USE", 40, {kEntrySize.x - 60, 70})->color =
            qb::Color::rgb(sv::kHighlightColor);
    qb::GameObject* select = ui::rect(bar, "Select", {kEntrySize.x - 24, kBarHeight});
    ui::image(select, qb::Color::rgb(sv::kButtonColor), kBarHeight / 2);
    select->setActive(false);  // the entry shows it once it knows its state
    ui::label(select, "Caption", "SELECT", 40, {kEntrySize.x - 60, 70})->bold = true;

    qb::GameObject* lock = ui::rect(root, "Lock", kEntrySize);
    ui::image(ui::rect(lock, "Shade", preview, {0.5f, 1}, {0, -12 - preview.y / 2}),
              qb::Color::rgb(0x000000, 0.45f));
    ui::image(ui::rect(lock, "Padlock", {90, 90}, {0.5f, 1}, {0, -12 - preview.y / 2 - 20}),
              qb::Color::rgb(sv::kTextColor), 0, "icon-lock");
    priceSign(lock, t);

    root->setActive(false);  // filled in before it wakes
    auto* item = root->addComponent<ThemeItem>();
    item->lockObj = lock;
    item->selectObject = select;
    item->unlockByVideo = t.byVideo;
    item->unlockAmount = t.price;
    item->myIndex = index;
    b->onClick.addPersistent(ui::bind(item, &ThemeItem::UnlockClick));
    root->setActive(true);
    return root;
}

}  // namespace

void dataHandler() {
    qb::GameObject* obj = qb::createObject("DataHandler");
    obj->setActive(false);  // filled in before it wakes
    auto* data = obj->addComponent<DataHandler>();
    for (const tv::Theme& t : tv::kThemes) {
        data->allBgSprites.emplace_back(t.background);
        data->themeColors.push_back({qb::Color::rgb(t.panel), qb::Color::rgb(t.button),
                                     qb::Color::rgb(t.quietButton), qb::Color::rgb(t.hudIcon)});
    }
    obj->setActive(true);
}

PopUpHandler* themePopUp(qb::GameObject* root, GuiHandler& gui) {
    ui::PopUp p = ui::popUp(root, "ThemePopUp", kThemePanelSize);
    const float top = kThemePanelSize.y / 2;
    p.popsIn(ui::label(p.panel, "Title", "THEMES", sv::kTitleFontSize * 0.8f, {760, 130}, {0.5f, 0.5f},
                       {0, top - 110})
                     ->owner());
    const int columns = 2;
    const float firstY = top - 230 - kEntrySize.y / 2;
    for (int i = 0; i < static_cast<int>(tv::kThemes.size()); ++i) {
        const int col = i % columns, row = i / columns;
        const qb::Vec2 pos{(col - 0.5f) * (kEntrySize.x + kEntryGap),
                           firstY - row * (kEntrySize.y + kEntryGap)};
        p.popsIn(entry(p.panel, i, pos));
    }
    p.popsIn(ui::button(p.panel, "CloseButton", "CLOSE", "", sv::kButtonSize, {0.5f, 0},
                        {0, 50 + sv::kButtonSize.y / 2}, qb::Color::rgb(sv::kButtonColor),
                        ui::bind(&gui, &GuiHandler::ThemeCloseClick))
                     ->owner());
    return p.handler;
}

void themeHandler() {
    qb::createObject("ThemeHandler")->addComponent<ThemeHandler>()->maxTheme =
            static_cast<int32_t>(tv::kThemes.size());
}

void themeColors(qb::GameObject* root, qb::Image* background) {
    if (background) background->owner()->addComponent<ThemeColor>()->role = ThemeColor::Role::Backdrop;
    struct Match {
        unsigned color;
        ThemeColor::Role role;
    };
    const Match matches[] = {{sv::kBackgroundColor, ThemeColor::Role::Backdrop},
                             {sv::kPanelColor, ThemeColor::Role::Panel},
                             {sv::kButtonColor, ThemeColor::Role::Button},
                             {sv::kQuietButtonColor, ThemeColor::Role::QuietButton},
                             {sv::kHudIconColor, ThemeColor::Role::HudIcon}};
    qb::Function<void(qb::GameObject&)> visit = [&](qb::GameObject& g) {
        if (qb::Image* img = g.getComponent<qb::Image>(); img && !g.getComponent<ThemeColor>())
            for (const Match& m : matches)
                if (img->color.withAlpha(1) == qb::Color::rgb(m.color) &&
                    (img->sprite.empty() || m.role != ThemeColor::Role::Backdrop)) {
                    g.addComponent<ThemeColor>()->role = m.role;
                    break;
                }
        for (auto& ch : g.children()) visit(*ch);
    };
    visit(*root);
}

}  // namespace quibrant::scene_parts
