#pragma once
// The platform's services as the game reaches them: the preference store, HTTP, the SDKs, opening an
// address, the app's identity, the main-thread dispatcher and resources loaded by name.
#include <functional>
#include <string>
#include <vector>

#include "platform/Function.hpp"

#ifndef QB_APP_VERSION
#error "QB_APP_VERSION comes from the VERSION file through the build (CMake or the web scripts)"
#endif

namespace qb {

class PrefStore;
class HttpClient;
class Haptics;
class ShareSheet;
class ReviewApi;
class ConsentSdk;
class PushSdk;
class AdSdk;
class GameObject;

struct Services {
    PrefStore* prefs = nullptr;
    HttpClient* http = nullptr;
    Haptics* haptics = nullptr;
    ShareSheet* share = nullptr;
    ReviewApi* review = nullptr;
    ConsentSdk* consent = nullptr;
    PushSdk* push = nullptr;
    AdSdk* ads = nullptr;
    /// Opens an address that `application::openURL` has already checked.
    qb::Function<void(const std::string&)> openUrl;
    /// Where the game's own server lives ("https://host:port"); its configuration and store pages.
    std::string serverOrigin = "http://localhost:8080";
    /// Debug builds, the headless driver and the tests log; release builds of a port may switch it off.
    bool debugLog = true;
    std::string appIdentifier = "com.quibrant.game";
    std::string appVersion = QB_APP_VERSION;  // from the VERSION file, through the build
};

/// Set up by the port before the first scene loads.
Services& services();
/// The preference store; aborts with a clear message when the port forgot to set one.
PrefStore& prefs();

namespace application {
std::string identifier();
std::string version();
/// Opens `url` when it is an http: or https: address (see openableUrl); refuses anything else with an
/// error log line.
void openURL(const std::string& url);
}  // namespace application

/// What the app asked of the outside world (requests, opened addresses, shared messages), kept for the
/// automation snapshot (the newest 256 of each).
namespace traffic {
void noteRequest(const std::string& url);
void noteOpened(const std::string& url);
std::vector<std::string> takeRequests();
std::vector<std::string> takeOpened();
/// A message the app handed to the share sheet.
struct SharedMessage {
    std::string subject, text, url;
};
void noteShared(const std::string& subject, const std::string& text, const std::string& url);
std::vector<SharedMessage> takeShared();
void reset();
}  // namespace traffic

/// Hands work from any thread to the main thread; it runs at the start of the next frame.
namespace main_thread {
void post(qb::Function<void()> action);
void drain();
/// Whether work waits for the next drain.
bool pending();
}  // namespace main_thread

/// Templates loaded by name at run time. The engine owns them (inactive, kept across scene loads).
namespace resources {
void add(const std::string& name, GameObject* tmpl);
GameObject* load(const std::string& name);
}  // namespace resources

}  // namespace qb
