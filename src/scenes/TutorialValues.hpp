#pragma once
// The tutorial scene's values: its steps (numbers, instruction texts, the hand's path), the board's
// placement and the layout of its screen layer. World units for the board, reference pixels for the
// screen layer.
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
inline std::vector<TutorialStep> steps() {
    return {
            {"HandPair", {2, 2}, {0, 1}, "Drag across two equal\nblocks to merge them", "2 and 2 make 4."},
            {"HandThree",
             {4, 4, 4},
             {0, 1, 2},
             "Chains can be longer:\njoin three equal blocks",
             "The chain merges into its last block."},
            {"HandDouble",
             {2, 2, 4},
             {0, 1, 2},
             "After a pair, the next block\nmay double: 2, 2, 4",
             "Never smaller, at most double."},
            {"HandDiagonal",
             {8, 32, 2, 16, 8, 4},
             {0, 4},
             "Diagonal steps\ncount too",
             "Any of the eight neighbours will do."},
            {"HandLong",
             {2, 2, 4, 32, 16, 8},
             {0, 1, 2, 5, 4, 3},
             "Long chains make\nbig numbers",
             "Now on to the real board!"},
    };
}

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
constexpr float kSkipWidth = 250;

}  // namespace quibrant::tutorial_values
