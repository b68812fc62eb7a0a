#pragma once
// Scriptable stand-ins for the platform SDKs and HTTP, for tests and the automation driver. Each records
// what the game asked of it; completions arrive on a later frame through the main-thread dispatcher,
// as a real SDK's would.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Function.hpp"
#include "platform/Http.hpp"
#include "platform/Services.hpp"

namespace qb::headless {

/// Runs `action` on the main thread after `frames` frames (at least one).
void later(int frames, qb::Function<void()> action);
/// Advances the countdowns; called once per frame before the engine's tick.
void pumpLater(int frames = 1);
/// The frames that may run as one before a completion is due (FrameForecast::before), at most `limit`.
int laterQuietFrames(int limit);
void resetLater();

class FakeHttp : public HttpClient {
public:
    /// How every later GET of one path is answered.
    struct Route {
        enum class Kind { Answer, ConnectionFails, TimesOut };
        Kind kind = Kind::Answer;
        int status = 200;
        std::string body;
        int delayFrames = 1;
    };
    /// Routes match the path of the address (its query left out); `urlOrPath` may be either.
    /// Addresses with no route fail like an unreachable server.
    void route(const std::string& urlOrPath, Route r);
    /// A plain answer, as a server gives it: ok exactly when the status is 2xx.
    void respond(const std::string& urlOrPath, HttpResponse response, int delayFrames = 1);
    void get(const std::string& url, double timeoutSeconds, size_t maxBytes,
             qb::Function<void(HttpResponse)> done) override;
    /// Answered by the route of its path like a GET, whatever the method; kept in `sent`.
    void send(const HttpRequest& request, qb::Function<void(HttpResponse)> done) override;
    /// The path of an address: "https://host:1/a/b?q#f" gives "/a/b".
    static std::string pathOf(const std::string& url);

    std::vector<std::string> requests;
    std::vector<HttpRequest> sent;  ///< every `send`, in order
    /// Seconds per frame, to turn a request's time-out into frames.
    double frameSeconds = 1.0 / 60;

private:
    void answer(const std::string& url, double timeoutSeconds, size_t maxBytes,
                qb::Function<void(HttpResponse)> done);
    std::map<std::string, Route> routes_;
};

class FakeHaptics : public Haptics {
public:
    void light() override { pulses.push_back("light"); }
    void medium() override { pulses.push_back("medium"); }
    std::vector<std::string> pulses;
};

class FakeShare : public ShareSheet {
public:
    void share(const std::string& subject, const std::string& text, const std::string& url,
               qb::Function<void(const std::string&, const std::string&)> done) override;
    struct Request {
        std::string subject, text, url;
    };
    std::vector<Request> requests;
    std::string result = "Completed";
    std::string app = "Messages";
};

class FakeReview : public ReviewApi {
public:
    void requestReviewFlow(qb::Function<void(int, const std::string&)> done) override;
    void launchReviewFlow(const std::string& ticket, qb::Function<void(int)> done) override;
    std::string errorName(int error) const override;
    int requestError = kNoError;
    int launchError = kNoError;
    int requests = 0;
    int launches = 0;
};

class FakeConsentForm : public ConsentForm {
public:
    explicit FakeConsentForm(class FakeConsent& owner) : owner_(owner) {}
    void show(qb::Function<void(OptionalError)> dismissed) override;

private:
    FakeConsent& owner_;
};

/// The consent SDK as our own stand-in behaves: consent is required when the server says so, until the
/// player has answered a form; the answer is kept in the device's store, so later runs ask no more.
class FakeConsent : public ConsentSdk {
public:
    static constexpr const char* kAnswerKey = "ConsentAnswer";

    void requestInfoUpdate(bool tagUnderAge, qb::Function<void(OptionalError)> done) override;
    bool isFormAvailable() const override { return formAvailable; }
    void loadForm(qb::Function<void(std::shared_ptr<ConsentForm>, OptionalError)> done) override;
    Status status() const override { return currentStatus; }

    /// The player answers the form on screen (accept or refuse); false when no form is shown. A form
    /// shown while another is up joins it: the player sees one form and answers once.
    bool answer(bool accept);
    bool formOnScreen() const { return !pendingDismiss_.empty(); }

    bool required = false;  ///< what the server answers about this player
    OptionalError updateError, loadError, showError;
    bool formAvailable = true;
    Status currentStatus = Status::Unknown;
    int updates = 0, loads = 0, shows = 0;

private:
    friend class FakeConsentForm;
    std::vector<qb::Function<void(OptionalError)>> pendingDismiss_;
};

/// The push SDK stand-in: initialising registers with the push service, whose identifier arrives a frame
/// later and is kept in the device's store; `userId` reads the kept one.
class FakePush : public PushSdk {
public:
    static constexpr const char* kUserIdKey = "PushUserId";

    void initialize(const std::string& appId) override;
    std::string serviceName() const override { return "HousePush"; }
    std::string userId() const override;
    std::vector<std::string> initializedWith;
    /// The identifier the push service hands out at the next registration.
    std::string user = "headless-user";
};

class FakeAds;

class FakeAd : public FullScreenAd {
public:
    FakeAd(FakeAds& owner, AdSdk::Format f) : format(f), owner_(&owner) {}
    bool canShow() const override { return !spent && !destroyed; }
    void show(qb::Function<void()> onReward) override;
    void destroy() override { destroyed = true; }
    std::string responseInfo() const override { return "house-ad"; }

    /// The player's side of an ad on screen: the reward is earned (the ad stays), it is closed, it is
    /// clicked. False (with `error`) when the action does not apply.
    bool earn(std::string& error);
    void close();
    void click();

    AdSdk::Format format;
    bool spent = false;
    bool destroyed = false;
    bool onScreen = false;
    bool rewardEarned = false;

private:
    FakeAds* owner_;
    qb::Function<void()> pendingReward_;
};

class FakeBanner : public BannerView {
public:
    explicit FakeBanner(bool& fails) : fails_(fails) {}
    void load() override;
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool visible = true;
    int loads = 0;

private:
    bool& fails_;
};

class FakeAds : public AdSdk {
public:
    void setChildDirected(bool c) override { childDirected = c; }
    void initialize(qb::Function<void()> done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId) override;
    void load(Format format, const std::string& unitId,
              qb::Function<void(std::shared_ptr<FullScreenAd>, const std::string&)> done) override;
    /// The full-screen ad on screen now, if any.
    FakeAd* onScreen() const;

    bool childDirected = false;
    int initializations = 0;
    // Whether each format's later loads fail.
    bool interstitialFails = false, rewardedFails = false, appOpenFails = false, bannerFails = false;
    /// The next show of a full-screen ad fails to open.
    bool openFails = false;
    std::vector<std::pair<Format, std::string>> loadRequests;
    std::vector<std::shared_ptr<FakeAd>> loaded;
    std::shared_ptr<FakeBanner> banner;
    std::string bannerUnit;
};

/// Every fake of one headless app, wired into `qb::services()` by `install`.
struct FakeServices {
    FakeHttp http;
    FakeHaptics haptics;
    FakeShare share;
    FakeReview review;
    FakeConsent consent;
    FakePush push;
    FakeAds ads;
    std::vector<std::string> openedUrls;
    void install();
};

}  // namespace qb::headless
