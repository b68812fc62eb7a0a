#pragma once
// The board controller: owns the grid of blocks, the game state, the score and the board's random
// generator; reads the finger every frame, merges chains, refills, ends and revives the game, and
// carries the in-game menu actions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/BestScore.hpp"
#include "board/BlockAvailability.hpp"
#include "board/BoardCursor.hpp"
#include "board/ColorHandler.hpp"
#include "board/DublicateBlockHandler.hpp"
#include "board/GameData.hpp"
#include "board/GameRecord.hpp"
#include "board/GameState.hpp"
#include "board/LineScript.hpp"
#include "board/blockcontroler.hpp"
#include "platform/Audio.hpp"
#include "platform/Component.hpp"
#include "platform/Random.hpp"
#include "platform/Signal.hpp"
#include "platform/Ui.hpp"
#include "rewards/BadgeHandler.hpp"
#include "rewards/CoinsHandler.hpp"
#include "rewards/CongratulationsHandler.hpp"
#include "rewards/UndoData.hpp"
#include "rewards/UndoHandler.hpp"
#include "shell/GuiHandler.hpp"

namespace quibrant {

class GameMaster : public qb::Behaviour<GameMaster> {
public:
    static inline qb::Ref<GameMaster> gameMaster;

    qb::Ref<qb::AudioSource> audioSource;
    qb::AudioClip selectClip;
    qb::AudioClip unSelectClip;
    qb::AudioClip highNumClip;
    qb::AudioClip hintClip;
    qb::AudioClip mergeClip;
    bool shouldMove = true;  ///< false while a merge flight is running: the board takes no input

private:
    int64_t _score = 0;

public:
    bool isUseCrack = false;
    GameState gameState = GameState::none;
    qb::Ref<ColorHandler> colorHandler;
    qb::Ref<LineScript> lineScript;
    qb::Ref<GuiHandler> guiHandler;
    qb::Ref<BadgeHandler> badgeHandler;
    qb::Ref<CongratulationsHandler> congratulationsHandler;
    qb::Ref<CoinsHandler> coinsHandler;
    qb::Ref<UndoHandler> undoHandler;
    qb::Ref<BoardCursor> cursor;       ///< the keyboard's place on the board; keys do nothing without it
    qb::Ref<qb::Text> chainValueText;  ///< the value the chain being drawn will make, near the board's top
    float startBlockX = 0, startBlockY = 0;  ///< local position of cell (0, 0) in gameGround
    float blockSpaceX = 0, blockSpaceY = 0;
    int row = 0;     ///< cells per column
    int column = 0;  ///< columns
    qb::Ref<qb::GameObject> blockPrefab;
    qb::Ref<qb::Canvas> actionMenu;
    qb::Ref<qb::GameObject> gameGround;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("GameMaster")("audioSource", audioSource)("colorHandler", colorHandler)(
                "lineScript", lineScript)("guiHandler", guiHandler)("badgeHandler", badgeHandler)(
                "congratulationsHandler", congratulationsHandler)("coinsHandler", coinsHandler)(
                "undoHandler", undoHandler)("chainValueText", chainValueText)("blockPrefab", blockPrefab)(
                "gameGround", gameGround);
    }
    std::vector<qb::Ref<blockcontroler>> block;  ///< by board index: row + column × `row`
    DublicateBlockHandler dublicateBlockHandler;
    BlockAvailability blockAvailability;
    qb::Vec3 mousePos;
    bool pressed = false;
    std::array<int, 40> st;  ///< the chain's board indices in selection order, then -1
    int selectedBlock = 0;
    bool keyChain = false;  ///< the chain was started by a key: it waits for Enter instead of a lift
    float blockSize = 0;
    std::vector<int> mActiveLine;
    qb::Rng rand;
    float probability_weak_factor_1 = 0;  ///< scales the refill chances while the highest is below 1,024
    float probability_weak_factor_2 = 0;  ///< ... and from 1,024 on
    float probability_medium_cut = 0;
    float probability_big_cut = 0;

    GameMaster() { st.fill(-1); }

    void awake() override;
    void start() override;
    void update() override;
    /// Without a finger on the board its frame calls only repeat themselves (keys wait as input).
    int quietFrames(const qb::FrameForecast& f) const override {
        return pressed || selectedBlock > 0 ? 1 : f.limit();
    }

    // --- board set-up and score ---
    void GameStart(bool loadGame);
    int64_t score() const { return _score; }
    /// Also raises the stored best score and raises `scoreChanged`. Scores stop at
    /// `GameData::kMaxScore` instead of overflowing.
    void score(int64_t v);
    /// After every change of the score: the score and the stored best (the score label listens).
    qb::Signal<int64_t, int64_t> scoreChanged;
    /// When a game ends for want of a move, before the pause that leads to the game-over screen.
    qb::Signal<> gameEnded;
    void addScore(int64_t gain);
    int64_t GetHighestNum() const;
    void ChangeTheme();
    void setNum(int x, int64_t t);
    int64_t getNum(int x) const;
    void setPosition(int x, int i, int j);
    void movetoPosition(int x, int cnt);
    void movePositionRevive(int x, int i, int j);
    void click(int x);
    void unclick(int x);
    bool getclicked(int x) const;

    // --- chain selection ---
    bool CanAdd(int iNewBlock) const;
    /// Cells `a` and `b` (board indices) touch, diagonals included.
    bool neighbourCells(int a, int b) const;
    float GetMergeDistance(const blockcontroler& IBlock) const;
    bool MouseInBlock(float x, float y) const;
    /// Drops the chain being drawn without merging: lines removed, blocks unmarked.
    void AbandonChain();
    /// Arrows move the cursor; Space or Enter starts or grows a chain at it, Enter on the chain's last
    /// block releases it, Backspace takes the last block back.
    void ReadBoardKeys();

    // --- merge and refill ---
    /// A power of two for a new block: 2 to 16 for the first fill (`newNum` 0), growing with the
    /// highest number on the board for a refill (`newNum` 1).
    int64_t Rand(int newNum);
    void MoveDuplicateBlockToZero(const qb::Ref<qb::GameObject>& obj);
    /// The largest power of two not above `sum`, at most 2^50.
    static int64_t mergedValue(int64_t sum);

    // --- move availability, game over, revive ---
    void GameEnd();
    void ReArrangeBlocks();
    void Revive();
    void ResetBlocksPos();
    void ClickToRevive();
    /// Asks for an undo of the last move; ignored while a merge flight runs.
    void ClickToUndo();
    void SetBlocksAfterUndo(UndoData undoData, int availableUndo);
    void ClickUseCrackBlack();
    std::vector<int64_t> numbers() const;

    // --- the game's record (what the player did, for a replay) ---
    /// The seed of the next new classic game, taken once (a replay's); a fresh one otherwise.
    static inline std::optional<uint64_t> nextSeed;
    GameRecord record;
    /// False for a game continued from a save that has no record beside it: it plays, unranked.
    bool recordUsable = false;
    /// How the revive that `Revive` is about to record was paid; set by the game-over screen.
    bool reviveByVideo = false;
    /// Writes the record and the generator's state beside the saved game.
    void persistRecord();
    /// The record's events as its text holds them, kept as they are appended: the record is written
    /// after every move, and writing its whole game again each time cost a long game's moves more and
    /// more.
    std::string recordEvents;
    /// Plays a recorded chain through the same selection and release steps a finger drives. False,
    /// with the reason and nothing changed, when the board would not take it.
    bool PlayChain(const std::vector<int>& cells, std::string& why);

    // --- menu actions ---
    /// Once the game has ended, pause and undo are unusable until a revive or a new game.
    void SetEndedGameButtons(bool ended);
    /// Escape drops a chain being drawn, else opens or closes the pause pop-up; Z undoes; each only where
    /// its button could be pressed.
    void ReadMenuKeys();
    void ClickToPause();
    void ClickToClosePause();
    void PauseHomeClick();
    void HomeAssuranceQuitClick();
    void HomeAssiranceCloseClick();
    void ClickToHome();
    void ClickToReStart();

    static constexpr const char* kBestScoreKey = BestScore::kKey;
    static constexpr int64_t kMaxNumber = GameData::kMaxNumber;  ///< the largest number a block holds
    static constexpr float kGameOverDelay = 2.5f;

private:
    void SetGameData(bool loadGame);
    void startRecord();
    void restoreRecord();
    void recordEvent(RecordEvent e);
    void BlocksAnimation();
    qb::Routine waitForScale(qb::Ref<blockcontroler> b, float delay);
    void readInput();
    void inputStep();
    void showChainValue();
    void selectAt(int x);
    void stepBack();
    void addBlock(int x);
    void dropChain();
    void keyStepBack();
    void releaseKeyChain();
    void followCursor();
    void lightPulse();
    void release();
    void collapseAndRefill();
    qb::Routine GameOverCo();
    bool onBoard(int x) const { return cell(x) != nullptr; }
    /// The block in cell `x`, or null: one look-up of its handle where onBoard and the access took two.
    blockcontroler* cell(int x) const {
        return x >= 0 && static_cast<size_t>(x) < block.size() ? block[x].get() : nullptr;
    }
};

}  // namespace quibrant
