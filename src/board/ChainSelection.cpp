// The board's per-frame input step: the finger grows, steps back or releases the chain.
#include <limits>

#include "board/AbbrevationUtility.hpp"
#include "board/ChainRule.hpp"
#include "board/GameMaster.hpp"
#include "platform/Input.hpp"
#include "platform/Screen.hpp"
#include "shell/DeveloperKeys.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/VibrateManager.hpp"

namespace quibrant {

namespace {
constexpr float kHitHalfSize = 0.3f;  // world units either side of a block centre

}  // namespace

void GameMaster::lightPulse() {
    if (VibrateManager* v = VibrateManager::Instance.get()) v->PlayLightHaptic();
}

void GameMaster::update() {
    // Ends the game in any state once there is one; on the start screen it would wipe the saved game.
    if (DeveloperKeys::pressed(qb::Key::E) && gameState != GameState::none) GameEnd();
    ReadMenuKeys();
    ReadBoardKeys();
    inputStep();
    followCursor();
    showChainValue();
}

void GameMaster::showChainValue() {
    qb::Text* label = chainValueText.get();
    if (!label) return;
    const bool shown = selectedBlock >= 2;
    if (shown) {
        int64_t sum = 0;
        for (int i = 0; i < selectedBlock; ++i) sum += getNum(st[i]);
        std::string text = AbbrevationUtility::AbbreviateNumber(mergedValue(sum));
        if (label->text != text) label->text = std::move(text);
    }
    if (label->owner()->activeSelf() != shown) label->owner()->setActive(shown);
}

void GameMaster::inputStep() {
    if (gameState != GameState::Running || !shouldMove) return;
    readInput();
    if (pressed && (keyChain || (cursor && cursor->shown()))) {
        // The finger takes over from the keys: their chain is dropped and the cursor put away.
        if (keyChain) dropChain();
        if (cursor) cursor->hide();
    }
    if (!pressed && keyChain) return;  // a chain drawn by keys waits for Enter, not for a lift
    if (pressed) {
        for (int x = 0; x < static_cast<int>(block.size()); ++x) {
            if (!block[x]) continue;
            qb::Vec3 p = block[x]->gameObject().worldPosition();
            if (MouseInBlock(p.x, p.y)) {
                selectAt(x);
                break;
            }
        }
        return;
    }
    if (selectedBlock > 0) release();
    selectedBlock = 0;
    st.fill(-1);
}

void GameMaster::readInput() {
    auto toWorld = [](qb::Vec2 px) {
        qb::Vec3 w = qb::camera::screenToWorld(px);
        return qb::Vec3{w.x, w.y, 0};
    };
    if (qb::input::touchCount() > 0) {
        qb::Touch t = qb::input::getTouch(0);
        if (t.phase == qb::TouchPhase::Began) pressed = true;
        if (t.phase == qb::TouchPhase::Canceled) {
            // The system took the touch away (a call, a pulled-down panel): the chain is abandoned.
            AbandonChain();
            return;
        }
        if (t.phase == qb::TouchPhase::Ended) {
            pressed = false;
            if (audioSource) GlobalScript::ResetPitch(*audioSource);
            return;
        }
        mousePos = toWorld(t.position);
        return;
    }
    if (!qb::input::getMouseButton(0)) {
        if (pressed && audioSource) GlobalScript::ResetPitch(*audioSource);
        pressed = false;
        return;
    }
    pressed = true;
    mousePos = toWorld(qb::input::mousePosition());
}

void GameMaster::AbandonChain() {
    if ((pressed || keyChain) && audioSource) GlobalScript::ResetPitch(*audioSource);
    pressed = false;
    dropChain();
}

void GameMaster::dropChain() {
    if (selectedBlock > 0 && lineScript) lineScript->DestroyAllLine();
    for (int i = 0; i < selectedBlock && i < static_cast<int>(st.size()); ++i) unclick(st[i]);
    selectedBlock = 0;
    st.fill(-1);
    keyChain = false;
}

void GameMaster::selectAt(int x) {
    if (selectedBlock >= 2 && x == st[selectedBlock - 2]) {
        stepBack();
        return;
    }
    addBlock(x);
}

void GameMaster::stepBack() {
    unclick(st[selectedBlock - 1]);
    if (lineScript) lineScript->DestroySingleLine(selectedBlock);
    st[selectedBlock - 1] = -1;
    --selectedBlock;
    GlobalScript::playSound(audioSource.get(), unSelectClip, false);
    lightPulse();
}

void GameMaster::addBlock(int x) {
    if (getclicked(x)) return;
    if (selectedBlock > 0 && !CanAdd(x)) return;
    if (selectedBlock >= static_cast<int>(st.size())) return;  // the chain is as long as it can be
    GlobalScript::playSound(audioSource.get(), selectClip, true);
    click(x);
    st[selectedBlock] = x;
    blockcontroler& b = *block[x];
    qb::Color color = b.mainImage ? b.mainImage->color : qb::Color{};
    if (lineScript) lineScript->lineCreate(selectedBlock, b.gameObject().worldPosition(), color);
    b.PlaySelectAnim();
    ++selectedBlock;
    lightPulse();
}

bool GameMaster::CanAdd(int iNewBlock) const {
    if (selectedBlock < 1 || !onBoard(iNewBlock) || !onBoard(st[selectedBlock - 1])) return false;
    const int lastIndex = st[selectedBlock - 1];
    // Neighbours by cell, diagonals included, never by distance: blocks still falling stand between
    // cells, and a rule decided by positions could not be replayed from the board indices alone.
    if (!neighbourCells(lastIndex, iNewBlock)) return false;
    const blockcontroler& last = *block[lastIndex];
    const blockcontroler& candidate = *block[iNewBlock];
    return chain_rule::canFollow(last.getNum(), candidate.getNum(), selectedBlock);
}

bool GameMaster::neighbourCells(int a, int b) const {
    if (row <= 0 || a == b || a < 0 || b < 0) return false;
    const int dj = a / row - b / row, dk = a % row - b % row;
    return dj >= -1 && dj <= 1 && dk >= -1 && dk <= 1;
}

float GameMaster::GetMergeDistance(const blockcontroler& IBlock) const {
    float best = std::numeric_limits<float>::infinity();
    qb::Vec3 p = IBlock.gameObject().worldPosition();
    for (auto& b : block) {
        const blockcontroler* other = b.get();
        if (!other || other == &IBlock) continue;
        float d = qb::planarDistance(p, other->gameObject().worldPosition());
        if (d < best) best = d;
    }
    return best;
}

bool GameMaster::MouseInBlock(float x, float y) const {
    return std::fabs(x - mousePos.x) <= kHitHalfSize && std::fabs(y - mousePos.y) <= kHitHalfSize;
}

}  // namespace quibrant
