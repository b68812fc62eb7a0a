// The in-game menu: pause and resume, the confirmation before going home, going home, restarting.
#include <algorithm>
#include <functional>

#include "board/BoardFixture.hpp"
#include "board/GameData.hpp"
#include "scenes/Automation.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/HomeHandler.hpp"

namespace quibrant::testing {
namespace {

// Every test starts in a running game with a pair of 2s at the bottom of column 0, so a merge of
// that pair scores 4.
class MenuActions : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        play();
        setBoard({{{0, 0}, 2}, {{0, 1}, 2}});
    }
    // A closing pop-up stays active until its animation is over, so tests wait 0.5 s before
    // expecting false.
    bool shown(const qb::Ref<PopUpHandler>& p) { return p->gameObject().activeSelf(); }
    GuiHandler& gui() { return *gm().guiHandler; }
    /// Draws a two-block chain and lets go of it without merging.
    int chainLengthAfterDrag() {
        drag({{0, 0}, {0, 1}});
        // The length is read while the chain is still held, because a release sets selectedBlock
        // back to 0.
        const int n = gm().selectedBlock;
        qb::input_feed::touchMove(0, {5, 5});  // off the board, then up: a release over no block
        tick();
        return n;
    }
    /// Active objects of that name in the whole scene.
    static int liveNamed(const std::string& name) {
        int n = 0;
        // A std::function is used because the visitor has to call itself for the children.
        std::function<void(const qb::GameObject&)> visit = [&](const qb::GameObject& g) {
            // The comparison adds 1 or 0. An object under an inactive parent does not count, even
            // if it is active itself.
            n += g.name == name && g.activeInHierarchy();
            for (auto& c : g.children()) visit(*c);
        };
        for (auto& r : qb::Engine::get().roots()) visit(*r);
        return n;
    }
    /// Finds a button by object name anywhere in the screen layer or the pop-ups.
    qb::Button* button(const std::string& name, const std::string& under) {
        // Only roots with the given name are searched, which keeps the top bar's buttons apart
        // from those in the pop-ups. The result is null when nothing matches.
        for (auto& r : qb::Engine::get().roots())
            if (r->name == under)
                if (qb::GameObject* g = r->findDeep(name)) return g->getComponent<qb::Button>();
        return nullptr;
    }
};

TEST_F(MenuActions, PauseStopsTheBoardAndContinueResumesIt) {
    act("GameMaster", "ClickToPause");
    EXPECT_EQ(gm().gameState, GameState::Pause);
    EXPECT_TRUE(shown(gui().PauseScreen));
    EXPECT_EQ(chainLengthAfterDrag(), 0);
    // The helper ends on a touch move, so the touch is lifted here before the next drag begins.
    lift();

    act("GameMaster", "ClickToClosePause");
    // The state changes at once, while the pop-up still needs time to disappear.
    EXPECT_EQ(gm().gameState, GameState::Running);
    wait(0.5);
    EXPECT_FALSE(shown(gui().PauseScreen));
    EXPECT_EQ(chainLengthAfterDrag(), 2);
}

TEST_F(MenuActions, CancellingTheHomeConfirmationResumesPlay) {
    act("GameMaster", "ClickToPause");
    act("GameMaster", "PauseHomeClick");
    EXPECT_TRUE(shown(gui().homeAssurenceScreen));
    // Moving from the pause pop-up to the confirmation must not let the board run in between, so
    // the state stays Pause until the player cancels.
    EXPECT_EQ(gm().gameState, GameState::Pause);
    wait(0.5);
    EXPECT_FALSE(shown(gui().PauseScreen));

    act("GameMaster", "HomeAssiranceCloseClick");
    EXPECT_EQ(gm().gameState, GameState::Running);
    wait(0.5);
    EXPECT_FALSE(shown(gui().homeAssurenceScreen));
    EXPECT_EQ(chainLengthAfterDrag(), 2);
}

TEST_F(MenuActions, GoingHomeClearsTheSavedGameAndOpensOnTheStartScreen) {
    GameData::Instance().SaveCurrentGame();
    // The Ref turns false once its object is destroyed, which is how the reload is noticed; gm()
    // then gives the new scene's GameMaster.
    qb::Ref<GameMaster> old = GameMaster::gameMaster;
    act("GameMaster", "ClickToPause");
    act("GameMaster", "PauseHomeClick");
    act("GameMaster", "HomeAssuranceQuitClick");
    tick();
    EXPECT_FALSE(old) << "the scene was loaded again";
    EXPECT_TRUE(gui().StartScreen->activeSelf());
    // The new scene waits in state none until play is chosen, and only then is the game Running.
    EXPECT_EQ(gm().gameState, GameState::none);
    EXPECT_EQ(store.getString("GameData"), R"({"cScore":0,"blockValue":[]})");
    play();
    EXPECT_EQ(gm().gameState, GameState::Running);
    EXPECT_EQ(gm().score(), 0);
}

TEST_F(MenuActions, EscapeTogglesThePauseAndZUndoesLikeTheirButtons) {
    auto key = [this](qb::Key k) {
        qb::input_feed::keyDown(k);
        tick();
    };
    key(qb::Key::Z);
    EXPECT_EQ(store.getInt("MAX_UNDO_COUNT", 5), 5) << "nothing to undo yet: the button is unusable";

    key(qb::Key::Escape);
    EXPECT_EQ(gm().gameState, GameState::Pause);
    EXPECT_TRUE(shown(gui().PauseScreen));
    key(qb::Key::Z);
    EXPECT_EQ(gm().gameState, GameState::Pause) << "no undo under the pause pop-up";
    key(qb::Key::Escape);
    EXPECT_EQ(gm().gameState, GameState::Running);
    wait(0.5);
    EXPECT_FALSE(shown(gui().PauseScreen));

    // Under a chain being drawn Escape drops the chain and does not pause.
    drag({{0, 0}, {0, 1}});
    key(qb::Key::Escape);
    EXPECT_EQ(gm().gameState, GameState::Running);
    EXPECT_EQ(gm().selectedBlock, 0);
    // The finger is still down after Escape, so this release must find an empty chain and score
    // nothing.
    lift();
    settle();
    EXPECT_EQ(gm().score(), 0) << "the dropped chain merges nothing";
    drag({{0, 0}, {0, 1}});
    lift();
    settle();
    ASSERT_EQ(gm().score(), 4);
    // Touching one block is enough to block the undo. Letting go of it merges nothing, so the
    // snapshot of the earlier merge survives for the next Z.
    drag({{1, 0}});
    key(qb::Key::Z);
    EXPECT_EQ(gm().score(), 4) << "no undo under a chain";
    lift();
    key(qb::Key::Z);
    EXPECT_EQ(gm().score(), 0);
    EXPECT_EQ(gm().getNum(index({0, 0})), 2);
    // Z was pressed four times but only the last press undid anything, so the count drops once,
    // from 5 to 4.
    EXPECT_EQ(store.getInt("MAX_UNDO_COUNT", 5), 4);
}

TEST_F(MenuActions, RestartAsksFirstThenStartsANewGameAtOnce) {
    // This score also becomes the best score, which must outlive the restart while the score
    // itself goes back to 0.
    gm().score(64);
    GameData::Instance().SaveCurrentGame();
    qb::Ref<GameMaster> old = GameMaster::gameMaster;

    button("RestartButton", "Gui")->click();
    tick();
    qb::Button* confirm = button("RestartConfirmButton", "PopUps");
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(confirm->owner()->activeInHierarchy()) << "the confirmation is open";
    const qb::Json active = automation::snapshot()["active"];
    EXPECT_NE(std::find(active.begin(), active.end(), "RestartAssurenceScreen"), active.end())
            << active.dump();
    // The pop-up's own button is called RestartConfirmButton, so looking up RestartButton by name
    // stays unambiguous while the pop-up is open.
    EXPECT_EQ(liveNamed("RestartButton"), 1) << "one live button of that name: the top bar's";
    EXPECT_EQ(old, GameMaster::gameMaster.get()) << "nothing restarted yet";

    button("CancelButton", "PopUps")->click();
    wait(0.5);
    EXPECT_FALSE(confirm->owner()->activeInHierarchy());
    EXPECT_TRUE(old);

    button("RestartButton", "Gui")->click();
    tick();
    // The pointer found earlier still serves after the pop-up was closed and opened again, but the
    // restart replaces the scene, so it is not used past this click.
    confirm->click();
    tick();
    EXPECT_FALSE(old);
    EXPECT_FALSE(gui().StartScreen->activeSelf());
    // Going home ends in state none behind the start screen; a restart skips both and leaves the
    // game Running after one tick.
    EXPECT_EQ(gm().gameState, GameState::Running) << "no start screen after a restart";
    EXPECT_EQ(gm().score(), 0);
    EXPECT_EQ(qb::getLong(store, "BestScore"), 64);
    EXPECT_EQ(store.getString("GameData"), R"({"cScore":0,"blockValue":[]})");
    EXPECT_FALSE(GlobalScript::needToShowStartScreen);
}

TEST_F(MenuActions, EveryControlActionIsReachableByName) {
    // Actions are looked up by string, so a misspelling would only show at run time. The entries
    // must match the registered names letter for letter, odd spellings included.
    const char* gameMaster[] = {"ClickToPause",
                                "ClickToClosePause",
                                "PauseHomeClick",
                                "HomeAssuranceQuitClick",
                                "HomeAssiranceCloseClick",
                                "ClickToHome",
                                "ClickToReStart",
                                "ClickToRevive",
                                "ClickUseCrackBlack",
                                "ChangeTheme"};
    for (const char* a : gameMaster) EXPECT_TRUE(qb::control_actions::known("GameMaster", a)) << a;
    EXPECT_TRUE(qb::control_actions::known("HomeHandler", "ClickToPlay"));
    EXPECT_TRUE(qb::control_actions::known("PopUpHandler", "ClosePopUp"));
    // Being known only proves that the name is registered; this call checks that the action also
    // reaches the GameMaster.
    act("GameMaster", "ClickUseCrackBlack");
    EXPECT_TRUE(gm().isUseCrack);
}

}  // namespace
}  // namespace quibrant::testing
