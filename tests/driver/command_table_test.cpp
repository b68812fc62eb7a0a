// The driver's command table and the command list of docs/automation.md name the same commands, so
// neither can grow without the other.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ports/headless/Driver.hpp"

namespace {

/// Every `{"cmd":"NAME"` in the "## Commands" section of the automation document.
std::set<std::string> documentedCommands() {
    // QB_TESTS_DIR comes from the build, so the document is found whatever the working directory
    // is.
    std::ifstream f(std::string(QB_TESTS_DIR) + "/../docs/automation.md");
    std::stringstream text;
    text << f.rdbuf();
    const std::string doc = text.str();
    const size_t from = doc.find("\n## Commands");
    // Starts one character further on, or it would find the same heading again. If no other
    // heading follows, the result is npos and substr() takes the rest of the document.
    const size_t to = doc.find("\n## ", from + 1);
    EXPECT_NE(from, std::string::npos) << "docs/automation.md has no Commands section";
    const std::string section = doc.substr(from, to - from);
    std::set<std::string> names;
    const std::regex cmd(R"re(\{"cmd":"([a-z]+)")re");
    for (std::sregex_iterator it(section.begin(), section.end(), cmd), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

TEST(DriverCommands, TheTableAndTheDocumentNameTheSameCommands) {
    std::set<std::string> table;
    // insert() reports false for a name already present, so a command listed twice fails here
    // instead of vanishing in the set.
    for (const auto& c : qb::headless::Driver::commands()) EXPECT_TRUE(table.insert(c.name).second) << c.name;
    EXPECT_EQ(table, documentedCommands());
    // Two empty sets would be equal too; a minimum size rules that out.
    EXPECT_GE(table.size(), 10u);
}

TEST(DriverCommands, OnlyQuitAndBootWorkBeforeABoot) {
    qb::headless::Driver d;
    for (const auto& c : qb::headless::Driver::commands()) {
        if (std::string(c.name) == "boot" || std::string(c.name) == "quit") continue;
        // The commands are sent without their parameters, so the demand for a boot has to come
        // before any complaint about those.
        EXPECT_NE(d.handle(std::string(R"({"cmd":")") + c.name + "\"}").find("boot first"), std::string::npos)
                << c.name;
    }
    EXPECT_NE(d.handle(R"({"cmd":"quit"})").find("true"), std::string::npos);
}

}  // namespace
