#pragma once
// The platform's services as the game reaches them: the preference store, HTTP, the SDKs, opening an
// address, the app's identity, the main-thread dispatcher and resources loaded by name.
#include <functional>
#include <string>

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
    std::function<void(const std::string&)> openUrl;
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
void openURL(const std::string& url);
}  // namespace application

/// Hands work from any thread to the main thread; it runs at the start of the next frame.
namespace main_thread {
void post(std::function<void()> action);
void drain();
}  // namespace main_thread

/// Templates loaded by name at run time. The engine owns them (inactive, kept across scene loads).
namespace resources {
void add(const std::string& name, GameObject* tmpl);
GameObject* load(const std::string& name);
}  // namespace resources

}  // namespace qb
