// Addresses from outside (the configuration's store links, creatives) are opened only when they are
// http: or https: ones; anything else is refused with an error line and opens nothing.
#include <gtest/gtest.h>

#include "platform/SafeUrl.hpp"
#include "services/ServicesFixture.hpp"

namespace quibrant::testing {
namespace {

// Checks the address rule at two levels. The first test goes through the running application: it
// asks for each address to be opened, then looks at the error log and at the fake platform's list
// of opened addresses. The second calls the rule directly, which gives back the address to open or
// no value, with the reason written through an optional pointer.
TEST_F(ServicesTest, HostileAddressesOpenNothingAndAreLogged) {
    boot();
    frames(1);
    takeLog();
    const char* hostile[] = {"javascript:alert(1)",
                             "JavaScript:alert(1)",
                             " javascript:alert(1)",
                             "java\tscript:alert(1)",
                             "data:text/html,<script>alert(1)</script>",
                             "file:///etc/passwd",
                             "intent://scan/#Intent;scheme=zxing;end",
                             "market://details?id=x",
                             "vbscript:msgbox",
                             "about:blank",
                             "ftp://example.com/",
                             "",
                             "https://",
                             "https:///path",
                             "http:/example.com",
                             "https:example.com",
                             "//evil.example/",
                             "/\\evil.example/",
                             "https://exa mple.com/",
                             "https://example.com/\n",
                             "store/apps/details",
                             ":no-scheme"};
    for (const char* url : hostile) {
        qb::application::openURL(url);
        // Exactly one line is expected on each pass, so this relies on errors() handing over just
        // what was logged since the last call.
        const std::vector<std::string> log = errors();
        ASSERT_EQ(log.size(), 1u) << '"' << url << '"';
        // A result of 0 from rfind with start position 0 means that the line begins with this
        // text.
        EXPECT_EQ(log[0].rfind("Refused to open \"", 0), 0u) << log[0];
        EXPECT_EQ(log[0].find('\n'), std::string::npos) << "control characters are not written out";
    }
    EXPECT_TRUE(fakes().openedUrls.empty());
}

TEST(OpenableUrl, HttpAndHttpsAddressesAndServerPagesPass) {
    const std::pair<const char*, const char*> cases[] = {
            {"https://store.example/apps/details?id=a", "https://store.example/apps/details?id=a"},
            {"HTTP://store.example", "HTTP://store.example"},
            {"http://127.0.0.1:8080/x", "http://127.0.0.1:8080/x"},
            {"/store/apps/details?id=com.quibrant.game",
             "http://host.test:1/store/apps/details?id=com.quibrant.game"},
    };
    for (auto& [url, expected] : cases) {
        std::string why;
        EXPECT_EQ(qb::openableUrl(url, "http://host.test:1", &why), std::optional<std::string>(expected))
                << why;
    }
    // With an empty server address the same kind of path gives no value, and a null reason pointer
    // must be accepted.
    EXPECT_EQ(qb::openableUrl("/store", "", nullptr), std::nullopt) << "no server to resolve a page against";
}

}  // namespace
}  // namespace quibrant::testing
