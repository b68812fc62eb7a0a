#pragma once
// Scriptable stand-ins for the platform SDKs and HTTP, for tests and the automation driver. Each records
// what the game asked of it; completions arrive on a later frame through the main-thread dispatcher,
// as a real SDK's would.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Http.hpp"
#include "platform/Services.hpp"

namespace qb::headless {

/// Runs `action` on the main thread after `frames` frames (at least one).
void later(int frames, std::function<void()> action);
/// Advances the countdowns; called once per frame before the engine's tick.
void pumpLater();
void resetLater();

class FakeHttp : public HttpClient {
public:
    struct Route {
        HttpResponse response;
        int delayFrames = 1;
    };
    /// Unknown addresses fail like an unreachable server.
    void respond(const std::string& url, HttpResponse response, int delayFrames = 1);
    void get(const std::string& url, double timeoutSeconds, size_t maxBytes,
             std::function<void(HttpResponse)> done) override;
    std::vector<std::string> requests;

private:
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
               std::function<void(const std::string&, const std::string&)> done) override;
    struct Request {
        std::string subject, text, url;
    };
    std::vector<Request> requests;
    std::string result = "Completed";
    std::string app = "Messages";
};

class FakeReview : public ReviewApi {
public:
    void requestReviewFlow(std::function<void(int, const std::string&)> done) override;
    void launchReviewFlow(const std::string& ticket, std::function<void(int)> done) override;
    std::string errorName(int error) const override;
    int requestError = kNoError;
    int launchError = kNoError;
    int requests = 0;
    int launches = 0;
};

class FakeConsentForm : public ConsentForm {
public:
    explicit FakeConsentForm(class FakeConsent& owner) : owner_(owner) {}
    void show(std::function<void(OptionalError)> dismissed) override;

private:
    FakeConsent& owner_;
};

class FakeConsent : public ConsentSdk {
public:
    void requestInfoUpdate(bool tagUnderAge, std::function<void(OptionalError)> done) override;
    bool isFormAvailable() const override { return formAvailable; }
    void loadForm(std::function<void(std::shared_ptr<ConsentForm>, OptionalError)> done) override;
    Status status() const override { return currentStatus; }

    OptionalError updateError, loadError, showError;
    bool formAvailable = true;
    Status currentStatus = Status::NotRequired;
    /// The status after the player answers a shown form.
    Status statusAfterAnswer = Status::Obtained;
    int updates = 0, loads = 0, shows = 0;
};

class FakePush : public PushSdk {
public:
    void initialize(const std::string& appId) override { initializedWith.push_back(appId); }
    std::string serviceName() const override { return "HousePush"; }
    std::string userId() const override { return user; }
    std::vector<std::string> initializedWith;
    std::string user = "headless-user";
};

class FakeAd : public FullScreenAd {
public:
    bool canShow() const override { return !spent; }
    void show(std::function<void()> onReward) override;
    void destroy() override { destroyed = true; }
    std::string responseInfo() const override { return "house-ad"; }
    bool spent = false;
    bool destroyed = false;
    bool earnsReward = true;
    OptionalError failToOpen;
    /// The ad stays on screen until `close` is called (the driver or a test decides).
    std::function<void()> pendingReward;
    void close();
};

class FakeBanner : public BannerView {
public:
    void load() override;
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool visible = true;
    int loads = 0;
    OptionalError loadError;
};

class FakeAds : public AdSdk {
public:
    void setChildDirected(bool c) override { childDirected = c; }
    void initialize(std::function<void()> done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId) override;
    void load(Format format, const std::string& unitId,
              std::function<void(std::shared_ptr<FullScreenAd>, const std::string&)> done) override;

    bool childDirected = false;
    int initializations = 0;
    /// Loads fail with this error while it is set.
    std::string loadError;
    std::vector<std::pair<Format, std::string>> loadRequests;
    std::vector<std::shared_ptr<FakeAd>> loaded;
    std::shared_ptr<FakeBanner> banner;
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
