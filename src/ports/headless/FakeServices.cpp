/*
 * Plays the outside services for the game: a call is recorded, its outcome is usually picked from
 * scriptable fields as they stand at that moment, and its callback is queued with later().
 * pumpLater counts the frames down and posts due callbacks to the main thread. An ad that opens,
 * and the player's earn, close and click, call their handlers directly instead. The queue is one
 * static list outside FakeServices, and some queued callbacks point into the fakes, so resetLater
 * must empty it before the fakes are replaced or destroyed. Consent answers and the push
 * identifier live in prefs(), which must be wired separately.
 */
#include "ports/headless/FakeServices.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/FrameForecast.hpp"
#include "platform/Function.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"

namespace qb::headless {
namespace {
struct Pending {
    int frames;
    qb::Function<void()> action;
};
std::vector<Pending>& pending() {
    static std::vector<Pending> p;
    return p;
}
}  // namespace

void later(int frames, qb::Function<void()> action) {
    // A count below one becomes one, so a callback cannot run inside the call that asked for it.
    pending().push_back({frames < 1 ? 1 : frames, std::move(action)});
}

// Due actions are moved out and their entries erased before the first is posted, so one that calls
// later() cannot disturb the walk over the list. Those due in the same pump go in queue order, not
// by countdown: with 5 queued before 2, pumpLater(5) posts the 5 first.
void pumpLater(int frames) {
    auto& list = pending();
    std::vector<qb::Function<void()>> due;
    for (auto& p : list)
        if ((p.frames -= frames) <= 0) due.push_back(std::move(p.action));
    std::erase_if(list, [](const Pending& p) { return p.frames <= 0; });
    for (auto& a : due) main_thread::post(std::move(a));
}

// With nothing waiting, `limit` comes back unchanged.
int laterQuietFrames(int limit) {
    for (const Pending& p : pending()) limit = std::min(limit, qb::FrameForecast::before(p.frames));
    return limit;
}

void resetLater() { pending().clear(); }

std::string FakeHttp::pathOf(const std::string& url) {
    size_t start = 0;
    if (size_t scheme = url.find("://"); scheme != std::string::npos) {
        start = url.find('/', scheme + 3);
        if (start == std::string::npos) return "/";
    }
    size_t end = url.find_first_of("?#", start);
    std::string path = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return path.empty() ? "/" : path;
}

// Keyed by path alone: two hosts with the same path share a route, and a second call for a path
// replaces the first.
void FakeHttp::route(const std::string& urlOrPath, Route r) { routes_[pathOf(urlOrPath)] = std::move(r); }

// The `ok` and `error` of `response` are ignored; answer() works both out again from the status.
void FakeHttp::respond(const std::string& urlOrPath, HttpResponse response, int delayFrames) {
    Route r;
    r.status = response.status;
    r.body = std::move(response.body);
    r.delayFrames = delayFrames;
    route(urlOrPath, std::move(r));
}

void FakeHttp::get(const std::string& url, double timeoutSeconds, size_t maxBytes,
                   qb::Function<void(HttpResponse)> done) {
    requests.push_back(url);
    answer(url, timeoutSeconds, maxBytes, std::move(done));
}

void FakeHttp::send(const HttpRequest& request, qb::Function<void(HttpResponse)> done) {
    sent.push_back(request);
    answer(request.url, request.timeoutSeconds, request.maxBytes, std::move(done));
}

void FakeHttp::answer(const std::string& url, double timeoutSeconds, size_t maxBytes,
                      qb::Function<void(HttpResponse)> done) {
    auto it = routes_.find(pathOf(url));
    HttpResponse r;
    int delay = 1;
    if (it == routes_.end() || it->second.kind == Route::Kind::ConnectionFails) {
        r.error = "Cannot connect to destination host";
        if (it != routes_.end()) delay = it->second.delayFrames;
    } else if (it->second.kind == Route::Kind::TimesOut) {
        r.error = "Request timeout";
        // Rounded up so that the failure never comes before the time-out: 1.1 s at 0.25 s a frame
        // is 4.4, so 5 frames.
        delay = static_cast<int>(std::ceil(timeoutSeconds / frameSeconds));
    } else {
        const Route& route = it->second;
        delay = route.delayFrames;
        r.status = route.status;
        // A body of exactly maxBytes still passes. A larger one is dropped whole, but the status
        // is kept.
        if (route.body.size() > maxBytes) {
            r.error = "response too large";
        } else {
            r.ok = route.status >= 200 && route.status < 300;
            r.body = route.body;
            if (!r.ok) r.error = "HTTP/1.1 " + std::to_string(route.status);
        }
    }
    // The response is captured by value, so changing the route while a request waits does not
    // alter its answer.
    later(delay, [done = std::move(done), r] { done(r); });
}

void FakeShare::share(const std::string& subject, const std::string& text, const std::string& url,
                      qb::Function<void(const std::string&, const std::string&)> done) {
    requests.push_back({subject, text, url});
    later(1, [done = std::move(done), r = result, a = app] {
        if (done) done(r, a);
    });
}

void FakeReview::requestReviewFlow(qb::Function<void(int, const std::string&)> done) {
    ++requests;
    later(1, [done = std::move(done), e = requestError] { done(e, e == kNoError ? "ticket" : ""); });
}

void FakeReview::launchReviewFlow(const std::string&, qb::Function<void(int)> done) {
    ++launches;
    later(1, [done = std::move(done), e = launchError] { done(e); });
}

std::string FakeReview::errorName(int error) const {
    switch (error) {
        case kNoError:
            return "NoError";
        case 1:
            return "ErrorPlayStoreNotFound";
        case 2:
            return "ErrorRequestFailed";
        default:
            return "ErrorUnknown";
    }
}

// With showError set the form never counts as on screen. Otherwise the callback is parked in the
// owner, where FakeConsent::answer finds it.
void FakeConsentForm::show(qb::Function<void(OptionalError)> dismissed) {
    ++owner_.shows;
    if (owner_.showError) {
        later(1, [dismissed = std::move(dismissed), e = owner_.showError] { dismissed(e); });
        return;
    }
    // On screen until the player answers.
    owner_.pendingDismiss_.push_back(std::move(dismissed));
}

bool FakeConsent::answer(bool accept) {
    if (pendingDismiss_.empty()) return false;
    // The answer and status are stored before the callbacks are queued, so a dismissed handler
    // already sees Obtained, for a refusal as well.
    prefs().setString(kAnswerKey, accept ? "accepted" : "refused");
    currentStatus = Status::Obtained;
    for (auto& dismissed : pendingDismiss_)
        later(1, [dismissed = std::move(dismissed)] { dismissed(std::nullopt); });
    pendingDismiss_.clear();
    return true;
}

void FakeConsent::requestInfoUpdate(bool, qb::Function<void(OptionalError)> done) {
    ++updates;
    // The error is fixed at the call, but `required` and the stored answer are read when the
    // callback runs. An answer outranks `required`, and an error leaves the status as it was.
    later(1, [this, done = std::move(done), e = updateError] {
        if (!e) {
            const bool answered = prefs().hasKey(kAnswerKey);
            currentStatus = answered ? Status::Obtained : required ? Status::Required : Status::NotRequired;
        }
        done(e);
    });
}

void FakeConsent::loadForm(qb::Function<void(std::shared_ptr<ConsentForm>, OptionalError)> done) {
    ++loads;
    auto form = loadError ? nullptr : std::make_shared<FakeConsentForm>(*this);
    later(1, [done = std::move(done), form, e = loadError] { done(form, e); });
}

void FakePush::initialize(const std::string& appId) {
    initializedWith.push_back(appId);
    // A kept identifier is not replaced, so a changed `user` matters only while the store has
    // none.
    if (!userId().empty()) return;
    later(1, [id = user] {
        if (!id.empty()) prefs().setString(kUserIdKey, id);
    });
}

std::string FakePush::userId() const { return prefs().getString(kUserIdKey, ""); }

void FakeAd::show(qb::Function<void()> onReward) {
    // Set before the failure check: an ad that fails to open is used up too and cannot be shown
    // again.
    spent = true;
    if (owner_->openFails) {
        // The failure applies to one show; the next ad opens unless the flag is set again.
        owner_->openFails = false;
        auto cb = events.onFailedToOpen;
        later(1, [cb] {
            if (cb) cb("The ad could not be shown.");
        });
        return;
    }
    onScreen = true;
    pendingReward_ = std::move(onReward);
    if (events.onOpened) events.onOpened();
    if (events.onImpression) events.onImpression();
}

bool FakeAd::earn(std::string& error) {
    if (format != AdSdk::Format::Rewarded) {
        error = "the ad on screen gives no reward";
        return false;
    }
    if (rewardEarned) {
        error = "the reward was already earned";
        return false;
    }
    // The flag is set and the callback taken out before it runs, so a handler that calls back into
    // earn() cannot be rewarded twice.
    rewardEarned = true;
    // A real SDK may raise the reward on a thread of its own; the handler must pass it on itself.
    if (auto reward = std::exchange(pendingReward_, nullptr)) reward();
    return true;
}

void FakeAd::close() {
    // Cleared before onClosed runs, so a handler that opens the next ad there does not leave two
    // on screen. An unearned reward is dropped.
    onScreen = false;
    pendingReward_ = nullptr;
    if (events.onClosed) events.onClosed();
}

void FakeAd::click() {
    if (events.onClicked) events.onClicked();
}

void FakeBanner::load() {
    ++loads;
    auto ok = onLoaded;
    auto fail = onFailedToLoad;
    // fails_ refers to FakeAds::bannerFails, so a script can change the outcome for an existing
    // banner; each load copies the flag and the handlers as they are now.
    later(1, [ok, fail, fails = fails_] {
        if (fails) {
            if (fail) fail("No fill.");
        } else if (ok) {
            ok("house-banner");
        }
    });
}

void FakeAds::initialize(qb::Function<void()> done) {
    ++initializations;
    later(1, [done = std::move(done)] {
        if (done) done();
    });
}

std::shared_ptr<BannerView> FakeAds::createBanner(const std::string& unitId) {
    bannerUnit = unitId;
    banner = std::make_shared<FakeBanner>(bannerFails);
    return banner;
}

void FakeAds::load(Format format, const std::string& unitId,
                   qb::Function<void(std::shared_ptr<FullScreenAd>, const std::string&)> done) {
    loadRequests.emplace_back(format, unitId);
    const bool fails = format == Format::Interstitial ? interstitialFails
                       : format == Format::Rewarded   ? rewardedFails
                                                      : appOpenFails;
    if (fails) {
        later(1, [done = std::move(done)] { done(nullptr, "No fill."); });
        return;
    }
    auto ad = std::make_shared<FakeAd>(*this, format);
    // Listed at once, a frame before `done` receives the ad. A failed load appears only in
    // loadRequests.
    loaded.push_back(ad);
    later(1, [done = std::move(done), ad] { done(ad, ""); });
}

FakeAd* FakeAds::onScreen() const {
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        if ((*it)->onScreen) return it->get();
    return nullptr;
}

// Hands out addresses of this object's members and captures `this`, so the object must stay in
// place while services() refers to it.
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
