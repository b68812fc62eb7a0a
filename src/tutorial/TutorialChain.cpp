// The tutorial board's per-frame step: the pointer grows, steps back or releases the chain, and a
// released chain of two or more blocks merges into its last block and ends the step.
#include "board/ChainRule.hpp"
#include "platform/Engine.hpp"
#include "platform/Screen.hpp"
#include "platform/Tween.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/VibrateManager.hpp"
#include "tutorial/TutorialGameMaster.hpp"
#include "tutorial/TutorialPointer.hpp"

namespace quibrant {

namespace {
void lightHaptic() {
    if (VibrateManager* v = VibrateManager::Instance.get()) v->PlayLightHaptic();
}
}  // namespace

// Refreshes mousePos before anything else, as drag tests the blocks against it. Keys are read only
// while no pointer is held or just pressed, so the two can't build one chain together.
void TutorialGameMaster::update() {
    // False from a merge until SetGameData has put up the next board, so input in between is
    // ignored.
    if (!checkPlay) return;
    const TutorialPointer p = TutorialPointer::read(finger_);
    const qb::Vec3 w = qb::camera::screenToWorld(p.screen);
    mousePos = {w.x, w.y, 0};
    if (p.event == TutorialPointer::Event::Down && (keyChain || (cursor && cursor->shown()))) {
        // The pointer takes over from the keys: their chain is dropped and the cursor put away.
        if (keyChain) abandonChain();
        if (cursor) cursor->hide();
    }
    if (!pressed && p.event != TutorialPointer::Event::Down && readKeys()) return;
    if (keyChain) return;  // a chain drawn by keys waits for Enter, not for a lift
    switch (p.event) {
        case TutorialPointer::Event::Down:
            // Has to follow the takeover above, because abandonChain clears pressed.
            pressed = true;
            break;
        case TutorialPointer::Event::Up:
            if (audioSource) GlobalScript::ResetPitch(*audioSource);
            pressed = false;
            break;
        case TutorialPointer::Event::Cancel:
            // The system took the touch away: the chain is dropped, not merged.
            if (audioSource) GlobalScript::ResetPitch(*audioSource);
            pressed = false;
            abandonChain();
            return;
        case TutorialPointer::Event::None:
            break;
    }
    if (pressed && p.event != TutorialPointer::Event::Up) {
        drag();
        return;
    }
    // Reached with a chain only once the pointer is up. release needs n throughout and leaves it
    // unchanged, so it is cleared afterwards.
    if (n > 0) release();
    n = 0;
}

// Takes the first block under the pointer; over a gap the chain stays as it is.
void TutorialGameMaster::drag() {
    int x = -1;
    for (int i = 0; i < static_cast<int>(block.size()); ++i) {
        qb::GameObject* g = block[static_cast<size_t>(i)].get();
        // Blocks merged away leave an empty slot.
        if (!g) continue;
        const qb::Vec3 c = g->worldPosition();
        if (MouseInBlock(c.x, c.y)) {
            x = i;
            break;
        }
    }
    if (x < 0) return;
    // Moving back onto the last block but one undoes the last join: with the chain 4, 5, 8 and the
    // pointer on 5, block 8 is dropped. This has to come before tryJoin, which would refuse 5 as
    // already clicked.
    if (n >= 2 && x == st[static_cast<size_t>(n - 2)]) {
        stepBack();
        return;
    }
    tryJoin(x);
}

void TutorialGameMaster::stepBack() {
    unclick(st[static_cast<size_t>(n - 1)]);
    // Called before n drops, so it gets the length with the removed block counted, whereas
    // lineCreate in join gets the length without the new one. Moving either change of n would
    // shift the line number.
    if (lineScript) lineScript->DestroySingleLine(n);
    --n;
    GlobalScript::playSound(audioSource.get(), unSelectClip, false);
    lightHaptic();
}

void TutorialGameMaster::tryJoin(int x) {
    if (getclicked(x)) return;
    // The first block has no predecessor, so any block can start a chain; later ones must touch
    // the last block and satisfy the chain rule for their numbers and the current length.
    if (n > 0) {
        const int last = st[static_cast<size_t>(n - 1)];
        if (!checkAdject(last, x)) return;
        if (!chain_rule::canFollow(getNum(last), getNum(x), n)) return;
    }
    // Keeps the write to st[n] in join within its bounds.
    if (n >= static_cast<int>(st.size())) return;
    join(x);
}

void TutorialGameMaster::join(int x) {
    if (qb::GameObject* h = hand.get()) h->setActive(false);
    GlobalScript::playSound(audioSource.get(), selectClip, true);
    click(x);
    st[static_cast<size_t>(n)] = x;
    blockcontroler* b = view(x);
    const qb::Color color = b && b->mainImage ? b->mainImage->color : qb::Color{};
    if (lineScript) lineScript->lineCreate(n, block[static_cast<size_t>(x)]->worldPosition(), color);
    if (b) b->PlaySelectAnim();
    lightHaptic();
    ++n;
}

// Needs at least one block in the chain, since it reads st[n - 1]. Blocks holding 2, 2 and 4 give
// a sum of 8, which mergedValue turns into the number shown on the last one.
void TutorialGameMaster::release() {
    if (lineScript) lineScript->DestroyAllLine();
    const int lastIndex = st[static_cast<size_t>(n - 1)];
    qb::GameObject* last = block[static_cast<size_t>(lastIndex)].get();
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        const int x = st[static_cast<size_t>(i)];
        sum += getNum(x);
        // The last block adds its number but stays on the board as the target.
        if (i == n - 1 || !last) continue;
        qb::GameObject* source = block[static_cast<size_t>(x)].get();
        if (!source) continue;
        // A copy makes the flight, so the real block can leave the board at once.
        qb::GameObject* copy = qb::instantiate(*source, gameGround.get());
        copy->setWorldPosition(source->worldPosition());
        if (auto* canvas = copy->getComponent<qb::Canvas>()) {
            canvas->overrideSorting = true;
            canvas->sortingOrder = -1;  // behind the blocks
        }
        copy->tag = "DuplicateBlock";
        copy->setParent(last, true);
        qb::Ref<qb::GameObject> ref(copy);
        const float flight = qb::screen::reducedMotion() ? kReducedCopyFlightTime : kCopyFlightTime;
        qb::tween::move(*copy, last->worldPosition(), flight).onComplete([ref] {
            if (qb::GameObject* g = ref.get()) qb::destroy(g);
        });
        qb::destroy(source);
        // The slot is emptied, not erased: indices in st and the row arithmetic of checkAdject
        // depend on the positions staying put.
        block[static_cast<size_t>(x)] = nullptr;
    }
    blockcontroler* target = view(lastIndex);
    if (target) target->isLast = true;
    // A single block ends no step: the same board stays in play. With two or more, input closes
    // and the next step is scheduled, its handle kept so that ClickToStart can cancel it.
    if (n >= 2) {
        GlobalScript::playSound(audioSource.get(), mergeClip, false);
        checkPlay = false;
        nextStep_ = invoke([this] { SetGameData(); }, kStepDelay);
    }
    setNum(lastIndex, mergedValue(sum));
    unclick(lastIndex);
}

// Unmarks the blocks without changing their numbers. It does no harm with an empty chain, and
// clearing pressed means a new press is needed before dragging again.
void TutorialGameMaster::abandonChain() {
    if (lineScript) lineScript->DestroyAllLine();
    for (int i = 0; i < n; ++i) unclick(st[static_cast<size_t>(i)]);
    n = 0;
    pressed = false;
    keyChain = false;
}

}  // namespace quibrant
