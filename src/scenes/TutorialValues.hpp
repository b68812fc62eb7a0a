#pragma once
// The tutorial scene's values: its steps (numbers, instruction texts, the hand's path; the lesson
// itself is in TutorialValues.cpp), the board's placement and the layout of its screen layer. World
// units for the board, reference pixels for the screen layer.
#include <cstdint>
#include <string>
#include <vector>

namespace quibrant::tutorial_values {

/// One step's board: its numbers in block-index order, `kRow` to a line (lines run left to right and
/// follow each other downwards), the blocks the hand drags through and the texts.
struct TutorialStep {
    std::string handState;
    std::vector<int64_t> numbers;
    std::vector<int> handPath;
    std::string aboveText;
    std::string belowText;
};

constexpr int kRow = 3;

/// The first-run lesson: a pair, three equal blocks, a doubling chain, a diagonal step, and a long
/// chain that puts them together. Every chain sum stays far below 2^31.
std::vector<TutorialStep> steps();

// --- board (world units; the block template is the game board's) ---
constexpr float kBoardScale = 1.25f;  // the lesson's few blocks shown larger than on the game board
constexpr float kPitchX = 1.04f;      // as the game board, before the scale
constexpr float kPitchY = 1.0f;
constexpr float kBoardCentreY = -0.35f;
constexpr int kHandOrder = 5;   // over the blocks and the chain lines
constexpr int kTrailOrder = 4;  // the hand's trail, under the hand
constexpr float kHandHeight = 1.05f;
constexpr float kHandWidth = 0.87f;
constexpr float kTrailWidth = 0.16f;
constexpr float kRingSize = 0.7f;
constexpr unsigned kHandColor = 0xFFFFFF;

// --- screen layer (reference pixels) ---
constexpr float kAboveTextY = 430;  // above the centre
constexpr float kAboveTextFontSize = 66;
constexpr float kTitleFontSize = 44;
constexpr float kNextWidth = 250;

}  // namespace quibrant::tutorial_values
