/*
 * Feeds the tutorial from a queue: SetGameData takes the front step, swaps its blocks in for the
 * previous board and opens input through checkPlay. It is called by start, by ClickToStart and,
 * after a delay, by a merge in release; once the queue is empty it marks the tutorial done and
 * loads the next scene. A block's position in the block list is its identity everywhere, giving
 * its line and place on the board.
 */
#include "tutorial/TutorialGameMaster.hpp"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "board/ChainRule.hpp"
#include "platform/Animator.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Tween.hpp"
#include "shell/DataHandler.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

void TutorialGameMaster::awake() {
    assert(row > 0 && "TutorialGameMaster: row must be at least 1");
    assert(aboveText && hand && lineScript && audioSource && gameGround &&
           "TutorialGameMaster: the scene must set aboveText, hand, lineScript, audioSource and gameGround");
    qb::input::setMultiTouchEnabled(false);
}

void TutorialGameMaster::start() {
    // The tutorial shows the current theme's background, as the game does.
    if (DataHandler* data = DataHandler::inst.get(); data && bgImage) data->applyBackground(*bgImage);
    SetGameData();
}

void TutorialGameMaster::ClickToStart() {
    // The chain holds indices into the current board, so it must be dropped before SetGameData
    // replaces the blocks.
    abandonChain();
    // A step already scheduled by a merge would otherwise follow this one a moment later.
    stopRoutine(nextStep_);
    SetGameData();
}

void TutorialGameMaster::SetGameData() {
    if (tutorialDatas.empty()) {
        // The splash reads this flag to go straight to the game instead of the tutorial.
        GlobalScript::getTutorial = true;
        qb::Engine::get().loadSceneAsync(kNextScene);
        return;
    }
    // Taking the step off the queue is what records progress; each call uses up one.
    TutorialData step = std::move(tutorialDatas.front());
    tutorialDatas.erase(tutorialDatas.begin());
    qb::GameObject* container = step.blocks.get();
    assert(container && "TutorialData: a step without its blocks container");

    block.clear();
    for (auto& child : container->children()) {
        // Shrunk while the container is still inactive, so no block flashes at full size before
        // its pop.
        child->localScale = {0, 0, 0};
        block.emplace_back(child.get());
    }
    // A player on the keys keeps the cursor: it moves to the new board's first block.
    if (BoardCursor* c = cursor.get(); c && c->shown()) c->place(0, block.empty() ? nullptr : block[0].get());
    if (qb::GameObject* previous = previGO.get()) qb::destroy(previous);
    previGO = step.blocks;

    if (qb::Text* label = aboveText.get()) {
        label->text = step.aboveText;
        qb::GameObject& g = label->gameObject();
        // An earlier pop may still be running when steps follow quickly, and two tweens would
        // fight over the scale.
        qb::tween::killAll(g);
        g.localScale = {0, 0, 0};
        qb::tween::scale(g, 1.0f, kTextPopTime);
    }

    container->setActive(true);
    GlobalScript::playSound(audioSource.get(), mergeClip, false);
    // Block 0 pops at once and each later one a stagger after the one before.
    for (size_t i = 0; i < block.size(); ++i)
        startRoutine(popIn(block[i], static_cast<float>(i) * kBlockPopStagger));

    checkPlay = true;
    if (qb::GameObject* h = hand.get()) {
        h->setActive(true);
        // One animation is used up per step; when they run out, no new one is started.
        if (!tutoAnim.empty()) {
            if (auto* animator = h->getComponent<qb::Animator>()) animator->play(tutoAnim.front());
            tutoAnim.erase(tutoAnim.begin());
        }
    }
}

qb::Routine TutorialGameMaster::popIn(qb::Ref<qb::GameObject> b, float delay) {
    co_await qb::WaitForSeconds{delay};
    // The board can be replaced during the delay, so the block is looked up again only now.
    if (qb::GameObject* g = b.get()) qb::tween::scale(*g, 1.0f, kBlockPopTime);
}

// Null for an index off the board and for a slot emptied by a merge. The helpers below rely on
// this: reads then give 0 or false and writes do nothing.
blockcontroler* TutorialGameMaster::view(int x) const {
    if (x < 0 || static_cast<size_t>(x) >= block.size()) return nullptr;
    qb::GameObject* g = block[static_cast<size_t>(x)].get();
    return g ? g->getComponent<blockcontroler>() : nullptr;
}

void TutorialGameMaster::setNum(int x, int64_t t) {
    if (blockcontroler* b = view(x)) b->setText(t);
}

int64_t TutorialGameMaster::getNum(int x) const {
    const blockcontroler* b = view(x);
    return b ? b->getNum() : 0;
}

void TutorialGameMaster::click(int x) {
    if (blockcontroler* b = view(x)) b->click();
}

void TutorialGameMaster::unclick(int x) {
    if (blockcontroler* b = view(x)) b->unclick();
}

bool TutorialGameMaster::getclicked(int x) const {
    const blockcontroler* b = view(x);
    return b && b->getClicked();
}

// Compares with the pointer's world position, edges included, so (x, y) must be a block's centre
// in world units.
bool TutorialGameMaster::MouseInBlock(float x, float y) const {
    return std::fabs(x - mousePos.x) <= kHitHalfSize && std::fabs(y - mousePos.y) <= kHitHalfSize;
}

bool TutorialGameMaster::checkAdject(int x, int y) const {
    const int lineX = x / row, placeX = x % row;
    const int lineY = y / row, placeY = y % row;
    return std::abs(lineX - lineY) <= 1 && std::abs(placeX - placeY) <= 1;
}

int64_t TutorialGameMaster::mergedValue(int64_t sum) { return chain_rule::mergedValue(sum); }

}  // namespace quibrant
