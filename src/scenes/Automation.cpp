/*
 * Turns the running game into one JSON value and gives outside callers block positions and a way
 * to press a theme entry. `snapshot` reads the single instances directly and finds the components
 * without one by a walk of the scene tree, made at most once per call and only when a requested
 * key needs it. Small helpers then build one member each and accept a null component, so the same
 * code works in the splash, the game and the tutorial. The request, opened-link and share lists
 * are taken as they are read, so each entry shows up in one snapshot only.
 */
#include "scenes/Automation.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BestScore.hpp"
#include "board/DublicateBlockHandler.hpp"
#include "board/GameMaster.hpp"
#include "platform/ControlActions.hpp"
#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "platform/Platform.hpp"
#include "platform/Time.hpp"
#include "platform/Tween.hpp"
#include "rewards/BadgeData.hpp"
#include "rewards/CoinVFXHandler.hpp"
#include "rewards/GameOver.hpp"
#include "services/AdManager.hpp"
#include "services/ConsentManager.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/LeaderboardHandler.hpp"
#include "shell/NotificationHandler.hpp"
#include "shell/SettingsHandler.hpp"
#include "shell/SoundHandler.hpp"
#include "shell/SplashHandler.hpp"
#include "shell/ThemeItem.hpp"
#include "tutorial/TutorialGameMaster.hpp"

namespace quibrant::automation {
namespace {

/// What the snapshot looks up in the scene, found in one walk of it: the live component of each class
/// as control_actions::findLive finds it (the first active one in hierarchy order, else the first
/// not destroyed), and every theme entry not destroyed, in hierarchy order.
struct SceneFinds {
    // Keeps two candidates for one class, because an inactive component counts only when no active
    // one exists. With an inactive A, then an active B, then an active C, `any` is A, `active`
    // becomes B, C is ignored and `get` returns B.
    template <class T>
    struct Live {
        T* active = nullptr;
        T* any = nullptr;
        T* get() const { return active ? active : any; }
        void see(qb::Component* c) {
            // Once an active component is held nothing later can replace it, so the type test is
            // skipped for the rest of the walk.
            if (active) return;
            if (T* t = qb::componentAs<T>(c)) {
                if (c->isActiveAndEnabled()) active = t;
                if (!any) any = t;
            }
        }
    };
    Live<SplashHandler> splash;
    Live<ConsentManager> consent;
    Live<TutorialGameMaster> tutorial;
    Live<SettingsHandler> settings;
    std::vector<ThemeItem*> themes;

    SceneFinds() {
        // A root has nothing above it, so the walk starts with theme entries allowed.
        for (auto& r : qb::Engine::get().roots()) visit(*r, true);
    }

private:
    // `themesHere`: no object above is dead or on its way out (the theme list skips those subtrees).
    void visit(qb::GameObject& g, bool themesHere) {
        // Goes false at the first dead or departing object and stays false for everything below
        // it. The walk itself still goes on into that subtree, because the other four classes are
        // judged object by object.
        themesHere = themesHere && g.alive() && !g.destroyPending();
        for (auto& c : g.components()) {
            // Screen elements are none of these classes: skipped without asking their type.
            if (c->builtin() != qb::Component::Builtin::Other || !c->alive()) continue;
            if (themesHere)
                if (auto* t = qb::componentAs<ThemeItem>(c.get())) themes.push_back(t);
            // Comes after the theme test, which has its own condition, and leaves out the single
            // components of an object about to be destroyed.
            if (g.destroyPending()) continue;
            splash.see(c.get());
            consent.see(c.get());
            tutorial.see(c.get());
            settings.see(c.get());
        }
        // Children come after the object's own components, which gives the hierarchy order that
        // "first" relies on.
        for (auto& ch : g.children()) visit(*ch, themesHere);
    }
};

const char* stateName(GameState s) {
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a state added later. A value outside the enum falls through to "none".
    switch (s) {
        case GameState::Running:
            return "Running";
        case GameState::Pause:
            return "Pause";
        case GameState::GameOver:
            return "GameOver";
        case GameState::none:
            break;
    }
    return "none";
}

/// The splash screen's bar, text and whether the next scene is on its way; null outside the splash.
qb::Json splash(const SplashHandler* h) {
    if (!h) return nullptr;
    const qb::Image* bar = h->Slider.get();
    const qb::Text* text = h->loadingText.get();
    // The fill is rounded to thousandths, so 0.66667 becomes 667 / 1000 and reads as 0.667. Small
    // float differences then do not show up as changes.
    return qb::Json{{"fill", bar ? std::round(bar->fillAmount * 1000) / 1000 : 0.0},
                    {"text", text ? text->text : ""},
                    {"loading", h->loading()}};
}

qb::Json consent(const ConsentManager* c) {
    // Without a consent manager both members are false; the object itself is still there, unlike
    // the splash and tutorial members, which turn null.
    return qb::Json{{"formLoaded", c && c->_consentForm != nullptr}, {"shown", c && c->formShown()}};
}

// Accepts null, so callers can pass a lookup's result unchecked. An object whose own flag is on
// still counts as inactive when a parent is switched off.
bool isActive(const qb::GameObject* g) { return g && g->alive() && g->activeInHierarchy(); }

// Lists the open screens by name in a fixed order: the table's order, with the badge screen last
// because it is reached through the game master and not the GUI handler. Without a GUI handler the
// list is empty, whatever else is open.
qb::Json activeScreens(const GuiHandler* gui, const GameMaster* gm) {
    qb::Json out = qb::Json::array();
    if (!gui) return out;
    // Gives the object that carries the pop-up, or null for an empty reference, which `isActive`
    // then reports as closed.
    auto pop = [](const qb::Ref<PopUpHandler>& p) -> const qb::GameObject* {
        return p ? p->owner() : nullptr;
    };
    const std::pair<const char*, const qb::GameObject*> screens[] = {
            {"StartScreen", gui->StartScreen.get()},
            {"GameOverScreen", pop(gui->GameOverScreen)},
            {"settingPopUp", pop(gui->settingPopUp)},
            {"themePopUp", pop(gui->themePopUp)},
            {"addCoinPopUp", pop(gui->addCoinPopUp)},
            {"PauseScreen", pop(gui->PauseScreen)},
            {"homeAssurenceScreen", pop(gui->homeAssurenceScreen)},
            {"RestartAssurenceScreen", pop(gui->restartAssurenceScreen)},
            {"noMoveLeftAnim", gui->noMoveLeftAnim.get()},
            {"LeaderboardPopUp",
             LeaderboardHandler::Instance ? LeaderboardHandler::Instance->owner() : nullptr},
    };
    for (auto& [name, obj] : screens)
        if (isActive(obj)) out.push_back(name);
    if (const BadgeHandler* b = gm ? gm->badgeHandler.get() : nullptr)
        if (isActive(pop(b->BadgeScreen))) out.push_back("BadgeScreen");
    return out;
}

/// A chain drawn at the cells' positions now lands on the blocks drawn there: the board runs, takes
/// input, and nothing on it moves (no fall, glide, growth or entrance, no merge flight copy).
bool settled(const GameMaster* gm) {
    if (!gm || gm->gameState != GameState::Running || !gm->shouldMove) return false;
    for (const qb::Ref<blockcontroler>& b : gm->block) {
        // An empty cell has nothing that could move, so it does not keep the board from being
        // settled.
        if (!b) continue;
        const qb::GameObject& o = b->gameObject();
        // The scale must equal one exactly: a block still growing at 0.98 leaves the board
        // unsettled even if no tween is counted on it.
        if (qb::tween::countRunning(o) > 0 || !(o.localScale == qb::Vec3::one())) return false;
        // A merge's flight copy hangs below its block and is known by its tag, so it is found even
        // when the block itself is at rest.
        for (const auto& child : o.children())
            if (child->tag == DublicateBlockHandler::kTag) return false;
    }
    return true;
}

/// The keyboard cursor's block: a board index in the game, a block index in the tutorial; null hidden.
qb::Json cursorState(const GameMaster* gm) {
    // The game's cursor comes first. The tutorial is searched for only when there is no game
    // master or it has no cursor, and with `findLive`, so this can cost a scene search whichever
    // keys were asked for.
    const BoardCursor* c = gm ? gm->cursor.get() : nullptr;
    if (!c)
        if (const TutorialGameMaster* tm = qb::control_actions::findLive<TutorialGameMaster>())
            c = tm->cursor.get();
    if (!c || !c->shown()) return nullptr;
    return c->index();
}

/// The stored badge list, oldest first; empty when the store holds none or no list.
qb::Json badges() {
    // Read again only when the stored text changed: a long game's list would cost more every move.
    static std::string text;
    // Kept between calls together with `text`: `out` is always the parsed form of `text`, so the
    // two must change together.
    static qb::Json out = qb::Json::array();
    std::string now = qb::prefs().getString("BadgeData", "");
    if (now == text) return out;
    // The text is remembered before it is parsed and the list starts again as an empty array. Text
    // that does not parse therefore gives an empty list and is not tried again until the store
    // changes.
    text = std::move(now);
    out = qb::Json::array();
    if (auto list = BadgeData::fromJson(text))
        for (const BadgeBlockData& b : list->badgeBlockDatas)
            out.push_back(qb::Json{{"number", b.number}, {"date", b.date}});
    return out;
}

qb::Json congratulation(const CongratulationsHandler* c) {
    // Each step of the lookup may be missing; the result then reads as inactive with empty texts,
    // so the member has the same shape in every scene.
    const qb::Animator* panel = c ? c->congratulationPanelAnim.get() : nullptr;
    return qb::Json{{"active", isActive(panel ? panel->owner() : nullptr)},
                    {"title", c && c->titleText ? c->titleText->text : ""},
                    {"message", c && c->messageText ? c->messageText->text : ""}};
}

// Searches the scene afresh for `blockPosition`, which runs outside a snapshot and has no
// `SceneFinds` to use.
TutorialGameMaster* tutorial() { return qb::control_actions::findLive<TutorialGameMaster>(); }

/// The tutorial board as a player sees it; null outside the tutorial. A block merged away is null, so
/// that the others keep their indices.
qb::Json tutorialState(const TutorialGameMaster* tm) {
    if (!tm) return nullptr;
    qb::Json blocks = qb::Json::array();
    for (auto& b : tm->block) {
        const qb::GameObject* g = b.get();
        // The tutorial holds plain objects, so the block's component is looked up on each. An
        // object without one is reported as null too and still takes up its index.
        const blockcontroler* view = g ? g->getComponent<blockcontroler>() : nullptr;
        if (!view) {
            blocks.push_back(nullptr);
            continue;
        }
        const qb::Vec3 p = g->worldPosition();
        blocks.push_back(qb::Json{{"n", view->getNum()}, {"x", p.x}, {"y", p.y}});
    }
    qb::Json chain = qb::Json::array();
    // Only the first `n` entries of `st` belong to the chain: with `n` at 2 and four entries
    // stored, the first two are listed. The size check keeps a larger `n` from reading past the
    // end.
    for (int i = 0; i < tm->n && i < static_cast<int>(tm->st.size()); ++i) chain.push_back(tm->st[i]);
    const qb::GameObject* hand = tm->hand.get();
    return qb::Json{{"stepsLeft", tm->tutorialDatas.size()},
                    {"aboveText", tm->aboveText ? tm->aboveText->text : ""},
                    {"hand", isActive(hand)},
                    {"checkPlay", tm->checkPlay},
                    {"blocks", std::move(blocks)},
                    {"chain", std::move(chain)}};
}

qb::Json strings(const std::vector<std::string>& list) {
    qb::Json out = qb::Json::array();
    for (const std::string& s : list) out.push_back(s);
    return out;
}

qb::Json ads() {
    const AdManager* m = AdManager::instance.get();
    // With no ad manager the whole member is null, so a reader must test it before looking at the
    // fields below.
    if (!m) return nullptr;
    using F = qb::AdSdk::Format;
    const std::string& showing = m->showingFormat();
    return qb::Json{{"internetConnected", m->internetConnected},
                    {"forceUpdate", isActive(m->forceUpdateScreen.get())},
                    {"showing", showing.empty() ? qb::Json(nullptr) : qb::Json(showing)},
                    {"banner", m->bannerState()},
                    {"loaded", qb::Json{{"interstitial", m->isLoaded(F::Interstitial)},
                                        {"rewarded", m->isLoaded(F::Rewarded)},
                                        {"appOpen", m->isLoaded(F::AppOpen)}}},
                    {"ids", qb::Json{{"banner", m->bannerID},
                                     {"interstitial", m->interstitialID},
                                     {"rewarded", m->rewardedVideoID},
                                     {"appOpen", m->appOpenID}}},
                    {"links", qb::Json{{"android", m->appLink_android}, {"ios", m->appLink_ios}}},
                    {"testMode", m->isTestMode}};
}

/// The game-over screen's offer and the scores it shows; the offer is null unless the screen is open.
qb::Json gameOver(const GuiHandler* gui) {
    const PopUpHandler* screen = gui ? gui->GameOverScreen.get() : nullptr;
    // The `GameOver` component sits on the pop-up's own object, so it is looked up there. With no
    // screen or no component the scores read 0.
    const GameOver* g = screen ? screen->gameObject().getComponent<GameOver>() : nullptr;
    qb::Json offer = nullptr;
    // The name stays null for any offer other than these two, so a kind added to the enum needs
    // its own line here.
    if (g && g->offer() == GameOver::Offer::Coin) offer = "coin";
    if (g && g->offer() == GameOver::Offer::Video) offer = "video";
    return qb::Json{{"offer", offer}, {"score", g ? g->shownScore() : 0}, {"best", g ? g->shownBest() : 0}};
}

/// Every theme entry not destroyed, in hierarchy order (SceneFinds finds them with the rest).
std::vector<ThemeItem*> themeItems() {
    std::vector<ThemeItem*> out;
    // The lambda calls itself for the children, which needs a variable with a declared type;
    // `auto` would not compile here. A dead or departing object ends the walk of its whole
    // subtree, the same rule `SceneFinds` applies through `themesHere`. Keep the two alike, or
    // `callThemeItem` could press an entry that the snapshot does not list.
    qb::Function<void(qb::GameObject&)> visit = [&](qb::GameObject& g) {
        if (!g.alive() || g.destroyPending()) return;
        for (auto& c : g.components())
            if (auto* t = qb::componentAs<ThemeItem>(c.get()); t && t->alive()) out.push_back(t);
        for (auto& ch : g.children()) visit(*ch);
    };
    for (auto& r : qb::Engine::get().roots()) visit(*r);
    return out;
}

qb::Json theme(const std::vector<ThemeItem*>& entries) {
    qb::Json items = qb::Json::array();
    // The lock and selection marks are read from their own flags (`activeSelf`), so they keep
    // their values while the pop-up around them is closed.
    for (const ThemeItem* t : entries)
        items.push_back(qb::Json{{"index", t->myIndex},
                                 {"unlocked", t->unlocked()},
                                 {"lockShown", t->lockObj && t->lockObj->activeSelf()},
                                 {"selectShown", t->selectObject && t->selectObject->activeSelf()},
                                 {"price", t->unlockAmount},
                                 {"byVideo", t->unlockByVideo}});
    return qb::Json{{"current", GlobalScript::currentTheme.get()}, {"items", std::move(items)}};
}

// Gives the stored settings and, separately, what the toggles on screen show, so a reader can
// compare the two. `toggles` is null when no settings handler was found, and a missing single
// toggle reads as off.
qb::Json settings(const SettingsHandler* h) {
    auto on = [](const qb::Ref<qb::Toggle>& t) { return t && t->isOn(); };
    qb::Json toggles = nullptr;
    if (h)
        toggles = qb::Json{{"sound", on(h->soundToggle)},
                           {"music", on(h->musicToggle)},
                           {"vibration", on(h->vibrationToggle)},
                           {"largeText", on(h->largeTextToggle)}};
    return qb::Json{{"sound", GlobalScript::getSound.get()},
                    {"music", GlobalScript::getMusic.get()},
                    {"vibration", GlobalScript::getVibration.get()},
                    {"largeText", GlobalScript::getLargeText.get()},
                    {"toggles", std::move(toggles)}};
}

qb::Json music() {
    const SoundHandler* s = SoundHandler::instance.get();
    if (!s) return nullptr;
    return qb::Json{{"playing", s->playing()}, {"muted", s->muted()}};
}

qb::Json shared() {
    qb::Json out = qb::Json::array();
    // `takeShared` hands over the messages gathered since the last call, so whoever takes the
    // snapshot has to keep them if they are needed later.
    for (const qb::traffic::SharedMessage& m : qb::traffic::takeShared())
        out.push_back(qb::Json{{"subject", m.subject}, {"text", m.text}, {"url", m.url}});
    return out;
}

}  // namespace

bool callThemeItem(int32_t index) {
    ThemeItem* pick = nullptr;
    // The first entry with the index is taken, and it gives way only to an active one while it is
    // inactive itself. Of an inactive A, an active B and an active C with the same index, B is
    // pressed.
    for (ThemeItem* t : themeItems())
        if (t->myIndex == index && (!pick || (t->isActiveAndEnabled() && !pick->isActiveAndEnabled())))
            pick = t;
    if (!pick) return false;
    // The result says only that an entry was found and pressed, not that the theme was unlocked or
    // chosen.
    pick->UnlockClick();
    return true;
}

qb::Json snapshot(const std::vector<std::string>* only) {
    // A null list means every key. The comparison is exact, so a misspelled key is simply never
    // matched.
    auto want = [only](std::string_view key) {
        return !only || std::find(only->begin(), only->end(), key) != only->end();
    };
    std::optional<SceneFinds> finds;
    // Walks the scene on the first request and returns the same finds afterwards. Only splash,
    // theme, settings, tutorial and consent ask for them, so a call limited to "board" builds no
    // `SceneFinds` at all.
    auto found = [&finds]() -> const SceneFinds& { return finds ? *finds : finds.emplace(); };
    qb::Json s;
    GameMaster* gm = GameMaster::gameMaster.get();
    // Scenes without a game master can still have a GUI handler, so the static instance stands in
    // for the master's reference.
    GuiHandler* gui = gm ? gm->guiHandler.get() : GuiHandler::instance.get();
    s["scene"] = qb::Engine::get().activeSceneName();
    s["gameState"] = gm ? stateName(gm->gameState) : "none";
    s["shouldMove"] = gm ? gm->shouldMove : false;
    s["score"] = gm ? gm->score() : 0;
    s["best"] = BestScore::get();
    s["scoreText"] = gui && gui->Scoretxt ? gui->Scoretxt->text : "";
    s["columns"] = gm ? gm->column : 0;
    s["rows"] = gm ? gm->row : 0;
    qb::Json board = qb::Json::array();
    if (gm && want("board"))
        for (auto& b : gm->block) {
            // Empty cells are left out, so an entry's place in this array is not its board index:
            // with cell 2 empty, the block of cell 3 is listed third. Match entries by their
            // position instead.
            if (!b) continue;
            qb::Vec3 p = b->gameObject().worldPosition();
            board.push_back(qb::Json{{"n", b->getNum()}, {"coin", b->coinShown()}, {"x", p.x}, {"y", p.y}});
        }
    s["board"] = std::move(board);
    qb::Json chain = qb::Json::array();
    if (gm)
        for (int i = 0; i < gm->selectedBlock && i < static_cast<int>(gm->st.size()); ++i)
            chain.push_back(gm->st[i]);
    s["chain"] = std::move(chain);
    s["wallet"] = GlobalScript::totalCoins.get();
    s["undoLeft"] = UndoHandler::freeUndosLeft();
    s["active"] = activeScreens(gui, gm);
    const NotificationHandler* toast = NotificationHandler::Instance.get();
    s["toast"] = qb::Json{{"text", toast && toast->text ? toast->text->text : ""},
                          {"phase", toast ? toast->phase() : "hidden"}};
    s["badges"] = want("badges") ? badges() : nullptr;
    const CongratulationsHandler* congo = gm ? gm->congratulationsHandler.get() : nullptr;
    s["congratulation"] = congratulation(congo);
    s["encouragement"] = congo && congo->encouragementText ? congo->encouragementText->text : "";
    s["settled"] = settled(gm);
    s["cursor"] = cursorState(gm);
    s["ads"] = want("ads") ? ads() : nullptr;
    // Taken without asking `want`: a narrow snapshot empties these lists as well, and the next one
    // shows only what came after it.
    s["requests"] = strings(qb::traffic::takeRequests());
    s["opened"] = strings(qb::traffic::takeOpened());
    s["gameOver"] = gameOver(gui);
    const CoinVFXHandler* burst = CoinVFXHandler::Instance.get();
    s["coinBurst"] = burst ? burst->activeCoins() : 0;
    // `found()` stands inside the conditional on purpose: calling it earlier would walk the scene
    // even when the key was not asked for.
    s["splash"] = want("splash") ? splash(found().splash.get()) : nullptr;
    s["theme"] = want("theme") ? theme(found().themes) : nullptr;
    s["settings"] = want("settings") ? settings(found().settings.get()) : nullptr;
    s["music"] = music();
    s["shared"] = shared();
    s["tutorial"] = want("tutorial") ? tutorialState(found().tutorial.get()) : nullptr;
    s["consent"] = want("consent") ? consent(found().consent.get()) : nullptr;
    s["timeScale"] = qb::Time::timeScale();
    const LeaderboardHandler* ranks = LeaderboardHandler::Instance.get();
    s["leaderboard"] = ranks ? ranks->snapshot() : qb::Json();
    return s;
}

bool cellPosition(int column, int row, qb::Vec3& out) {
    GameMaster* gm = GameMaster::gameMaster.get();
    // Column and row are checked one by one because a bad pair can still give a valid index: with
    // 8 rows, column 0 and row 8 would land on column 1, row 0.
    if (!gm || column < 0 || row < 0 || column >= gm->column || row >= gm->row) return false;
    // Blocks are stored column after column. With 8 rows, column 2 and row 3 give 3 + 2 * 8 = 19.
    size_t x = static_cast<size_t>(row + column * gm->row);
    if (x >= gm->block.size() || !gm->block[x]) return false;
    out = gm->block[x]->gameObject().worldPosition();
    return true;
}

bool blockPosition(int index, qb::Vec3& out) {
    // A live tutorial takes precedence and the board is not tried after it, so an index outside
    // the tutorial's blocks fails even if a game board has that index.
    if (const TutorialGameMaster* tm = tutorial()) {
        if (index < 0 || static_cast<size_t>(index) >= tm->block.size()) return false;
        const qb::GameObject* g = tm->block[static_cast<size_t>(index)].get();
        // A block merged away keeps its index but has no object, so it has no position to give.
        if (!g) return false;
        out = g->worldPosition();
        return true;
    }
    GameMaster* gm = GameMaster::gameMaster.get();
    if (!gm || index < 0 || static_cast<size_t>(index) >= gm->block.size() || !gm->block[index]) return false;
    out = gm->block[static_cast<size_t>(index)]->gameObject().worldPosition();
    return true;
}

}  // namespace quibrant::automation
