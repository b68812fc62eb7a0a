/*
 * Sets up the online routes over a temp folder and sends requests straight to the router, with no
 * socket involved. start() must run before get() or post(), which use the router it creates.
 */
#include "OnlineFixture.hpp"

#include "OnlineRoutes.hpp"

namespace qb::server::test {

void OnlineFixture::start(const std::string& dataFolder) {
    auto log = [this](std::string_view line) {
        // Log lines may come from several threads, so they are added and copied out under the same
        // lock. The lambda holds this, so the fixture must outlive whatever logs through it.
        std::lock_guard<std::mutex> lock(logMutex_);
        logLines_.emplace_back(line);
    };
    std::string error;
    config = OnlineConfig::open(temp.path() + "/config", log, error);
    // A failed assertion only leaves start(), with the router still unset.
    ASSERT_TRUE(config) << error;
    store = std::make_shared<SqliteStorage>(temp.path() + "/" + dataFolder, log);
    router = std::make_unique<Router>([](const Request&) { return Response::text(404, "Not Found"); });
    addOnlineRoutes(*router, config, store, options);
}

Response OnlineFixture::get(const std::string& path, std::vector<std::pair<std::string, std::string>> query,
                            const std::string& host) {
    Request request;
    request.method = "GET";
    request.path = path;
    request.arguments = std::move(query);
    if (!host.empty()) request.headers = {{"host", host}};
    request.local = "127.0.0.1:8080";  // what the server would have been reached at
    return router->dispatch(request);
}

Response OnlineFixture::post(const std::string& path, const std::string& body) {
    Request request;
    request.method = "POST";
    request.path = path;
    request.body = body;
    request.headers = {{"content-type", "application/json"}};
    return router->dispatch(request);
}

nlohmann::json OnlineFixture::json(const Response& response) const {
    EXPECT_EQ(response.get("Content-Type"), "application/json; charset=utf-8");
    // Broken JSON gives a discarded value instead of an exception.
    return nlohmann::json::parse(response.body, nullptr, false);
}

std::vector<std::string> OnlineFixture::log() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    return logLines_;
}

}  // namespace qb::server::test
