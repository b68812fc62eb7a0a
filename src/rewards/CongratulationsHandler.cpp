/*
 * Turns the result of a merge into a word, a run of panel messages, or both. CheckCongratulations
 * judges the merge, messageOrder makes the list, and showFrom walks it: each message's last tween
 * calls the step that shows the next one, and the final step starts the closing routine. The
 * panel's active state and `waitingWord_` are shared between these paths, so that a word due while
 * the panel is up is kept until the closing routine has hidden it. The merged block must hold its
 * new number before the check is made.
 */
#include "rewards/CongratulationsHandler.hpp"

#include <algorithm>

#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "platform/Screen.hpp"
#include "platform/Tween.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

void CongratulationsHandler::CheckCongratulations(const std::vector<qb::Ref<blockcontroler>>& block,
                                                  const blockcontroler& lastBlock, int selectedBlock,
                                                  bool badgeAnim) {
    const bool newHigh = CheckHighestNum(lastBlock, block);
    const bool connected = selectedBlock >= minCardConnected;
    // Must run before the panelShown() test below, because it may open the panel within this call.
    // A short chain that earns a badge then has its word wait instead of appearing under the
    // panel.
    ShowCongratulation(connected, badgeAnim, newHigh, selectedBlock, lastBlock.getNum());
    if (connected) return;
    // The word and the panel share one place: while the panel shows, the word waits for it to close.
    if (panelShown())
        waitingWord_ = selectedBlock;
    else
        ShowEncouragement(selectedBlock);
}

bool CongratulationsHandler::panelShown() const {
    const qb::Animator* a = congratulationPanelAnim.get();
    return a && a->owner()->activeSelf();
}

void CongratulationsHandler::HideAll() {
    // Also stops a close that is still waiting, which could otherwise hide a panel opened after
    // this call. The waiting word is cleared with it, so that no later close brings it back.
    stopAllRoutines();
    waitingWord_ = 0;
    if (qb::Animator* a = congratulationPanelAnim.get()) a->gameObject().setActive(false);
    if (qb::Animator* a = encourageAnim.get())
        if (auto* cg = a->gameObject().getComponent<qb::CanvasGroup>()) {
            // Running tweens are ended before the alpha is set, since one that fades it would
            // write over the 0.
            qb::tween::killAll(a->gameObject());
            qb::tween::killAll(cg->gameObject());
            cg->alpha = 0;
        }
}

// The chain's other blocks still hold their old numbers here, so the merged number must beat them too.
bool CongratulationsHandler::CheckHighestNum(const blockcontroler& blockN,
                                             const std::vector<qb::Ref<blockcontroler>>& block) const {
    // An equal number is enough to fail: a merged 64 is no new highest number while another block
    // holds 64. The merged block itself is left out by address.
    for (auto& b : block)
        if (b && b.get() != &blockN && b->getNum() >= blockN.getNum()) return false;
    return blockN.getNum() >= minNumForCongo;
}

void CongratulationsHandler::ShowEncouragement(int index) {
    if (encouragementList.empty()) return;
    const int last = static_cast<int>(encouragementList.size()) - 1;
    // The shortest chain, 2, takes word 0. With four words a chain of 5 takes word 3, and a chain
    // of 9 gives 7, which is held at 3.
    const int i = std::clamp(index - 2, 0, last);
    if (qb::Text* t = encouragementText.get()) t->text = encouragementList[static_cast<size_t>(i)];
    if (qb::Animator* a = encourageAnim.get()) a->setTrigger("Play");
}

std::vector<CongratulationsHandler::Message> CongratulationsHandler::messageOrder(bool connected, bool badge,
                                                                                  bool newHigh) {
    using M = Message;
    // A short chain's badge outshines its new highest number.
    if (!connected && badge) return {M::badge};
    // With all three flags set the order is connected, badge, number. With none the list stays
    // empty, which tells the caller to open no panel.
    std::vector<M> out;
    if (connected) out.push_back(M::connected);
    if (badge) out.push_back(M::badge);
    if (newHigh) out.push_back(M::number);
    return out;
}

std::string CongratulationsHandler::connectedText(int chainLength) {
    return "You got " + std::to_string(chainLength) + " numbers connected";
}

std::string CongratulationsHandler::badgeText(int64_t number) {
    return "You just got a badge for reaching " + std::to_string(number);
}

std::string CongratulationsHandler::numberText(int64_t number) {
    return "You just got " + std::to_string(number);
}

std::string CongratulationsHandler::title() const {
    return encouragementList.empty() ? std::string() : encouragementList.back();
}

void CongratulationsHandler::ShowCongratulation(bool _checkConnectdCard, bool _checkbadgeAnim,
                                                bool _checkGotNumAnim, int _selectedBlock, int64_t _number) {
    std::vector<Message> messages = messageOrder(_checkConnectdCard, _checkbadgeAnim, _checkGotNumAnim);
    // The closing routine started here leaves the panel active during its wait, so this move's own
    // word, if it has one, still sees an open panel and is shown after the close.
    if (messages.empty()) {
        // Closes a panel an earlier move left open; harmless on a closed one.
        if (_number >= minNumForAds) startRoutine(DisableCongratulationsAnim());
        return;
    }
    qb::Ref<CongratulationsHandler> self(this);
    OpenCongratulationScreen([self, messages, _selectedBlock, _number] {
        if (CongratulationsHandler* h = self.get()) h->showFrom(messages, 0, _selectedBlock, _number);
    });
}

// Needs `i` within the list; ShowCongratulation ensures this by returning on an empty one. The
// list is copied into each step, since the steps run long after the caller has returned. With two
// messages and a hold of 1 s, each takes 1.4 s, so closing starts after 2.8 s.
void CongratulationsHandler::showFrom(std::vector<Message> messages, size_t i, int chainLength,
                                      int64_t number) {
    qb::Ref<CongratulationsHandler> self(this);
    const Message kind = messages[i];
    auto next = [self, messages, i, chainLength, number] {
        CongratulationsHandler* h = self.get();
        if (!h) return;
        if (i + 1 < messages.size())
            h->showFrom(messages, i + 1, chainLength, number);
        else
            h->startRoutine(h->DisableCongratulationsAnim());
    };
    switch (kind) {
        case Message::connected:
            ShowConnectedCardAnimation(chainLength, next);
            break;
        case Message::badge:
            ShowBadgeAnimation(number, next);
            break;
        case Message::number:
            ShowGitNumberAnimation(number, next);
            break;
    }
}

void CongratulationsHandler::OpenCongratulationScreen(const qb::Function<void()>& action) {
    // Runs before the panel is activated, so the title and first message are already set when it
    // appears.
    if (action) action();
    if (qb::Animator* a = congratulationPanelAnim.get()) {
        a->gameObject().setActive(true);
        a->setTrigger("Enable");
    }
    qb::GameObject* sound = qb::createObject("CongratulationSound");
    auto* source = sound->addComponent<qb::AudioSource>();
    // The sound has an object of its own, removed after the clip's length, so neither the closing
    // panel nor the next message cuts it off.
    qb::destroy(sound, congratulationClip.length);
    GlobalScript::playSound(source, congratulationClip, false);
}

void CongratulationsHandler::ShowConnectedCardAnimation(int _selectedBlock, qb::Function<void()> callBack) {
    SetCongratulationData(title(), connectedText(_selectedBlock), std::move(callBack));
}

void CongratulationsHandler::ShowBadgeAnimation(int64_t _badgeNum, qb::Function<void()> callBack) {
    SetCongratulationData(title(), badgeText(_badgeNum), std::move(callBack));
}

void CongratulationsHandler::ShowGitNumberAnimation(int64_t _Num, qb::Function<void()> callBack) {
    SetCongratulationData(title(), numberText(_Num), std::move(callBack));
}

void CongratulationsHandler::SetCongratulationData(const std::string& _title, const std::string& _message,
                                                   const qb::Function<void()>& callBack) {
    if (qb::Text* t = titleText.get()) t->text = _title;
    qb::Text* label = messageText.get();
    if (!label) {
        // Without a label there is no tween to wait for, so the callback runs at once; otherwise
        // the chain would stop here and the panel would never be told to close.
        if (callBack) callBack();
        return;
    }
    label->text = _message;
    qb::GameObject& g = label->gameObject();
    qb::Ref<qb::GameObject> ref(&g);
    const float hold = animationLenght;
    if (qb::screen::reducedMotion()) {
        // Still: shown at full size and hidden in place, on the same timing as the grow and shrink.
        g.localScale = qb::Vec3::one();
        // The scale goes from 1 to 1, so this tween serves purely as a timer: 0.3 + 1 = 1.3 s at
        // the default hold, then 0.1 s more at scale 0.
        qb::tween::scale(g, 1.0f, kGrowTime + hold).onComplete([ref, callBack] {
            if (qb::GameObject* m = ref.get()) {
                m->localScale = {0, 0, 0};
                qb::tween::scale(*m, 0.0f, kShrinkTime).onComplete(callBack);
            }
        });
        return;
    }
    g.localScale = {0, 0, 0};
    // Grow 0.3 s, hold 1 s and shrink 0.1 s make 1.4 s at the default hold. If the label is gone
    // when the growth ends, the callback is not run and the sequence ends there.
    qb::tween::scale(g, 1.0f, kGrowTime).onComplete([ref, hold, callBack] {
        if (qb::GameObject* m = ref.get())
            qb::tween::scale(*m, 0.0f, kShrinkTime).setDelay(hold).onComplete(callBack);
    });
}

qb::Routine CongratulationsHandler::DisableCongratulationsAnim() {
    if (qb::Animator* a = congratulationPanelAnim.get()) a->setTrigger("Disable");
    co_await qb::WaitForSeconds{kCloseDelay};
    if (qb::Animator* a = congratulationPanelAnim.get()) a->gameObject().setActive(false);
    // Read after the wait, not before, so a word set or cleared during the closing half second
    // counts. If several moves left a word, the last one is shown. It is reset to 0 first, so a
    // later close does not repeat it.
    if (const int word = waitingWord_; word > 0) {
        waitingWord_ = 0;
        ShowEncouragement(word);
    }
}

}  // namespace quibrant
