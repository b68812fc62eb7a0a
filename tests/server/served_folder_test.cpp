/*
 * Builds a real folder tree with secrets, dot files and symbolic links, then asks ServedFolder for
 * files the way a request does: sanitizeRequestPath first, find() second, and precompressed() for
 * a gzip beside the result. A link is judged by where it ends up, so one that leaves the root or
 * reaches a dot file counts as missing even under a harmless name. Results carry an open
 * descriptor, which the tests read to prove that it belongs to the reported path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "RequestPath.hpp"
#include "ServedFolder.hpp"
#include "TempFolder.hpp"

namespace qb::server {
namespace {

std::string contentOf(const UniqueFd& fd, const struct stat& info) {
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    // pread starts at offset 0 whatever the descriptor's position and does not move it. A failed
    // read gives an empty string, and a short one is cut to what arrived.
    ssize_t got = ::pread(fd.get(), content.data(), content.size(), 0);
    content.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return content;
}

// A served folder "root" with a secret beside it, so any escape would find a real file.
class ServedFolderTest : public testing::Test {
protected:
    void SetUp() override {
        temp.write("secret.txt", "top secret");
        temp.write("outside/page.html", "outside");
        temp.write("root/index.html", "<!doctype html>");
        temp.write("root/app.js", "app");
        temp.write("root/app.js.gz", "gz");
        temp.write("root/game/index.html", "game");
        temp.makeFolder("root/empty");
        // The first argument is the link and the second its target. A relative target is resolved
        // from the folder holding the link, so links one level further down need ../../ to reach
        // the secret.
        temp.link("root/link-out.txt", "../secret.txt");
        temp.link("root/link-absolute.txt", temp.path() + "/secret.txt");
        temp.link("root/link-folder-out", "../outside");
        temp.link("root/link-in.js", "app.js");
        temp.write("root/leak.js", "leak");
        temp.link("root/leak.js.gz", "../secret.txt");
        // Dot files inside the folder, and links that lead to them under harmless names.
        temp.write("root/.env", "API_KEY=secret");
        temp.write("root/.git/config", "[core]");
        temp.write("root/.well-hidden/index.html", "hidden page");
        temp.link("root/envlink.txt", ".env");
        temp.link("root/envlink-absolute.txt", temp.path() + "/root/.env");
        temp.link("root/gitconfig.txt", ".git/config");
        temp.link("root/gitlink", ".git");
        temp.link("root/hidden-page", ".well-hidden");
        temp.link("root/game/up-env.txt", "../.env");
        temp.write("root/styles.css", "body{}");
        temp.link("root/styles.css.gz", ".env");
        // Links that stay inside, on the way down and at the end.
        temp.link("root/game-link", "game");
        temp.write("root/game/level.json", "{}");
        temp.link("root/game/level.json.gz", "../app.js.gz");
        temp.write("root/levels/index.html", "levels");
        temp.link("root/trap/index.html", "../../secret.txt");
        temp.link("root/game/deep-out.txt", "../../secret.txt");
        folder = ServedFolder::open(temp.path() + "/root");
        // A fatal failure in SetUp keeps the test body from running, so the tests may use folder
        // without checking it.
        ASSERT_TRUE(folder);
    }

    // The whole lookup a request goes through: sanitise, then find.
    std::optional<FoundFile> serve(const std::string& raw) const {
        std::optional<std::string> relative = sanitizeRequestPath(raw);
        // For / the relative name is empty but present, so it still goes to find(), which answers
        // with index.html.
        return relative ? folder->find(*relative) : std::nullopt;
    }

    // Declared before folder and therefore destroyed after it, so the tree outlives the object
    // that serves it.
    test::TempFolder temp;
    std::optional<ServedFolder> folder;
};

TEST_F(ServedFolderTest, RequestPathsLandOnlyOnFilesInside) {
    // file is where the links lead, name is what was asked for with index.html added for a folder.
    // For /game-link/ these are game/index.html and game-link/index.html.
    struct Case {
        std::string raw;
        std::string file;  // relative to root; "" when the request must answer 404
        std::string name;
    };
    // The refused targets mostly exist, so a wrong answer would return real content: /hidden-page
    // leads to .well-hidden, which does hold an index.html, and /trap/ finds an index.html that is
    // itself a link to the secret. /empty is refused for lack of an index page.
    const Case cases[] = {
            {"/", "index.html", "index.html"},
            {"/index.html", "index.html", "index.html"},
            {"/app.js", "app.js", "app.js"},
            {"/game", "game/index.html", "game/index.html"},
            {"/game/", "game/index.html", "game/index.html"},
            {"/link-in.js", "app.js", "link-in.js"},
            {"/../secret.txt", "", ""},
            {"/%2e%2e/secret.txt", "", ""},
            {"/%252e%252e/secret.txt", "", ""},
            {"/game\\..\\..\\secret.txt", "", ""},
            {"/index.html%00.png", "", ""},
            {"/link-out.txt", "", ""},
            {"/link-absolute.txt", "", ""},
            {"/link-folder-out/page.html", "", ""},
            {"/link-folder-out/", "", ""},
            {"/empty", "", ""},
            {"/empty/", "", ""},
            {"/missing.js", "", ""},
            {"/game/missing.js", "", ""},
            {"/envlink.txt", "", ""},
            {"/envlink-absolute.txt", "", ""},
            {"/gitconfig.txt", "", ""},
            {"/gitlink/config", "", ""},
            {"/hidden-page", "", ""},
            {"/hidden-page/", "", ""},
            {"/hidden-page/index.html", "", ""},
            {"/game/up-env.txt", "", ""},
            {"/styles.css", "styles.css", "styles.css"},
            {"/game-link/index.html", "game/index.html", "game-link/index.html"},
            {"/game-link/", "game/index.html", "game-link/index.html"},
            {"/game/level.json", "game/level.json", "game/level.json"},
            {"/levels", "levels/index.html", "levels/index.html"},
            {"/trap/", "", ""},
            {"/trap/index.html", "", ""},
            {"/game/deep-out.txt", "", ""},
            {"/game-link/up-env.txt", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        std::optional<FoundFile> found = serve(c.raw);
        if (c.file.empty()) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        // The path is the resolved one below root(), without the link's own name.
        EXPECT_EQ(found->path, folder->root() + "/" + c.file);
        EXPECT_EQ(found->name, c.name);
        // The descriptor handed on is that very file.
        EXPECT_EQ(contentOf(found->fd, found->info), test::readFile(found->path));
    }
}

TEST_F(ServedFolderTest, FindsTheGzipBesideAFileButNotOneLinkingOut) {
    struct Case {
        std::string raw;
        std::string gzip;  // relative to root; "" when there is none to send
    };
    // No link-in.js.gz exists, so the match for /link-in.js shows that the gzip is sought beside
    // the link's target. The gzip of leak.js links out of the root and that of styles.css to a dot
    // file, so both are passed over.
    const Case cases[] = {
            {"/app.js", "app.js.gz"},
            {"/link-in.js", "app.js.gz"},
            {"/leak.js", ""},
            {"/styles.css", ""},  // its .gz is a link to .env
            {"/", ""},
            {"/game/level.json", "app.js.gz"},  // a link inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        std::optional<FoundFile> found = serve(c.raw);
        // The plain file must be found in every case; an unusable gzip does not take it away.
        ASSERT_TRUE(found);
        std::optional<OpenFile> gzip = folder->precompressed(*found);
        if (c.gzip.empty()) {
            EXPECT_FALSE(gzip);
            continue;
        }
        ASSERT_TRUE(gzip);
        // The gzip's path is resolved too: for level.json it is app.js.gz in the root, not the
        // link in game.
        EXPECT_EQ(gzip->path, folder->root() + "/" + c.gzip);
        EXPECT_EQ(contentOf(gzip->fd, gzip->info), "gz");
    }
}

TEST(ServedFolderOpen, RefusesAFileOrAMissingPath) {
    test::TempFolder temp;
    temp.write("file.txt", "x");
    // The same folder opens, so the two refusals below come from the path being a file or missing.
    EXPECT_TRUE(ServedFolder::open(temp.path()));
    EXPECT_FALSE(ServedFolder::open(temp.path() + "/file.txt"));
    EXPECT_FALSE(ServedFolder::open(temp.path() + "/missing"));
}

}  // namespace
}  // namespace qb::server
