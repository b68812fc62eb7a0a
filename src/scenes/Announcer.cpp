/*
 * Turns changes in the game into sentences to announce. Each observe call takes a snapshot through
 * read, compares it with the previous one in last_ and joins the resulting sentences into one
 * string, which stays empty when nothing has changed. Merges and collected coins are recognised by
 * their effect on the score and the wallet, and the order of the checks is the order of speech.
 * started_ tells whether there is an earlier snapshot to compare with.
 */
#include "scenes/Announcer.hpp"

#include <string_view>
#include <utility>

#include "board/GameMaster.hpp"
#include "platform/ControlActions.hpp"
#include "platform/Prefs.hpp"
#include "rewards/GameOver.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/LeaderboardHandler.hpp"
#include "shell/NotificationHandler.hpp"
#include "tutorial/TutorialGameMaster.hpp"

namespace quibrant {
namespace {

bool shown(const qb::GameObject* g) { return g && g->alive() && g->activeInHierarchy(); }

/// Appends a sentence; a label's line breaks become spaces.
void say(std::string& out, const std::string& sentence) {
    if (sentence.empty()) return;
    if (!out.empty()) out += ' ';
    for (char c : sentence) out += c == '\n' ? ' ' : c;
}

}  // namespace

std::string groupedNumber(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the count of digits from it to the end is a multiple of
        // three: 1234567 gets them before the 2 and the 5, giving 1,234,567. The test on i keeps
        // 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

Announcer::Facts Announcer::read() {
    Facts f;
    GameMaster* gm = GameMaster::gameMaster.get();
    const GuiHandler* gui = gm ? gm->guiHandler.get() : GuiHandler::instance.get();
    if (gm) {
        f.game = gm->generation();
        f.score = gm->score();
        f.chain = gm->selectedBlock;
        // A single block makes nothing yet. The value is worked out while the chain is still held,
        // because observe speaks it after the merge, from last_.
        if (f.chain >= 2) {
            int64_t sum = 0;
            for (int i = 0; i < f.chain && i < static_cast<int>(gm->st.size()); ++i)
                sum += gm->getNum(gm->st[i]);
            f.chainValue = GameMaster::mergedValue(sum);
        }
        // The store is read only when the score moved: the best changes with it.
        f.best = started_ && f.game == last_.game && f.score == last_.score
                         ? last_.best
                         : qb::getLong(qb::prefs(), GameMaster::kBestScoreKey, 0);
        if (const CongratulationsHandler* c = gm->congratulationsHandler.get()) {
            const qb::Animator* panel = c->congratulationPanelAnim.get();
            f.congratulation = panel && shown(panel->owner());
            if (f.congratulation) {
                say(f.congratulationText, c->titleText ? c->titleText->text : "");
                say(f.congratulationText, c->messageText ? c->messageText->text : "");
            }
            if (const qb::Text* word = c->encouragementText.get(); word && shown(word->owner())) {
                const qb::CanvasGroup* group = word->owner()->getComponent<qb::CanvasGroup>();
                // The word's object can be active while faded out, so it counts as shown only
                // above an alpha of 0.01, or when it has no group to fade it.
                f.encouragement = !group || group->alpha > 0.01f;
                f.encouragementText = word->text;
            }
        }
    }
    f.wallet = GlobalScript::totalCoins.get();
    if (const NotificationHandler* toast = NotificationHandler::Instance.get()) {
        f.toastShowing = std::string_view(toast->phase()) == "showing";
        f.toast = toast->text ? toast->text->text : "";
    }
    if (gui) {
        f.noMove = shown(gui->noMoveLeftAnim.get());
        const PopUpHandler* over = gui->GameOverScreen.get();
        // A closing screen counts as gone, so opening it again is announced again.
        f.gameOver = over && shown(over->owner()) && !over->closing();
    }
    // Finding a component by class walks the scene: outside a game, twice a second at most.
    if (!gm && !tutorial_ && tutorialSearch_-- <= 0) {
        tutorial_ = qb::control_actions::findLive<TutorialGameMaster>();
        // The next 30 calls that find no game and no tutorial skip the search.
        tutorialSearch_ = 30;
    }
    if (const TutorialGameMaster* tm = gm ? nullptr : tutorial_.get())
        f.tutorialText = tm->aboveText ? tm->aboveText->text : "";
    // Loading, offline, a refused or a saved name: the pop-up's one line of news.
    if (const LeaderboardHandler* board = LeaderboardHandler::Instance.get())
        if (const qb::Text* status = board->statusText.get(); status && shown(status->owner()))
            f.leaderboardStatus = status->text;
    return f;
}

std::string Announcer::observe() {
    Facts now = read();
    std::string out;
    const bool sameGame = started_ && now.game == last_.game;
    if (!sameGame || now.score < last_.score) {  // a new game, a restart, an undo
        // The stored best can rise along with the score, so the best to beat is fixed here, at the
        // start of a run or after an undo.
        bestAtStart_ = now.best;
        bestSaid_ = false;
    }
    if (sameGame && now.game) {
        // Only growth is spoken: going from 3 to 4 is announced, stepping back to 2 is silent.
        if (now.chain > last_.chain && now.chain >= 2)
            say(out,
                "Chain of " + std::to_string(now.chain) + " makes " + groupedNumber(now.chainValue) + ".");
        // By now the chain may have been let go, so both the test and the spoken value come from
        // the previous snapshot.
        if (now.score > last_.score && last_.chain >= 2) {
            say(out, "Merged into " + groupedNumber(last_.chainValue) + ". Score " +
                             groupedNumber(now.score) + ".");
            // With 500 to beat, going from 480 to 520 is announced, and a further rise to 600 is
            // not.
            if (now.score > bestAtStart_ && !bestSaid_) {
                say(out, "New best score!");
                bestSaid_ = true;
            }
        }
    }
    // Without the test on started_, the first snapshot's whole balance would sound like a gain.
    // Spending is silent.
    if (started_ && now.wallet > last_.wallet) {
        const int32_t gained = now.wallet - last_.wallet;
        say(out, std::to_string(gained) + (gained == 1 ? " coin" : " coins") + " collected, " +
                         groupedNumber(now.wallet) + " in all.");
    }
    // Spoken when it appears, and again if its text changes while it shows; standing still it is
    // not repeated.
    if (now.toastShowing && (!last_.toastShowing || now.toast != last_.toast)) say(out, now.toast);
    if (now.congratulation && (!last_.congratulation || now.congratulationText != last_.congratulationText))
        say(out, now.congratulationText);
    if (now.encouragement && (!last_.encouragement || now.encouragementText != last_.encouragementText))
        say(out, now.encouragementText);
    if (now.noMove && !last_.noMove) say(out, "No moves left.");
    if (now.gameOver && !last_.gameOver) {
        GuiHandler* gui = GuiHandler::instance.get();
        const PopUpHandler* over = gui ? gui->GameOverScreen.get() : nullptr;
        // The numbers on the screen itself are preferred, so speech and display agree; the
        // snapshot's serve when the component is not found.
        const GameOver* g = over ? over->gameObject().getComponent<GameOver>() : nullptr;
        say(out, "Game over. Score " + groupedNumber(g ? g->shownScore() : now.score) + ". Best " +
                         groupedNumber(g ? g->shownBest() : now.best) + ".");
    }
    // A text that disappears is a change too, but say drops the empty string.
    if (now.tutorialText != last_.tutorialText) say(out, now.tutorialText);
    if (now.leaderboardStatus != last_.leaderboardStatus) say(out, now.leaderboardStatus);
    // Replaced only now, since every check above needs the previous snapshot.
    last_ = std::move(now);
    started_ = true;
    return out;
}

}  // namespace quibrant
