// The name rule the game and its server share: what passes, and the reason each refusal gives.
#include <gtest/gtest.h>

#include <string>

#include "services/PlayerName.hpp"

namespace {

using quibrant::PlayerName;

TEST(PlayerName, ThreeToSixteenLettersOrDigitsWithSingleSpaces) {
    for (const char* good : {"Ann", "Ann Lee", "x1y2z3", "A B C D E F G H", "sixteen chars ok"})
        EXPECT_EQ(PlayerName::problem(good), nullptr) << good;
    const std::string letters = "A name takes only letters A to Z, digits and spaces.";
    const std::string shortName = "A name needs at least 3 characters.";
    const std::string longName = "A name has at most 16 characters.";
    const std::string spaces = "Spaces go only between words, one at a time.";
    const struct {
        std::string name, reason;
    } bad[] = {
            {"", shortName},
            {"ab", shortName},
            {"seventeen chars x", longName},
            {" Ann", spaces},
            {"Ann ", spaces},
            {"Ann  Lee", spaces},
            {"   ", spaces},
            {"Ann-Lee", letters},
            {"Zo\xc3\xab", letters},  // an accented letter is refused for what it is, not its bytes
            {"fifteen letters\xc3\xa9", letters},
            {std::string("Ann\0Lee", 7), letters},
            {"Ann\tLee", letters},
    };
    for (const auto& c : bad) {
        const char* why = PlayerName::problem(c.name);
        ASSERT_NE(why, nullptr) << c.name;
        EXPECT_EQ(why, c.reason) << c.name;
        EXPECT_FALSE(PlayerName::valid(c.name));
    }
}

}  // namespace
