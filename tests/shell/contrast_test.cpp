// Every text against what is behind it, from the colour tables and the themes' palettes (not pixels):
// 4.5:1 for all of the game's canvas texts, on every theme, and for the page's dialog, ad overlays,
// banner and text field as their style sheets set them.
#include "platform/Contrast.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "scenes/SceneValues.hpp"
#include "scenes/ThemeValues.hpp"

namespace quibrant::testing {
namespace {

namespace sv = scene_values;
namespace tv = theme_values;

// The one limit for every pair below, whatever size its text is drawn at: none gets the lower 3:1
// that the guidelines grant to large text.
constexpr float kNormalText = 4.5f;

qb::Color rgb(unsigned hex) { return qb::Color::rgb(hex); }

/// `top` at opacity `alpha` over `under`.
unsigned over(unsigned top, float alpha, unsigned under) {
    // Blends the red, green and blue bytes separately and rounds each to the nearest whole by
    // adding 0.5 before the cast. 0x10 at 0.78 over 0xFF gives 12.48 + 56.1 = 68.58, stored as 69
    // (0x45). `alpha` has to lie in 0..1: a larger result would spill into the neighbouring byte.
    unsigned out = 0;
    for (int shift : {16, 8, 0}) {
        const float a = static_cast<float>((top >> shift) & 0xFF),
                    b = static_cast<float>((under >> shift) & 0xFF);
        out |= static_cast<unsigned>(a * alpha + b * (1 - alpha) + 0.5f) << shift;
    }
    return out;
}

// Pins the measure that the other tests here rely on. Black and white give the largest possible
// ratio, (1 + 0.05) / (0 + 0.05) = 21, and the grey at 4.48 lies just under the limit of 4.5, so a
// small error in the formula shows up here.
TEST(Contrast, ContrastRatioMatchesTheGuidelinesFigures) {
    EXPECT_NEAR(qb::contrastRatio(rgb(0xFFFFFF), rgb(0x000000)), 21.0f, 0.01f);
    EXPECT_NEAR(qb::contrastRatio(rgb(0x777777), rgb(0xFFFFFF)), 4.48f, 0.01f);
    EXPECT_NEAR(qb::contrastRatio(rgb(0xFFFFFF), rgb(0xE8772E)), 2.95f, 0.01f) << "white on the old 4 block";
}

TEST(Contrast, BlockDigitsStandOutFromEveryBlockColour) {
    // Only the digit colour that clearerOn returns for a face has to reach the limit; the other
    // one may fall short on that face. A new block colour is covered as soon as it is in the
    // table.
    for (unsigned face : sv::kBlockColors) {
        SCOPED_TRACE(::testing::Message() << std::hex << face);
        const qb::Color digits =
                qb::clearerOn(rgb(face), rgb(sv::kLightDigitColor), rgb(sv::kDarkDigitColor));
        EXPECT_GE(qb::contrastRatio(digits, rgb(face)), kNormalText);
    }
}

TEST(Contrast, EveryTextOnEveryTheme) {
    // Declared outside the loop because the theme pairs and the fixed pairs both use it; `what`
    // names the failing pair in the message.
    struct Pair {
        const char* what;
        unsigned text;
        unsigned behind;
    };
    for (const tv::Theme& t : tv::kThemes) {
        SCOPED_TRACE(t.name);
        // The encouragement word's pill is see-through: it stands on the backdrop.
        const unsigned pill = over(0x10141F, 0.78f, t.backdropLight);
        // Built anew for each theme, since the colours behind come from its palette while the text
        // colours are shared by all themes. Changing one shared text colour therefore has to hold
        // on every palette at once.
        const Pair pairs[] = {
                {"primary button label", sv::kTextColor, t.button},
                {"quiet button label, theme name, price", sv::kTextColor, t.quietButton},
                {"IN USE on a theme entry", sv::kHighlightColor, t.quietButton},
                {"pop-up text", sv::kTextColor, t.panel},
                {"pop-up note, badge date", sv::kMutedTextColor, t.panel},
                {"congratulation title", sv::kHighlightColor, t.panel},
                {"score", sv::kTextColor, t.backdropLight},
                {"SCORE / BEST caption, tutorial title", sv::kMutedTextColor, t.backdropLight},
                {"chain value", sv::kHighlightColor, t.backdropLight},
                {"encouragement word", sv::kHighlightColor, pill},
        };
        for (const Pair& p : pairs)
            EXPECT_GE(qb::contrastRatio(rgb(p.text), rgb(p.behind)), kNormalText) << p.what;
    }
    // Neither colour of these pairs depends on the theme, so one pass outside the loop is enough.
    const Pair fixed[] = {{"toast", sv::kToastTextColor, sv::kToastColor},
                          {"coin counts on a coin", sv::kCoinTextColor, sv::kCoinColor},
                          {"revive button", sv::kTextColor, sv::kReviveColor},
                          {"undo button", sv::kTextColor, sv::kUndoButtonColor},
                          {"name field", sv::kTextColor, sv::kFieldColor},
                          {"name field's hint", sv::kMutedTextColor, sv::kFieldColor}};
    for (const Pair& p : fixed)
        EXPECT_GE(qb::contrastRatio(rgb(p.text), rgb(p.behind)), kNormalText) << p.what;
}

std::string readSource(const std::string& path) {
    // `path` is relative to the folder above the tests. A file that cannot be opened yields an
    // empty string rather than an error, so the caller has to check for that.
    std::ifstream in(std::string(QB_TESTS_DIR) + "/../" + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The flags are needed because 0 is also black: without them a rule that sets no colour would look
// like one that sets #000000.
struct Rule {
    unsigned background = 0, color = 0;
    bool hasBackground = false, hasColor = false;
};

/// The rules of a style sheet held in `text` (a .css file or a script's template string), by selector.
std::map<std::string, Rule> rules(std::string text) {
    // Must come before the matching: the closing brace of a placeholder would otherwise end the
    // rule's body early. "width:${w}px" becomes "width:0px", which the colour patterns ignore.
    text = std::regex_replace(text, std::regex(R"(\$\{[^}]*\})"), "0");  // a script's placeholders
    std::map<std::string, Rule> out;
    // A selector may not contain a backtick or a semicolon, which keeps the match from reaching
    // back into the script code in front of the template string.
    const std::regex rule(R"(([.#a-zA-Z][^{}`;]*)\{([^}]*)\})");
    // Only six-digit hex backgrounds are picked up; a name, a gradient or an rgba() value leaves
    // hasBackground false.
    const std::regex background(R"((?:^|;)\s*background:\s*#([0-9a-fA-F]{6})\b)");
    // The property has to open the body or follow a semicolon, so the end of "border-color:" or
    // "background-color:" is not taken for the text colour.
    const std::regex color(R"((?:^|;)\s*color:\s*#([0-9a-fA-F]{3,6})\b)");
    auto hex = [](std::string h) {
        // Short CSS colours double each digit: "abc" becomes "aabbcc".
        if (h.size() == 3) h = {h[0], h[0], h[1], h[1], h[2], h[2]};
        return static_cast<unsigned>(std::stoul(h, nullptr, 16));
    };
    for (auto it = std::sregex_iterator(text.begin(), text.end(), rule); it != std::sregex_iterator(); ++it) {
        std::string selector = (*it)[1];
        selector.erase(0, selector.find_first_not_of(" \n"));
        selector.erase(selector.find_last_not_of(" \n") + 1);
        const std::string body = (*it)[2];
        Rule r;
        std::smatch m;
        // This assigns the whole Rule and clears hasColor, so it has to run before the text colour
        // is filled in.
        if (std::regex_search(body, m, background)) r = {hex(m[1]), 0, true, false};
        if (std::regex_search(body, m, color)) {
            r.color = hex(m[1]);
            r.hasColor = true;
        }
        // A rule that sets only layout is dropped, so it cannot overwrite the colours found
        // earlier for the same selector.
        if (!r.hasBackground && !r.hasColor) continue;
        std::stringstream list(selector);  // ".a,.b{...}" sets both
        for (std::string one; std::getline(list, one, ',');) {
            one.erase(0, one.find_first_not_of(" \n"));
            out[one] = r;
        }
    }
    return out;
}

TEST(Contrast, ThePagesDialogAdOverlaysAndBanner) {
    std::map<std::string, Rule> all;
    for (const char* file : {"src/ports/web/js/web-ads.js", "src/ports/web/js/overlays.js",
                             "src/ports/web/js/web-privacy.js", "src/ports/web/js/access-layer.js"}) {
        const std::string text = readSource(file);
        ASSERT_FALSE(text.empty()) << file;
        // The files share one map; a selector met again replaces the earlier entry as a whole.
        for (auto& [selector, r] : rules(text)) all[selector] = r;
    }
    // Texts whose rule sets only a colour stand on the box their rule names.
    const std::pair<const char*, const char*> onBox[] = {
            {".qb-ad-text", ".qb-ad-card"},
            {".qb-consent-card p", ".qb-consent-card"},
            {".qb-consent-card a", ".qb-consent-card"},
            {".qb-ad-banner span", ".qb-ad-banner"},
            {".qb-ad-banner", ".qb-ad-banner"},
            {".qb-ad-button.quiet", ".qb-ad-button"},
            {".qb-access input", ".qb-access input"},
            {".qb-access input::placeholder", ".qb-access input"}};
    int checked = 0;
    // Judges the rules that carry both colours themselves. Those with only one are skipped here
    // and need an entry in onBox to be checked.
    for (auto& [selector, r] : all) {
        if (!r.hasBackground || !r.hasColor) continue;
        SCOPED_TRACE(selector);
        EXPECT_GE(qb::contrastRatio(rgb(r.color), rgb(r.background)), kNormalText);
        ++checked;
    }
    for (auto& [text, box] : onBox) {
        SCOPED_TRACE(text);
        // Has to come before the lookups below: operator[] on a missing selector would insert an
        // empty rule, and black would be compared instead of a real colour.
        ASSERT_TRUE(all.count(text) && all.count(box)) << "the style sheet no longer has this rule";
        // What the text's rule leaves out comes from its box, so a quiet button that sets only one
        // of the two colours is judged with the other from the plain button.
        const unsigned color = all[text].hasColor ? all[text].color : all[box].color;
        const unsigned behind = all[text].hasBackground ? all[text].background : all[box].background;
        EXPECT_GE(qb::contrastRatio(rgb(color), rgb(behind)), kNormalText);
    }
    // Guards against an empty pass: if the patterns stopped matching the sheets, the first loop
    // would check nothing and still succeed.
    EXPECT_GE(checked, 3) << "the buttons' rules were not found";
}

}  // namespace
}  // namespace quibrant::testing
