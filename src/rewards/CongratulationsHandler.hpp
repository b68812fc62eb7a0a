#pragma once
// What a merge achieved: a short chain earns an encouragement word; a long chain, a new badge and a
// new highest number each earn a message on the congratulation panel, shown one after the other.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/blockcontroler.hpp"
#include "platform/Animator.hpp"
#include "platform/Audio.hpp"
#include "platform/Component.hpp"
#include "platform/Function.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class CongratulationsHandler : public qb::Behaviour<CongratulationsHandler> {
public:
    int32_t minNumForCongo = 0;    ///< least merged number that counts as a new highest number
    int32_t minNumForAds = 0;      ///< least merged number whose quiet move still closes the panel
    int32_t minCardConnected = 0;  ///< least chain length celebrated as numbers connected
    qb::Ref<qb::Animator> congratulationPanelAnim;  ///< triggers "Enable" and "Disable"
    qb::Ref<qb::Animator> encourageAnim;            ///< trigger "Play"
    qb::Ref<qb::Text> encouragementText;
    /// Words by chain length, shortest chain first; the last is also every congratulation's title.
    std::vector<std::string> encouragementList;
    qb::Ref<qb::Text> titleText;
    qb::Ref<qb::Text> messageText;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("CongratulationsHandler")("congratulationPanelAnim", congratulationPanelAnim)(
                "encourageAnim", encourageAnim)("encouragementText", encouragementText)(
                "titleText", titleText)("messageText", messageText);
    }
    qb::AudioClip congratulationClip;
    float animationLenght = 1;  ///< seconds each message stays at full size

    enum class Message { connected, badge, number };

    /// Called once per merge of two or more blocks, with `lastBlock` already holding the merged number.
    void CheckCongratulations(const std::vector<qb::Ref<blockcontroler>>& block,
                              const blockcontroler& lastBlock, int selectedBlock, bool badgeAnim);
    /// The word for a chain of `index` blocks; longer chains than the list take its last word.
    void ShowEncouragement(int index);
    /// Whether the congratulation panel is on screen (opening, showing or closing).
    bool panelShown() const;
    /// Takes the panel and the word off the board at once (the no-move indicator needs the place).
    void HideAll();

    /// The messages a move earns, in the order they are shown.
    static std::vector<Message> messageOrder(bool connected, bool badge, bool newHigh);
    static std::string connectedText(int chainLength);
    static std::string badgeText(int64_t number);
    static std::string numberText(int64_t number);

    static constexpr float kGrowTime = 0.3f;
    static constexpr float kShrinkTime = 0.1f;
    static constexpr float kCloseDelay = 0.5f;

private:
    bool CheckHighestNum(const blockcontroler& blockN,
                         const std::vector<qb::Ref<blockcontroler>>& block) const;
    void ShowCongratulation(bool _checkConnectdCard, bool _checkbadgeAnim, bool _checkGotNumAnim,
                            int _selectedBlock, int64_t _number);
    void OpenCongratulationScreen(const qb::Function<void()>& action);
    void ShowConnectedCardAnimation(int _selectedBlock, qb::Function<void()> callBack);
    void ShowBadgeAnimation(int64_t _badgeNum, qb::Function<void()> callBack);
    void ShowGitNumberAnimation(int64_t _Num, qb::Function<void()> callBack);
    void SetCongratulationData(const std::string& _title, const std::string& _message,
                               const qb::Function<void()>& callBack);
    qb::Routine DisableCongratulationsAnim();
    /// Shows message `i` of `messages`; its completion shows the next, the last one closes the panel.
    void showFrom(std::vector<Message> messages, size_t i, int chainLength, int64_t number);
    std::string title() const;

    int waitingWord_ = 0;  ///< the chain length whose word shows once the panel has closed; 0 for none
};

}  // namespace quibrant
