#pragma once
// The scripted first-run boards: a simplified twin of the game board's controller with the same chain
// rules, sounds, haptics, lines and block views, but no refill, score, coins, undo, badges or saving.
// Each step shows a small board laid out in the scene; any merged chain of two or more blocks ends it,
// and one second later the next step follows. After the last one the tutorial is marked as finished and
// the game scene loads.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardCursor.hpp"
#include "board/LineScript.hpp"
#include "board/blockcontroler.hpp"
#include "platform/Audio.hpp"
#include "platform/Component.hpp"
#include "platform/Ui.hpp"
#include "tutorial/TutorialData.hpp"

namespace quibrant {

class TutorialGameMaster : public qb::Behaviour<TutorialGameMaster> {
public:
    qb::Ref<qb::Text> aboveText;
    qb::Ref<qb::Image> bgImage;
    std::vector<std::string> tutoAnim;        ///< the hand's animator state per step, used in order
    qb::Ref<qb::GameObject> hand;             ///< carries an Animator
    std::vector<TutorialData> tutorialDatas;  ///< the steps still to come
    qb::Ref<qb::AudioSource> audioSource;
    qb::AudioClip selectClip;
    qb::AudioClip unSelectClip;
    qb::AudioClip mergeClip;
    qb::Ref<LineScript> lineScript;
    int row = 1;                                 ///< blocks per line of every step's layout
    qb::Ref<qb::GameObject> gameGround;          ///< parent of the merge copies
    std::vector<qb::Ref<qb::GameObject>> block;  ///< the current step's blocks, by index
    qb::Vec3 mousePos;
    bool pressed = false;
    std::array<int, 40> st{};         ///< the chain's block indices in the order they joined
    int n = 0;                        ///< blocks in the chain
    qb::Ref<qb::GameObject> previGO;  ///< the previous step's blocks container

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("TutorialGameMaster")("aboveText", aboveText)("bgImage", bgImage)("hand", hand)(
                "audioSource", audioSource)("lineScript", lineScript)("gameGround", gameGround);
    }
    bool checkPlay = false;       ///< input is accepted
    qb::Ref<BoardCursor> cursor;  ///< the keyboard's place on the step's board (keys do nothing without)
    bool keyChain = false;        ///< the chain was started by a key: it waits for Enter

    void awake() override;
    void start() override;
    void update() override;

    /// Moves to the next step at once, or ends the tutorial when none is left (the NEXT button).
    void ClickToStart();

    void setNum(int x, int64_t t);
    int64_t getNum(int x) const;
    void click(int x);
    void unclick(int x);
    bool getclicked(int x) const;
    bool MouseInBlock(float x, float y) const;
    /// Neighbours by grid index: lines (index / row) and places (index mod row) differ by at most 1.
    bool checkAdject(int x, int y) const;
    /// The largest power of two not above `sum`; 1 below 2.
    static int64_t mergedValue(int64_t sum);

    static constexpr const char* kNextScene = "NewGame";
    static constexpr float kHitHalfSize = 0.4f;  ///< world units either side of a block centre
    static constexpr float kStepDelay = 1.0f;    ///< after a merge, before the next step
    static constexpr float kTextPopTime = 0.5f;
    static constexpr float kBlockPopTime = 0.5f;
    static constexpr float kBlockPopStagger = 1.0f / 30;  ///< block i pops in i times this late
    static constexpr float kCopyFlightTime = 0.5f;
    static constexpr float kReducedCopyFlightTime = 0.05f;  ///< with reduced motion, as on the board

private:
    void SetGameData();
    qb::Routine popIn(qb::Ref<qb::GameObject> b, float delay);
    blockcontroler* view(int x) const;
    void drag();
    void join(int x);
    void stepBack();
    /// Joins block x when the chain rule lets it.
    void tryJoin(int x);
    /// The keyboard's turn; true when a key was used this frame.
    bool readKeys();
    void release();
    /// Drops the chain without merging: lines gone, blocks unmarked, no sound.
    void abandonChain();

    int finger_ = -1;             // the touch a press began with
    qb::RoutineHandle nextStep_;  // the step scheduled after a merge
};

}  // namespace quibrant
