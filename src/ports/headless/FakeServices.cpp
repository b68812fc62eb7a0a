#include "ports/headless/FakeServices.hpp"

#include "platform/Platform.hpp"

namespace qb::headless {
namespace {
struct Pending {
    int frames;
    std::function<void()> action;
};
std::vector<Pending>& pending() {
    static std::vector<Pending> p;
    return p;
}
}  // namespace

void later(int frames, std::function<void()> action) { pending().push_back({frames < 1 ? 1 : frames, std::move(action)}); }

void pumpLater() {
    auto& list = pending();
    std::vector<std::function<void()>> due;
    for (auto& p : list)
        if (--p.frames <= 0) due.push_back(std::move(p.action));
    std::erase_if(list, [](const Pending& p) { return p.frames <= 0; });
    for (auto& a : due) main_thread::post(std::move(a));
}

void resetLater() { pending().clear(); }

void FakeHttp::respond(const std::string& url, HttpResponse response, int delayFrames) {
    routes_[url] = {std::move(response), delayFrames};
}

void FakeHttp::get(const std::string& url, double, size_t maxBytes, std::function<void(HttpResponse)> done) {
    requests.push_back(url);
    auto it = routes_.find(url);
    HttpResponse r;
    int delay = 1;
    if (it == routes_.end()) {
        r.error = "Cannot connect to destination host";
    } else {
        r = it->second.response;
        delay = it->second.delayFrames;
        if (r.body.size() > maxBytes) r = HttpResponse{false, r.status, "", "response too large"};
    }
    later(delay, [done = std::move(done), r] { done(r); });
}

void FakeShare::share(const std::string& subject, const std::string& text, const std::string& url,
                      std::function<void(const std::string&, const std::string&)> done) {
    requests.push_back({subject, text, url});
    later(1, [done = std::move(done), r = result, a = app] {
        if (done) done(r, a);
    });
}

void FakeReview::requestReviewFlow(std::function<void(int, const std::string&)> done) {
    ++requests;
    later(1, [done = std::move(done), e = requestError] { done(e, e == kNoError ? "ticket" : ""); });
}

void FakeReview::launchReviewFlow(const std::string&, std::function<void(int)> done) {
    ++launches;
    later(1, [done = std::move(done), e = launchError] { done(e); });
}

std::string FakeReview::errorName(int error) const {
    switch (error) {
        case kNoError: return "NoError";
        case 1: return "ErrorPlayStoreNotFound";
        case 2: return "ErrorRequestFailed";
        default: return "ErrorUnknown";
    }
}

void FakeConsentForm::show(std::function<void(OptionalError)> dismissed) {
    ++owner_.shows;
    FakeConsent& o = owner_;
    later(1, [&o, dismissed = std::move(dismissed)] {
        if (!o.showError) o.currentStatus = o.statusAfterAnswer;
        dismissed(o.showError);
    });
}

void FakeConsent::requestInfoUpdate(bool, std::function<void(OptionalError)> done) {
    ++updates;
    later(1, [done = std::move(done), e = updateError] { done(e); });
}

void FakeConsent::loadForm(std::function<void(std::shared_ptr<ConsentForm>, OptionalError)> done) {
    ++loads;
    auto form = loadError ? nullptr : std::make_shared<FakeConsentForm>(*this);
    later(1, [done = std::move(done), form, e = loadError] { done(form, e); });
}

void FakeAd::show(std::function<void()> onReward) {
    spent = true;
    if (failToOpen) {
        auto cb = events.onFailedToOpen;
        auto err = *failToOpen;
        later(1, [cb, err] {
            if (cb) cb(err);
        });
        return;
    }
    if (events.onOpened) events.onOpened();
    if (events.onImpression) events.onImpression();
    if (earnsReward) pendingReward = std::move(onReward);
}

void FakeAd::close() {
    if (pendingReward) {
        // Real SDKs raise the reward on a thread of their own; it must pass the dispatcher.
        auto reward = std::move(pendingReward);
        pendingReward = nullptr;
        reward();
    }
    if (events.onClosed) events.onClosed();
}

void FakeBanner::load() {
    ++loads;
    auto ok = onLoaded;
    auto fail = onFailedToLoad;
    auto err = loadError;
    later(1, [ok, fail, err] {
        if (err) {
            if (fail) fail(*err);
        } else if (ok) {
            ok("house-banner");
        }
    });
}

void FakeAds::initialize(std::function<void()> done) {
    ++initializations;
    later(1, [done = std::move(done)] {
        if (done) done();
    });
}

std::shared_ptr<BannerView> FakeAds::createBanner(const std::string&) {
    banner = std::make_shared<FakeBanner>();
    return banner;
}

void FakeAds::load(Format format, const std::string& unitId,
                   std::function<void(std::shared_ptr<FullScreenAd>, const std::string&)> done) {
    loadRequests.emplace_back(format, unitId);
    if (!loadError.empty()) {
        later(1, [done = std::move(done), e = loadError] { done(nullptr, e); });
        return;
    }
    auto ad = std::make_shared<FakeAd>();
    loaded.push_back(ad);
    later(1, [done = std::move(done), ad] { done(ad, ""); });
}

void FakeServices::install() {
    Services& s = services();
    s.http = &http;
    s.haptics = &haptics;
    s.share = &share;
    s.review = &review;
    s.consent = &consent;
    s.push = &push;
    s.ads = &ads;
    s.openUrl = [this](const std::string& url) { openedUrls.push_back(url); };
}

}  // namespace qb::headless
