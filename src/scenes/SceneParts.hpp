#pragma once
// The pieces the "NewGame" builder puts together.
#include "board/GameMaster.hpp"
#include "board/LineScript.hpp"
#include "platform/GameObject.hpp"
#include "rewards/BadgeHandler.hpp"
#include "rewards/CoinVFXHandler.hpp"
#include "rewards/CoinsHandler.hpp"
#include "rewards/CongratulationsHandler.hpp"
#include "rewards/HammerHandler.hpp"
#include "rewards/UndoHandler.hpp"
#include "services/ConsentManager.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/HomeHandler.hpp"

namespace quibrant::scene_parts {

/// The block template under `holder`: face, flash overlay, number label, coin marker and the canvas
/// whose sorting the flight copies override.
qb::GameObject* blockPrefab(qb::GameObject* holder);
/// One chain segment under `holder`: the main line and, as its first child, the companion line.
qb::GameObject* linePrefab(qb::GameObject* holder);
/// The keyboard's ring under `board`, `scale` times the game board's size (the tutorial's is larger).
BoardCursor* boardCursor(qb::GameObject* board, float scale);

/// Every pop-up of the game scene, wired to the board's menu actions; returns the restart
/// confirmation, which the in-game restart button opens.
qb::GameObject* popUps(GuiHandler& gui, GameMaster& gm, ConsentManager* consent);
/// The start screen, the in-game interface and the no-move-left indicator; fills in `gui` and `home`.
void gameScreens(GuiHandler& gui, HomeHandler& home, GameMaster& gm, qb::GameObject* restartConfirm);
/// The start screen's DAILY and leader-board buttons, and the leader-board pop-up under `popUps`.
void leaderboardScreens(GuiHandler& gui, HomeHandler& home, qb::GameObject* popUps);

struct Rewards {
    CoinsHandler* coins = nullptr;
    UndoHandler* undo = nullptr;
    BadgeHandler* badges = nullptr;
    CongratulationsHandler* congratulations = nullptr;
    CoinVFXHandler* coinVfx = nullptr;
    HammerHandler* hammer = nullptr;
};
/// The reward handlers and what they show: the coin counters and labels, the undo button's count and
/// price tag, the badge screen and its row template, the add-coin pop-up's content with the coin burst,
/// the start screen's offers, the "CoinImg" picture and the hammer. Needs the screens
/// and pop-ups built first; `templates` holds the coin sound template, `board` the flying coins.
Rewards rewards(GuiHandler& gui, HomeHandler& home, GameMaster& gm, qb::GameObject* templates,
                qb::GameObject* board);
/// The congratulation panel and the encouragement word, with their animations, light strip and spinner.
void celebrations(CongratulationsHandler& congratulations, qb::GameObject* gameCanvas);
/// The light strip and the spinning star of the start screen.
void startScreenDecorations(qb::GameObject* startScreen);
/// The colour table of the block levels (`ColorHandler`), for a scene that shows blocks.
ColorHandler* colorTable();
/// The scene's backdrop under its own screen canvas, as large as the screen so that the theme's
/// picture fits any screen shape; the scene's background colour until the theme is applied.
qb::Image* background();
/// The app-wide ad manager (with the forced-update screen), review prompt and server request.
void appServices();
/// The toast panel under its own screen canvas, anchored at the top centre; app-wide.
void toast();

/// The app-wide themes (DataHandler): one background picture and one colour set per theme. Build it
/// before anything that shows the theme.
void dataHandler();
/// The theme pop-up: one entry per theme, with its lock, price and selection, and the way out.
PopUpHandler* themePopUp(qb::GameObject* root, GuiHandler& gui);
/// The game scene's theme switcher.
void themeHandler();
/// Lets the screens below `root` take the current theme: images in the scene's background colour show
/// the theme's picture, panels and buttons in the scene's colours take the theme's. `background`, when
/// given, shows the theme's picture too.
void themeColors(qb::GameObject* root, qb::Image* background = nullptr);

/// The settings pop-up: the three switches, rate, privacy, share and the way out.
PopUpHandler* settingsPopUp(qb::GameObject* root, GuiHandler& gui, ConsentManager* consent);
/// The app-wide music player; `playOnStart` for a scene that may be the first and is not the splash
/// (the splash starts the music itself when it ends).
void soundHandler(bool playOnStart);
/// A click sound on every button below `root`, played on `source`.
void clickSounds(qb::GameObject* root, qb::AudioSource* source);

}  // namespace quibrant::scene_parts
