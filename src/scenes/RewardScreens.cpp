// What the coins, the undo and the badges show: the coin counters, the undo button's count and price
// tag, the badge screen with its rows, the add-coin pop-up with its coin burst, and the start screen's
// offers.
#include <string>

#include "board/AbbrevationUtility.hpp"
#include "platform/Platform.hpp"
#include "rewards/BadgeElement.hpp"
#include "scenes/PopUpKit.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/UiKit.hpp"
#include "scenes/VerticalStack.hpp"

namespace quibrant::scene_parts {

namespace sv = scene_values;

namespace {

/// A small round tag in a corner of `button`: a disc with a label on it.
qb::Text* cornerTag(qb::GameObject* button, const std::string& name, qb::Color disc, bool coin) {
    // Centred 8 units in from the top right corner. With a half size of 29 the tag sticks out of
    // the button by 21 on both sides.
    qb::GameObject* tag = ui::rect(button, name, {58, 58}, {1, 1}, {-8, -8});
    // `disc` is used only for the plain tag; a coin tag ignores it, so callers may pass an empty
    // colour.
    if (coin)
        ui::coinImage(tag);
    else
        ui::image(tag, disc, 29)->shape = qb::Image::Shape::Circle;
    // The text sits on the tag object itself, not on a child, so `owner()` of the returned label
    // is the whole tag. `undoTags` relies on this to hand over the price tag as one object.
    auto* t = tag->addComponent<qb::Text>();
    t->fontSize = 34;
    t->bold = true;
    t->color = qb::Color::rgb(coin ? 0x5A3B00 : sv::kTextColor);
    return t;
}

// Creates the wallet's two labels, one per screen, and gives both to the CoinsHandler. It also
// sets the target that `coinBurst` copies later, so it has to run first.
void coinCounters(CoinsHandler& coins, GuiHandler& gui, HomeHandler& home, BadgeHandler& badges) {
    qb::GameObject* hud = home.gameCanvas.get();
    const float c = sv::kHudCoinSize;
    qb::GameObject* counter =
            ui::rect(hud, "CoinCounter", {c, c}, {0, 1}, {sv::kHudMargin + c / 2, -sv::kHudSecondRow});
    ui::coinImage(counter);
    coins.coinTargetPoint = counter;
    // Positions are label centres: past the coin come a gap of 16 and half the width of 240. With
    // left alignment the digits thus start 16 units after the coin, however many there are.
    qb::Text* game = ui::label(hud, "Coins", "0", sv::kBodyFontSize * 1.1f, {240, 84}, {0, 1},
                               {sv::kHudMargin + c + 16 + 120, -sv::kHudSecondRow});
    game->align = qb::Text::Align::Left;
    game->bold = true;
    coins.coinValueGame = game;
    // 180 is half the button's width, which puts its right edge exactly on the HUD margin.
    ui::button(hud, "BadgeButton", "BADGES", "", {360, 84}, {1, 1},
               {-sv::kHudMargin - 180, -sv::kHudSecondRow}, qb::Color::rgb(sv::kQuietButtonColor),
               ui::bind(&badges, &BadgeHandler::ClickToBadge));

    // The start screen: coin, wallet and a button to the coin offer, along the top right.
    qb::GameObject* start = gui.StartScreen.get();
    const float plus = 84, labelWidth = 200;
    ui::button(start, "AddCoinButton", "+", "", {plus, plus}, {1, 1},
               {-sv::kHudMargin - plus / 2, -sv::kHudTop}, qb::Color::rgb(sv::kButtonColor),
               ui::bind(&gui, &GuiHandler::HomeAddCoinClick));
    // The row is laid out from the right edge inwards: margin, the 84 wide plus button, a gap of
    // 16, the 200 wide label, a gap of 14, then the coin. The label's left edge is therefore 300
    // beyond the margin, and a coin 60 wide would be centred at margin + 344.
    const float labelRight = sv::kHudMargin + plus + 16;
    qb::Text* homeCoins = ui::label(start, "HomeCoins", "0", sv::kBodyFontSize * 1.1f, {labelWidth, 84},
                                    {1, 1}, {-labelRight - labelWidth / 2, -sv::kHudTop});
    homeCoins->align = qb::Text::Align::Left;  // next to the coin, whatever its width
    homeCoins->bold = true;
    coins.coinValueHome = homeCoins;
    // The coin was made with the start screen and is only moved here. If it or its RectTransform
    // is absent, the row is built without it.
    if (qb::GameObject* icon = home.CoinLable.get())
        if (qb::RectTransform* r = icon->rect())
            r->setAnchoredPosition({-labelRight - labelWidth - 14 - r->size.x / 2, -sv::kHudTop});
    // Named apart from the in-game one, so that each is found by name.
    ui::button(start, "HomeBadgeButton", "BADGES", "", sv::kButtonSize, {0.5f, 0.24f}, {},
               qb::Color::rgb(sv::kQuietButtonColor), ui::bind(&badges, &BadgeHandler::ClickToBadge));
}

// The undo button already exists with the in-game screen; this adds its click action and the two
// tags. Both tags take the same corner, so they cover each other if shown together.
void undoTags(UndoHandler& undo, GuiHandler& gui, GameMaster& gm) {
    qb::Button* button = gui.undoButton.get();
    button->onClick.addPersistent(ui::bind(&gm, &GameMaster::ClickToUndo));
    undo.undoText = cornerTag(&button->gameObject(), "UndoCount", qb::Color::rgb(sv::kButtonColor), false);
    qb::Text* price = cornerTag(&button->gameObject(), "UndoPrice", {}, true);
    // Written once from the constant, whereas the count label is left without text here and handed
    // to the UndoHandler.
    price->text = std::to_string(UndoHandler::kUndoPrice);
    undo.coinObj = price->owner();
}

// Made without a parent, as it becomes a named resource rather than part of the pop-up. Most
// measures are fractions of the row's size, so the row can be resized in SceneValues alone.
qb::GameObject* badgeRowTemplate() {
    qb::GameObject* row = qb::createObject("BadgeRow");
    row->addComponent<qb::RectTransform>()->size = sv::kBadgeRowSize;
    ui::image(row, qb::Color::rgb(0x36426A), 30);
    const float w = sv::kBadgeRowSize.x, h = sv::kBadgeRowSize.y;
    qb::GameObject* medal = ui::rect(row, "Medal", {h * 0.62f, h * 0.62f}, {0, 0.5f}, {50, 0});
    ui::image(medal, qb::Color::rgb(sv::kHighlightColor), 0)->shape = qb::Image::Shape::Circle;
    auto* e = row->addComponent<BadgeElement>();
    // The label's centre is 100 plus half its width of 0.4 w, so its text starts 100 from the left
    // edge, clear of the medal centred at 50.
    e->numberText = ui::label(row, "Number", "", sv::kBodyFontSize * 1.15f, {w * 0.4f, h}, {0, 0.5f},
                              {100 + w * 0.2f, 0});
    e->numberText->align = qb::Text::Align::Left;
    e->numberText->bold = true;
    // Mirrors the number from the other end: the box ends 30 before the right edge, and right
    // alignment keeps dates of different lengths flush there.
    e->dateText = ui::label(row, "Date", "", sv::kBodyFontSize * 0.9f, {w * 0.5f, h}, {1, 0.5f},
                            {-30 - w * 0.25f, 0});
    e->dateText->align = qb::Text::Align::Right;
    e->dateText->color = qb::Color::rgb(sv::kMutedTextColor);
    return row;
}

void badgeScreen(BadgeHandler& badges, qb::GameObject* popUpRoot) {
    ui::PopUp p = ui::popUp(popUpRoot, "BadgeScreen", sv::kBadgePanelSize);
    const float top = sv::kBadgePanelSize.y / 2;
    p.popsIn(ui::label(p.panel, "Title", "BADGES", sv::kTitleFontSize * 0.8f, {700, 130}, {0.5f, 0.5f},
                       {0, top - 110})
                     ->owner());
    // Leaves 220 at the top for the title and 230 at the bottom for CLOSE. In a panel 1400 high
    // the list would be 950 high and centred at 5, reaching from 480 down to -470.
    const float contentHeight = sv::kBadgePanelSize.y - 220 - 230;
    qb::GameObject* content = ui::rect(p.panel, "Content", {sv::kBadgeRowSize.x, contentHeight}, {0.5f, 0.5f},
                                       {0, top - 220 - contentHeight / 2});
    content->addComponent<VerticalStack>()->gap = sv::kBadgeRowGap;
    p.popsIn(content);
    // Uses the same constant that `rewards` gives the BadgeHandler as its minimum, so the text and
    // the rule cannot drift apart.
    const std::string note = "No badge yet.\nReach " +
                             AbbrevationUtility::AbbreviateNumber(sv::kMinNumberForBadge) + " to earn one.";
    // Kept out of the pop-in list and handed to the BadgeHandler as `noBadgeYetObj`, because it
    // concerns only a player without badges.
    qb::Text* noBadge =
            ui::label(p.panel, "NoBadgeYet", note, sv::kBodyFontSize, {700, 200}, {0.5f, 0.5f}, {0, 80});
    noBadge->color = qb::Color::rgb(sv::kMutedTextColor);
    p.popsIn(ui::button(p.panel, "CloseButton", "CLOSE", "", sv::kButtonSize, {0.5f, 0.5f}, {0, -top + 120},
                        qb::Color::rgb(sv::kButtonColor), ui::bind(&badges, &BadgeHandler::BadgeCloseClick))
                     ->owner());
    badges.BadgeScreen = p.handler;
    badges.Content = content;
    badges.noBadgeYetObj = noBadge->owner();
    // Loaded by name; the engine keeps it across loads, so a reload finds it in place.
    if (!qb::resources::load(BadgeHandler::kRowTemplate))
        qb::resources::add(BadgeHandler::kRowTemplate, badgeRowTemplate());
}

/// The video sign: a light rounded square with a play mark, as on every offer paid by a video.
void videoSign(qb::GameObject* parent, qb::Vec2 anchor, qb::Vec2 pos, qb::Color mark) {
    // `mark` colours only the play sign; callers pass the colour of the button below, so the mark
    // looks like a hole in the square.
    const float size = sv::kReviveSignSize;
    qb::GameObject* sign = ui::rect(parent, "VideoSign", {size, size}, anchor, pos);
    ui::image(sign, qb::Color::rgb(sv::kTextColor), size * 0.25f);
    ui::image(ui::rect(sign, "Play", {size, size}), mark, 0, "icon-play");
}

// Fills the frame that `popUps` left empty. Only the handler was stored, so the panel is found
// again by its name and its PanelAnimation is fetched from it. None of these lookups is checked:
// the pop-up must have been built by `popUp` before this runs.
void addCoinContent(GuiHandler& gui) {
    qb::GameObject* root = gui.addCoinPopUp->owner();
    qb::GameObject* panel = root->find("Panel");
    auto* pop = panel->getComponent<PanelAnimation>();
    const float top = sv::kAddCoinPanelSize.y / 2;
    qb::GameObject* coin = ui::rect(panel, "Coin", {150, 150}, {0.5f, 0.5f}, {0, top - 120});
    ui::coinImage(coin);
    // Appends straight to the list, as there is no PopUp at hand for `popsIn`. The order of these
    // lines is again the order of appearance.
    pop->elements.emplace_back(coin);
    pop->elements.emplace_back(ui::label(panel, "Title", "GET COINS", sv::kTitleFontSize * 0.8f, {760, 130},
                                         {0.5f, 0.5f}, {0, top - 265})
                                       ->owner());
    // Three short lines: at Large text's size each still fits the panel, clear of the title and WATCH.
    qb::Text* body = ui::label(panel, "Body",
                               "Watch a video for\n" + std::to_string(GuiHandler::kVideoCoins) +
                                       " coins, or merge\nblocks that carry one.",
                               sv::kBodyFontSize, {760, 230}, {0.5f, 0.5f}, {0, top - 460});
    body->color = qb::Color::rgb(sv::kMutedTextColor);
    pop->elements.emplace_back(body->owner());
    qb::Button* watch =
            ui::button(panel, "WatchButton", "WATCH", "", sv::kReviveButtonSize, {0.5f, 0.5f}, {0, top - 670},
                       qb::Color::rgb(sv::kReviveColor), ui::bind(&gui, &GuiHandler::AddCoinWatchClick));
    ui::roomForSign(*watch, -1);
    videoSign(watch->owner(), {1, 0.5f}, {-sv::kReviveSignSize / 2 - 26, 0},
              qb::Color::rgb(sv::kReviveColor));
    pop->elements.emplace_back(watch->owner());
    pop->elements.emplace_back(ui::button(panel, "CloseButton", "CLOSE", "", sv::kButtonSize, {0.5f, 0.5f},
                                          {0, top - 850}, qb::Color::rgb(sv::kQuietButtonColor),
                                          ui::bind(&gui, &GuiHandler::AddCoinCloseClick))
                                       ->owner());
}

/// The burst of the add-coin reward: ten coin images above the pop-ups, each with its audio source,
/// starting where the pop-up shows its coin and flying to the counter on screen: the start screen's,
/// or the game's during a game.
CoinVFXHandler* coinBurst(HomeHandler& home, CoinsHandler& coins) {
    qb::GameObject* canvas = ui::screenCanvas("CoinBurst", sv::kCoinBurstOrder);
    auto* vfx = canvas->addComponent<CoinVFXHandler>();
    // An empty rect used purely as a position. Its height is derived from the same panel size as
    // the coin in `addCoinContent`, so resizing the panel moves both.
    vfx->startPoint =
            ui::rect(canvas, "BurstStart", {0, 0}, {0.5f, 0.5f}, {0, sv::kAddCoinPanelSize.y / 2 - 140});
    // Both ends are copied now, not looked up in flight, so the start screen and the coin counters
    // must already exist.
    vfx->endPoint = home.CoinLable;
    vfx->gameEndPoint = coins.coinTargetPoint;
    vfx->coinMoveClip = {"coinMoveClip", sv::kClipCoinMoveLength};
    vfx->coinCollectClip = {"coinCollectClip", sv::kClipCoinCollectLength};
    // The coins are made once, up front, and kept inactive at zero size, so a burst has to
    // activate and scale them instead of creating new ones.
    for (int i = 0; i < CoinVFXHandler::kMaxCoins; ++i) {
        qb::GameObject* coin = ui::rect(canvas, "BurstCoin", {sv::kBurstCoinSize, sv::kBurstCoinSize});
        ui::coinImage(coin);
        coin->addComponent<qb::AudioSource>();
        coin->localScale = {0, 0, 1};
        // `i % 3 - 1` runs through -1, 0 and 1, so the tilts repeat as -30, 0 and 30 degrees.
        coin->localEuler = {0, 0, 30.0f * static_cast<float>(i % 3 - 1)};  // turned upright in flight
        coin->setActive(false);
        vfx->coinObjs.emplace_back(coin);
    }
    return vfx;
}

/// The start screen's offers: a video for coins, the themes and the settings.
void startScreenOffers(GuiHandler& gui, HomeHandler& home) {
    qb::GameObject* start = gui.StartScreen.get();
    qb::Button* video =
            ui::button(start, "VideoCoinsButton", "+" + std::to_string(HomeHandler::kRewardCoins) + " COINS",
                       "", sv::kReviveButtonSize, {0.5f, 0.41f}, {}, qb::Color::rgb(sv::kReviveColor),
                       ui::bind(&home, &HomeHandler::ClickToWatchVideoForCoins));
    // A positive side moves the caption right, the opposite of the revive buttons, because here
    // the sign stands at the left end.
    ui::roomForSign(*video, 1);
    videoSign(video->owner(), {0, 0.5f}, {sv::kReviveSignSize / 2 + 26, 0}, qb::Color::rgb(sv::kReviveColor));
    // Wide enough for their captions at Large text's size.
    const qb::Vec2 small{480, sv::kButtonSize.y * 0.85f};
    // The pair shares one anchor in the middle and is pushed apart by half a width plus 20: the
    // centres lie at -260 and 260, which leaves 40 between the buttons.
    ui::button(start, "ThemesButton", "THEMES", "", small, {0.5f, 0.16f}, {-small.x / 2 - 20, 0},
               qb::Color::rgb(sv::kQuietButtonColor), ui::bind(&gui, &GuiHandler::HomeThemeClick));
    ui::button(start, "SettingsButton", "SETTINGS", "", small, {0.5f, 0.16f}, {small.x / 2 + 20, 0},
               qb::Color::rgb(sv::kQuietButtonColor), ui::bind(&gui, &GuiHandler::HomeSettingClick));
}

/// The packaged coin picture the start screen's reward copies; the engine keeps it across loads.
void coinImageAsset() {
    // Without this check every rebuild of the scene would create and register another picture
    // under the same name.
    if (qb::resources::load(HomeHandler::kCoinImage)) return;
    qb::GameObject* coin = qb::createObject(HomeHandler::kCoinImage);
    coin->addComponent<qb::RectTransform>()->size = {sv::kCoinImageSize, sv::kCoinImageSize};
    ui::coinImage(coin);
    qb::resources::add(HomeHandler::kCoinImage, coin);
}

}  // namespace

Rewards rewards(GuiHandler& gui, HomeHandler& home, GameMaster& gm, qb::GameObject* templates,
                qb::GameObject* board) {
    Rewards r;
    qb::GameObject* root = qb::createObject("Rewards");
    // The handlers come before any of the screens' controls, because the buttons bind to them and
    // the labels are stored in them.
    r.coins = qb::createObject("CoinsHandler", root)->addComponent<CoinsHandler>();
    r.undo = qb::createObject("UndoHandler", root)->addComponent<UndoHandler>();
    r.badges = qb::createObject("BadgeHandler", root)->addComponent<BadgeHandler>();
    r.congratulations =
            qb::createObject("CongratulationsHandler", root)->addComponent<CongratulationsHandler>();

    r.coins->coinProbablity = sv::kCoinProbablity;
    // Put below the inactive template holder, so this source is a pattern for copies and not a
    // sounding object itself.
    qb::GameObject* sound = qb::createObject("CoinSound", templates);
    sound->addComponent<qb::AudioSource>();
    r.coins->auObj = sound;
    // An empty parent on the board's canvas, so coins placed under it share the board's
    // coordinates. It is a sibling of the ground and so lies outside the ground's clip area.
    r.coins->coinsLableGame = qb::createObject("FlyingCoins", board);
    r.coins->clipCoinMove = {"clipCoinMove", sv::kClipCoinMoveLength};
    r.coins->clipCoinCollect = {"clipCoinCollect", sv::kClipCoinCollectLength};
    coinCounters(*r.coins, gui, home, *r.badges);

    undoTags(*r.undo, gui, gm);

    r.badges->minNumberForBadge = sv::kMinNumberForBadge;
    // The pop-up canvas is not a parameter; it is recovered as the parent of the pause screen,
    // which must therefore be a direct child of it.
    badgeScreen(*r.badges, gui.PauseScreen->owner()->parent());
    addCoinContent(gui);
    startScreenOffers(gui, home);
    coinImageAsset();
    // Must follow `coinCounters`: any earlier, `coinTargetPoint` would still be unset and the
    // burst would have no end point during a game.
    r.coinVfx = coinBurst(home, *r.coins);
    r.hammer = qb::createObject("HammerHandler", root)->addComponent<HammerHandler>();

    CongratulationsHandler& c = *r.congratulations;
    c.minNumForCongo = sv::kMinNumForCongo;
    c.minNumForAds = sv::kMinNumForAds;
    c.minCardConnected = sv::kMinCardConnected;
    // Appends without clearing, which is right because the handler was created a few lines above
    // and its list has been given no words here before.
    for (const char* w : sv::kEncouragementList) c.encouragementList.emplace_back(w);
    c.congratulationClip = {"congratulationClip", sv::kCongratulationClipLength};
    c.animationLenght = sv::kAnimationLenght;
    celebrations(c, home.gameCanvas.get());
    return r;
}

}  // namespace quibrant::scene_parts
