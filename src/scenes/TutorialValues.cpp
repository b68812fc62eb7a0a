/*
 * Holds the lesson as a table of five steps, each built by one call and returned in a new list.
 * The numbers fill the board line by line, three to a line, and the hand's path refers to them by
 * index. A change to a step's numbers therefore has to be matched in its path and texts.
 */
#include "scenes/TutorialValues.hpp"

#include <initializer_list>

namespace quibrant::tutorial_values {

namespace {
// One call per step keeps the lesson a table in the source and its set-up small in the build.
[[gnu::noinline]] TutorialStep make(const char* handState, std::initializer_list<int64_t> numbers,
                                    std::initializer_list<int> handPath, const char* aboveText,
                                    const char* belowText) {
    return {handState, numbers, handPath, aboveText, belowText};
}
}  // namespace

std::vector<TutorialStep> steps() {
    std::vector<TutorialStep> lesson;
    lesson.push_back(make("HandPair", {2, 2}, {0, 1}, "Drag across two equal\nblocks to merge them",
                          "2 and 2 make 4."));
    lesson.push_back(make("HandThree", {4, 4, 4}, {0, 1, 2}, "Chains can be longer:\njoin three equal blocks",
                          "The chain merges into its last block."));
    lesson.push_back(make("HandDouble", {2, 2, 4}, {0, 1, 2},
                          "After a pair, the next block\nmay double: 2, 2, 4",
                          "Never smaller, at most double."));
    // Blocks 0 and 4 are the two eights: the top left one and the middle one of the line below.
    lesson.push_back(make("HandDiagonal", {8, 32, 2, 16, 8, 4}, {0, 4}, "Diagonal steps\ncount too",
                          "Any of the eight neighbours will do."));
    // The path runs right along the top line, down, and back left, which gives 2, 2, 4, 8, 16, 32
    // and a sum of 64.
    lesson.push_back(make("HandLong", {2, 2, 4, 32, 16, 8}, {0, 1, 2, 5, 4, 3},
                          "Long chains make\nbig numbers", "Now on to the real board!"));
    return lesson;
}

}  // namespace quibrant::tutorial_values
