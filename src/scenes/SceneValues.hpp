#pragma once
// Every value the scenes set: board size and spacing, colours, refill chances, clip lengths, layout
// and text sizes. World units for the board, reference pixels (1080 x 1920) for the screen layer.
#include <array>

#include "platform/Math.hpp"

namespace quibrant::scene_values {

// --- board ---
constexpr int kColumns = 5;
constexpr int kRows = 8;
constexpr float kBlockSize = 0.9f;
// Horizontal pitch 1.04, vertical 1.0: the ratio stays far below the 1.37 at which a diagonal step
// would stop being a neighbour, and five columns still fit the 5.625-unit-wide view.
constexpr float kBlockSpaceX = 0.14f;
constexpr float kBlockSpaceY = 0.10f;
constexpr float kBoardCentreY = -0.3f;  // leaves room for the score bar above and a banner below
constexpr float kStartBlockX = -(kBlockSize + kBlockSpaceX) * (kColumns - 1) / 2.0f;
constexpr float kStartBlockY = kBoardCentreY - (kBlockSize + kBlockSpaceY) * (kRows - 1) / 2.0f;
constexpr float kBoardWidth = (kBlockSize + kBlockSpaceX) * kColumns - kBlockSpaceX;
constexpr float kBoardHeight = (kBlockSize + kBlockSpaceY) * kRows - kBlockSpaceY;
constexpr float kBoardClipMargin = 0.1f;  // a little room for the select flash at the board's edge
// Canvas units kept clear around the board: the interface's two rows at the top, room for a banner at
// the bottom, a margin at the sides.
constexpr float kHudBottom = 320;
constexpr float kBottomSpace = 160;
constexpr float kBoardSideMargin = 30;
constexpr float kBlockCorner = 0.14f;
constexpr float kBlockFontSize = 0.36f;
constexpr unsigned kSelectedRimColor = 0xFFFFFF;
constexpr float kSelectedRimWidth = 0.06f;  // world units
constexpr int kBlockDigitsOrder = 1;        // over the chain's lines (order 0)
constexpr float kCoinSize = 0.26f;

// --- refill chances (the chance of a 32-256 block is medium_cut × weak factor; of a block from 512
// up to the highest, big_cut × weak factor, once the highest reaches 512) ---
// Early games stay small: 6% medium, and 512 and up only 1.5% of the time until 1,024 is made.
constexpr float kProbabilityWeakFactor1 = 0.15f;
// From 1,024 on the board keeps pace with the player: 16% medium, 4% big.
constexpr float kProbabilityWeakFactor2 = 0.4f;
constexpr float kProbabilityMediumCut = 0.4f;
constexpr float kProbabilityBigCut = 0.1f;

// --- block colours by level (2, 4, 8, ...), cycling; each block's digits take whichever of the two
// digit colours stands out more from its face ---
constexpr unsigned kLightDigitColor = 0xFFFFFF;
constexpr unsigned kDarkDigitColor = 0x101010;
constexpr std::array<unsigned, 14> kBlockColors{
        0xE0475B,  // 2: coral red
        0xE8772E,  // 4: orange
        0xC48A00,  // 8: amber
        0x5E9E2F,  // 16: leaf green
        0x16967F,  // 32: teal
        0x1F86C9,  // 64: sky blue
        0x3C5FD6,  // 128: royal blue
        0x6B4BD1,  // 256: indigo
        0x9C3FC0,  // 512: purple
        0xC23A8F,  // 1K: magenta
        0xA3512B,  // 2K: rust
        0x4F7A28,  // 4K: olive
        0x2E6F8E,  // 8K: steel blue
        0x56606B,  // 16K: slate
};

// --- sounds (synthesised by name; lengths in seconds) ---
constexpr float kSelectClipLength = 0.12f;
constexpr float kUnSelectClipLength = 0.10f;
constexpr float kMergeClipLength = 0.35f;
constexpr float kHighNumClipLength = 0.8f;
constexpr float kHintClipLength = 0.4f;

// --- connection lines ---
// Thin enough that a chain's line crossing a block leaves its number readable.
constexpr float kLineWidth = 0.09f;
constexpr float kCompanionLineWidth = 0.22f;
constexpr unsigned kCompanionLineColor = 0xFFFFFF;
constexpr float kCompanionLineAlpha = 0.35f;

// --- keyboard cursor: a light ring over a dark one, visible on every block colour and theme ---
constexpr float kCursorHalfSize = kBlockSize / 2 + 0.05f;  // just outside the block's face
constexpr float kCursorWidth = 0.06f;
constexpr float kCursorBackWidth = 0.14f;
constexpr unsigned kCursorColor = 0xFFFFFF;
constexpr unsigned kCursorBackColor = 0x101418;
constexpr int kCursorOrder = 3;  // over the chain's lines and the digits

// --- sorting orders ---
constexpr int kBackgroundOrder = -10;
constexpr int kBoardOrder = 0;
constexpr int kHudOrder = 10;
constexpr int kPopUpOrder = 20;

// --- screen layer (reference pixels) ---
constexpr unsigned kBackgroundColor = 0x1B2233;
constexpr unsigned kPanelColor = 0x2A3450;
constexpr unsigned kButtonColor = 0x2E71DE;  // white labels on it at 4.6:1
constexpr unsigned kQuietButtonColor = 0x4A5573;
// The in-game icons stand on the bare background and need more contrast than a quiet button.
constexpr unsigned kHudIconColor = 0x9AA6C8;
constexpr unsigned kTextColor = 0xFFFFFF;
// A text field: white text (muted while it shows its hint) on a box darker than every theme's panel.
constexpr unsigned kFieldColor = 0x0E1220;
constexpr float kDimAlpha = 0.6f;  // the shade behind an open pop-up
constexpr float kScoreFontSize = 64;
constexpr float kTitleFontSize = 96;
constexpr float kBodyFontSize = 48;
constexpr float kButtonFontSize = 52;
// No button is smaller to the finger than this: on a phone 360 CSS pixels wide a reference pixel is a
// third of a CSS pixel, so 138 is 46 CSS pixels, above the 44 that fingers need. A smaller-looking
// button keeps its look and gets an invisible touch area of this size around it.
constexpr float kMinTouchSize = 138;
constexpr float kIconButtonSize = kMinTouchSize;
constexpr float kHudMargin = 40;
constexpr float kHudTop = 100;                       // centre of the score bar below the top edge
constexpr float kScoreCaptionFontSize = 30;          // "SCORE / BEST" above the score label
constexpr unsigned kUndoButtonColor = kButtonColor;  // a filled disc: it must not look like restart's arrow
constexpr qb::Vec2 kButtonSize{500, 130};            // "CONTINUE" at Large text's size
constexpr qb::Vec2 kPlayButtonSize{340, 130};        // narrower: the ranks and the daily board flank it
// The questions' panel: room for a title such as "Start a new game?" at Large text's size.
constexpr qb::Vec2 kDialogPanelSize{1000, 760};
constexpr qb::Vec2 kPanelSize{820, 760};
constexpr float kNoMoveLeftShowTime = 2.3f;  // gone just before the game-over screen opens

// --- coins, undo, badges, congratulations ---
// A chain of three recycles two blocks: about one coin every three moves, a paid undo every 15.
constexpr float kCoinProbablity = 0.15f;
// Reached within the first games, so the badge screen fills early; each later badge needs a record.
constexpr int kMinNumberForBadge = 512;
constexpr int kMinNumForCongo = 256;  // a new highest number from 256 on is celebrated
constexpr int kMinNumForAds = 128;    // a quiet merge from 128 on closes a panel left open
constexpr int kMinCardConnected = 6;  // chains of 2 to 5 get a word, 6 and more the panel
// By chain length from 2; the last word (chains of 6 and more) is also the panel's title.
constexpr std::array<const char*, 5> kEncouragementList{"Nice!", "Good!", "Great!", "Superb!", "Awesome!"};
constexpr float kAnimationLenght = 1.1f;  // each congratulation message at full size
constexpr float kTimeOfNotification = 2;  // a toast's showing time
constexpr float kClipCoinMoveLength = 0.25f;
constexpr float kClipCoinCollectLength = 0.3f;
constexpr float kCongratulationClipLength = 1.4f;

// --- reward layout (reference pixels) ---
constexpr unsigned kCoinColor = 0xFFC83D;
constexpr unsigned kHighlightColor = 0xFFD866;  // congratulation titles, encouragement words, badges
constexpr unsigned kMutedTextColor = 0xD2D9EA;  // still 4.5:1 on the lightest backdrop behind it
constexpr int kCongratulationOrder = 15;        // above the in-game interface, below the pop-ups
constexpr int kToastOrder = 30;                 // above everything
constexpr float kHudSecondRow = 242;  // centre of the coin counter row: its buttons clear the first row
constexpr float kChainValueFontSize = 72;
constexpr float kHudCoinSize = 60;
constexpr qb::Vec2 kToastSize{960, 150};
constexpr unsigned kToastColor = 0xF4F6FB;
constexpr unsigned kToastTextColor = 0x1B2233;
constexpr float kToastFontSize = 50;
constexpr float kEncouragementFontSize = 120;
// The centre of the board's area: the encouragement word and the no-move indicator show there, one at
// a time, clear of the top row where new blocks land.
constexpr float kBoardAreaCentreY = (kBottomSpace - kHudBottom) / 2;
constexpr float kEncouragementY = kBoardAreaCentreY;
// The congratulation panel is a ribbon over the in-game interface, from the top edge down to where the
// board may begin, so it hides no block while the next chain is drawn.
constexpr float kCongratulationBandHeight = kHudBottom;
constexpr qb::Vec2 kBadgePanelSize{860, 1360};
constexpr qb::Vec2 kBadgeRowSize{740, 104};
constexpr float kBadgeRowGap = 14;
constexpr unsigned kCoinTextColor = 0x5A3B00;  // dark brown on the coin disc

// --- game-over screen and coin offers (reference pixels; world units for the burst) ---
constexpr qb::Vec2 kGameOverPanelSize{820, 1160};
constexpr qb::Vec2 kReviveButtonSize{640, 130};  // room for the sign and a caption at Large text
constexpr float kReviveSignSize = 84;
constexpr unsigned kReviveColor = 0x268356;  // the offer stands out from the other buttons
constexpr int kCoinBurstOrder = 25;          // above the pop-ups, below the toast
constexpr float kBurstCoinSize = 700;        // drawn at scale 0.1: about the counter's size
constexpr float kCoinImageSize = 84;         // the start screen's reward coins, as its counter
constexpr qb::Vec2 kAddCoinPanelSize{820, 1000};
// Light strips sweep a track four screens wide, so they rest out of sight on any screen; about a
// quarter of each sweep crosses the visible part.
constexpr float kRibbonTrackWidth = 4 * 1080;
constexpr float kRibbonMoveTime = 2.6f;
constexpr float kRibbonPauseMin = 1.5f;
constexpr float kRibbonPauseMax = 4;
constexpr float kSpinnerSpeed = 0.6f;  // degrees per fixed step: 30 per second
// Degrees: under seven steps a second, a tenth of the star's 45° symmetry.
constexpr float kSpinnerShowStep = 4.5f;

}  // namespace quibrant::scene_values
