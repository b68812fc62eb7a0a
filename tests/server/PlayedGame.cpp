/*
 * Plays a game with random chains through the headless driver and returns its record, score and
 * whether it ended. The seeds and the move limit steer the play, and the game may stop sooner when
 * it is over or no chain is found.
 */
#include "PlayedGame.hpp"

#include <nlohmann/json.hpp>

#include "board/GameData.hpp"
#include "board/GameMaster.hpp"
#include "ports/headless/ChainFinder.hpp"
#include "ports/headless/Driver.hpp"

namespace qb::server::test {

using Json = nlohmann::json;

PlayedGame playGame(std::uint64_t bootSeed, int moves, const std::string& dailyDate,
                    std::uint64_t dailySeed) {
    headless::Driver d;
    auto send = [&](const Json& cmd) { return Json::parse(d.handle(cmd.dump())); };
    send({{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", bootSeed}, {"prefs", {{"Tutorial", 1}}}});
    send({{"cmd", "frames"}, {"n", 2}});
    if (!dailyDate.empty()) {
        // Set after the boot and before ClickToStart, so the game that starts is the daily one.
        quibrant::GameData::daily = true;
        quibrant::GameData::dailySeed = dailySeed;
        quibrant::GameData::dailyDate = dailyDate;
    }
    send({{"cmd", "call"}, {"target", "HomeHandler"}, {"action", "ClickToStart"}, {"arg", false}});
    // The chains have their own generator, derived from the boot seed: seed 3 gives 22.
    qb::Rng rng(bootSeed * 7 + 1);
    Json s;
    for (int i = 0; i < moves; ++i) {
        // Waits up to 500 frames, five at a time, for the board to settle before reading it.
        for (int f = 0; f < 100; ++f) {
            s = send({{"cmd", "state"}});
            if (s.at("settled").get<bool>() || s.at("gameState") != "Running") break;
            send({{"cmd", "frames"}, {"n", 5}});
        }
        if (s.at("gameState") != "Running") break;
        std::vector<int64_t> numbers;
        for (auto& b : s.at("board")) numbers.push_back(b.at("n").get<int64_t>());
        auto chain = headless::randomChain(s.at("columns"), s.at("rows"), numbers, rng);
        if (chain.empty()) break;
        Json cells = Json::array();
        for (auto c : chain) cells.push_back({c.column, c.row});
        send({{"cmd", "chain"}, {"cells", cells}});
    }
    // Lets the last chain finish before the result is read.
    send({{"cmd", "seconds"}, {"t", 3}});
    PlayedGame out;
    const quibrant::GameMaster* gm = quibrant::GameMaster::gameMaster.get();
    out.record = gm->record;
    out.score = gm->score();
    out.ended = gm->gameState == quibrant::GameState::GameOver;
    return out;
}

}  // namespace qb::server::test
