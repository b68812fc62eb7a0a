// resetProcessState must put back every piece of process-wide state the game keeps, or a second boot in
// one process (every test, every driver `boot`) starts with what the first left behind. The state is
// the game's `static inline` members; this test finds them in the headers, so a new one cannot be
// forgotten: each must be reset by name in resetProcessState (src/scenes/App.cpp), or inside a reset
// function of its own class's source file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
const fs::path kSrc = fs::path(QB_TESTS_DIR) / ".." / "src";

std::string read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

/// The body of the function whose definition starts at `head` in `text` ("" when absent).
std::string bodyOf(const std::string& text, const std::string& head) {
    size_t at = text.find(head);
    if (at == std::string::npos) return "";
    size_t open = text.find('{', at), depth = 0, i = open;
    for (; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) break;
    }
    return text.substr(open, i - open);
}

/// Every reset function body of a source file: functions whose name starts with "reset".
std::string resetBodies(const std::string& text) {
    std::string out;
    const std::regex head(R"(\w+::reset\w*\(\)\s*\{)");
    for (std::sregex_iterator it(text.begin(), text.end(), head), end; it != end; ++it)
        out += bodyOf(text.substr(static_cast<size_t>(it->position())), it->str());
    return out;
}

TEST(ProcessState, EveryStaticMemberOfTheGameIsResetForTheNextBoot) {
    const std::string app = bodyOf(read(kSrc / "scenes" / "App.cpp"), "void resetProcessState()");
    ASSERT_FALSE(app.empty());
    // Stored settings read through the store each time (…Pref) and injected clocks are not state.
    const std::regex member(
            R"(static inline ([\w:<>, ]+?) (\w+)(?:\{[^}]*\}| = [^;,]*)?((?:, \w+(?: = [^;,]*)?)*);)");
    const std::regex klass(R"((?:class|struct) (\w+)\b[^;{]*\{)");
    int found = 0;
    for (const char* folder : {"board", "rewards", "shell", "services", "tutorial", "scenes"}) {
        for (const auto& entry : fs::directory_iterator(kSrc / folder)) {
            if (entry.path().extension() != ".hpp") continue;
            const std::string header = read(entry.path());
            const std::string source = read(fs::path(entry.path()).replace_extension(".cpp"));
            for (std::sregex_iterator it(header.begin(), header.end(), member), end; it != end; ++it) {
                const std::string type = (*it)[1];
                if (type.find("constexpr") != std::string::npos || type.ends_with("Pref") ||
                    type.find("Function") != std::string::npos)
                    continue;
                std::string before = header.substr(0, static_cast<size_t>(it->position()));
                std::string cls;
                for (std::sregex_iterator c(before.begin(), before.end(), klass); c != end; ++c)
                    cls = (*c)[1];
                std::set<std::string> names = {(*it)[2]};
                const std::string more = (*it)[3];
                const std::regex extra(R"(, (\w+))");
                for (std::sregex_iterator m(more.begin(), more.end(), extra); m != end; ++m)
                    names.insert((*m)[1]);
                for (const std::string& name : names) {
                    ++found;
                    const bool inApp = app.find(cls + "::" + name) != std::string::npos;
                    const std::regex assigned("\\b" + name + R"(\s*(=|\.clear\(\)|\.reset\(\)|\.remove))");
                    const bool inOwnReset = std::regex_search(resetBodies(source), assigned);
                    EXPECT_TRUE(inApp || inOwnReset)
                            << cls << "::" << name << " (" << entry.path().filename().string()
                            << ") is not reset by resetProcessState";
                }
            }
        }
    }
    EXPECT_GT(found, 20) << "the search found too few members: has the declaration style changed?";
}

}  // namespace
