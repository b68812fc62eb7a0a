/*
 * Checks a recorded game by playing it again on the real board and reporting the score, best
 * number and moves it leads to. replayText parses the record and replay does the rest: it boots
 * the game scene, compares version and parameters, starts a game from the record's seed and
 * applies the events in order, letting the board settle before each. The first thing that does not
 * fit ends the replay with an error. The board is reached through the global GameMaster, and the
 * app passed in is rebooted by every replay that gets past the first checks.
 */
#include "ports/headless/Replayer.hpp"

#include <algorithm>
#include <chrono>

#include "board/GameMaster.hpp"
#include "platform/Platform.hpp"
#include "shell/GlobalScript.hpp"

namespace qb::headless {

namespace {

using quibrant::GameMaster;
using quibrant::GameState;
using quibrant::RecordEvent;

// Generous bounds in frames: a merge settles in about 5, the game-over screen opens after 50.
constexpr int kSettleFrames = 200;
constexpr int kGameOverFrames = 400;

// Starts from a fresh result, so a replay refused halfway reports no partial moves or best number.
ReplayResult refused(std::string why) {
    ReplayResult r;
    r.error = std::move(why);
    return r;
}

// The coin probability counts as 0 when the board has no coinsHandler.
bool sameParams(const quibrant::GameRecord& r, const GameMaster& gm) {
    const quibrant::RefillParams game{gm.probability_weak_factor_1, gm.probability_weak_factor_2,
                                      gm.probability_medium_cut, gm.probability_big_cut,
                                      gm.coinsHandler ? gm.coinsHandler->coinProbablity : 0.0f};
    return r.columns == gm.column && r.rows == gm.row && r.refill == game;
}

}  // namespace

ReplayResult Replayer::replayText(std::string_view json, double timeLimitSeconds) {
    std::string error;
    std::optional<quibrant::GameRecord> record = quibrant::GameRecord::fromJson(json, &error);
    if (!record) return refused(error);
    return replay(*record, timeLimitSeconds);
}

ReplayResult Replayer::replay(const quibrant::GameRecord& record, double timeLimitSeconds) {
    using Clock = std::chrono::steady_clock;
    // A steady clock, so changes to the system time do not matter. The limit includes the boot but
    // not the parsing in replayText, and it is only tested between frames and events.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(timeLimitSeconds));
    if (record.version != quibrant::GameRecord::kVersion) return refused("unknown record version");
    if (record.events.size() > quibrant::GameRecord::kMaxEvents) return refused("too many events");

    HeadlessApp::BootOptions o;
    o.scene = "NewGame";
    o.dt = kFrameSeconds;
    // A finished tutorial, and a wallet that pays for every undo: what the player paid with does not
    // decide the board, only that the undo happened (the game records only undos that did).
    o.prefs = {{"Tutorial", int32_t{1}}, {"totalCoins", int32_t{1} << 30}};
    if (!app_.boot(o)) return refused("the game scene is missing");
    app_.frames(2);
    GameMaster* gm = GameMaster::gameMaster.get();
    if (!gm) return refused("the game scene has no board");
    if (record.app != qb::application::version()) return refused("the record is of another app version");
    if (!sameParams(record, *gm)) return refused("the board's size or refill parameters are not the game's");

    // These globals are set before GameStart so that the new game can pick them up; the game the
    // boot made used other values.
    quibrant::GameData::daily = record.board == "daily";
    quibrant::GameData::dailySeed = record.seed;
    quibrant::GameData::dailyDate = record.date;
    GameMaster::nextSeed = record.seed;
    gm->GameStart(false);

    ReplayResult out;
    // Keeps the maximum seen so far, so an undo that takes the highest number back does not lower
    // `best`.
    auto highest = [&] { out.best = std::max(out.best, gm->GetHighestNum()); };
    // Runs frames until `ready`; false when the bound or the time limit passes first.
    auto runUntil = [&](auto ready, int bound) {
        // `ready` is tested before each frame, so a condition that already holds costs none. With
        // a bound of 200, up to 200 frames run and the condition is tested once more after the
        // last.
        for (int i = 0; !ready(); ++i) {
            if (i >= bound || Clock::now() > deadline) return false;
            app_.frame();
            // Fetched again because a frame may replace or destroy the board. After a false return
            // `gm` can be null, so callers must leave at once.
            gm = GameMaster::gameMaster.get();
            if (!gm) return false;
        }
        return true;
    };
    // A finished game counts as settled too; otherwise the wait before a revive would run into its
    // bound.
    auto settled = [&] { return gm->gameState != GameState::Running || gm->shouldMove; };
    highest();
    for (size_t i = 0; i < record.events.size(); ++i) {
        const RecordEvent& e = record.events[i];
        const std::string at = "event " + std::to_string(i) + ": ";
        if (!runUntil(settled, kSettleFrames)) return refused(at + "the replay ran out of time");
        switch (e.kind) {
            case RecordEvent::Kind::Chain: {
                if (gm->gameState == GameState::GameOver) return refused(at + "a move after the game ended");
                std::string why;
                if (!gm->PlayChain(e.chain, why)) return refused(at + why);
                // Counts chains only; an undo does not take one off.
                ++out.moves;
                highest();
                break;
            }
            case RecordEvent::Kind::Undo: {
                if (gm->gameState == GameState::GameOver) return refused(at + "an undo after the game ended");
                // A missing undoHandler counts as an empty stack, which also makes the access
                // after the click valid.
                const size_t before = gm->undoHandler ? gm->undoHandler->undoBlock.size() : 0;
                if (before == 0) return refused(at + "an undo with no move to take back");
                gm->ClickToUndo();
                // The stack shows whether the click took effect: from 3 entries it must go to
                // exactly 2.
                if (gm->undoHandler->undoBlock.size() != before - 1)
                    return refused(at + "the undo was refused");
                break;
            }
            case RecordEvent::Kind::Revive: {
                if (gm->gameState != GameState::GameOver) return refused(at + "a revive while the game runs");
                // The state turns to GameOver before the screen opens, so the revive waits for the
                // screen. A missing handler or screen counts as not open yet.
                auto screenOpen = [&] {
                    const quibrant::GuiHandler* gui = gm->guiHandler.get();
                    return gui && gui->GameOverScreen && gui->GameOverScreen->owner()->activeSelf();
                };
                if (!runUntil(screenOpen, kGameOverFrames)) return refused(at + "the replay ran out of time");
                gm->reviveByVideo = e.video;
                gm->ClickToRevive();
                break;
            }
        }
        // The callback sees the board right after the event, before the frames that settle it.
        if (onEvent) onEvent(i, *gm);
        // Needed besides the test in runUntil, which does not look at the clock when the board is
        // already settled.
        if (Clock::now() > deadline) return refused(at + "the replay ran out of time");
    }
    out.ok = true;
    out.score = gm->score();
    out.ended = gm->gameState == GameState::GameOver;
    return out;
}

}  // namespace qb::headless
