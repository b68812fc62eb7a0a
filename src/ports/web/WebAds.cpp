/*
 * Passes ad and banner calls to the page by number and routes the page's reports back to the C++
 * objects. Ads and banners draw their ids from one counter, so the map in which event() finds an
 * id tells what the report is about. An ad sits in loads_ until its first report, which settles
 * the load; a loaded one moves to ads_, which holds it weakly, and show() adds a strong reference
 * in onScreen_ until Closed or FailedToOpen. Reports come in through qb_ad_event, which posts them
 * to the main thread.
 */
#include "ports/web/WebAds.hpp"

#include <emscripten.h>

#include "platform/Function.hpp"
#include "platform/Platform.hpp"

// clang-format off
EM_JS(void, qb_js_ad_load, (int id, int format, const char* unit), {
    Module.qbWeb.ads.load(id, format, UTF8ToString(unit));
});
EM_JS(void, qb_js_ad_show, (int id), { Module.qbWeb.ads.show(id); });
EM_JS(void, qb_js_ad_destroy, (int id), { Module.qbWeb.ads.destroy(id); });
EM_JS(void, qb_js_banner_create, (int id, const char* unit), {
    Module.qbWeb.ads.bannerCreate(id, UTF8ToString(unit));
});
EM_JS(void, qb_js_banner_load, (int id), { Module.qbWeb.ads.bannerLoad(id); });
EM_JS(void, qb_js_banner_visible, (int id, int visible), { Module.qbWeb.ads.bannerVisible(id, !!visible); });
// clang-format on

namespace qb::web {

namespace {

// The page's report kinds (web-ads.js, EVENT).
enum Kind { Loaded, FailedToLoad, Opened, Impression, Clicked, Closed, FailedToOpen, Rewarded };

// One full-screen ad, good for a single showing: event() sets loaded, show() sets shown, and
// nothing resets either. It must be owned by a shared_ptr, since show() calls shared_from_this().
class WebAd : public FullScreenAd, public std::enable_shared_from_this<WebAd> {
public:
    explicit WebAd(int id) : id_(id) {}
    bool canShow() const override { return loaded && !shown && !destroyed_; }
    void show(qb::Function<void()> onReward) override {
        shown = true;
        reward = std::move(onReward);
        // Held until it closes, even if the ad manager lets go of it meanwhile (a new load), so that its
        // close still gives the game its clock back.
        webAds().keepOnScreen(id_, shared_from_this());
        qb_js_ad_show(id_);
    }
    void destroy() override {
        // A second call does nothing, so the page is told once per id.
        if (destroyed_) return;
        destroyed_ = true;
        qb_js_ad_destroy(id_);
    }
    std::string responseInfo() const override { return response; }

    bool loaded = false;
    bool shown = false;
    std::string response;
    qb::Function<void()> reward;

private:
    int id_;
    bool destroyed_ = false;
};

class WebBanner : public BannerView {
public:
    explicit WebBanner(int id) : id_(id) {}
    void load() override { qb_js_banner_load(id_); }
    void show() override { qb_js_banner_visible(id_, 1); }
    void hide() override { qb_js_banner_visible(id_, 0); }

private:
    int id_;
};

}  // namespace

// Holds the ad strongly while its load is under way, as ads_ takes only a weak reference and the
// caller first gets the ad through done.
struct WebAds::PendingLoad {
    std::shared_ptr<WebAd> ad;
    qb::Function<void(std::shared_ptr<FullScreenAd>, const std::string&)> done;
};

WebAds& webAds() {
    static WebAds ads;
    return ads;
}

void WebAds::setChildDirected(bool) {
    // The house network serves the same creatives to everyone and keeps no profile: nothing to tell it.
}

void WebAds::initialize(qb::Function<void()> done) {
    if (done) main_thread::post(std::move(done));
}

std::shared_ptr<BannerView> WebAds::createBanner(const std::string& unitId) {
    int id = nextId_++;
    auto banner = std::make_shared<WebBanner>(id);
    // Only a weak reference is kept: the caller owns the banner, and reports for one it has let go
    // are dropped.
    banners_[id] = banner;
    qb_js_banner_create(id, unitId.c_str());
    return banner;
}

void WebAds::load(Format format, const std::string& unitId,
                  qb::Function<void(std::shared_ptr<FullScreenAd>, const std::string&)> done) {
    int id = nextId_++;
    auto pending = std::make_shared<PendingLoad>();
    pending->ad = std::make_shared<WebAd>(id);
    pending->done = std::move(done);
    loads_[id] = pending;
    qb_js_ad_load(id, static_cast<int>(format), unitId.c_str());
}

void WebAds::keepOnScreen(int id, std::shared_ptr<FullScreenAd> ad) { onScreen_[id] = std::move(ad); }

void WebAds::event(int id, int kind, const std::string& text) {
    if (auto it = loads_.find(id); it != loads_.end()) {
        std::shared_ptr<PendingLoad> pending = it->second;
        // Erased before done runs: a handler that starts another load adds to loads_, which is a
        // vector underneath and could leave the iterator invalid.
        loads_.erase(it);
        if (kind == Loaded) {
            pending->ad->loaded = true;
            pending->ad->response = text;
            ads_[id] = pending->ad;
            pending->done(pending->ad, "");
        } else {
            pending->done(nullptr, text.empty() ? "No fill." : text);
        }
        return;
    }
    if (auto it = banners_.find(id); it != banners_.end()) {
        std::shared_ptr<BannerView> b = it->second.lock();
        if (!b) return;
        switch (kind) {
            case Loaded:
                if (b->onLoaded) b->onLoaded(text);
                break;
            case FailedToLoad:
                if (b->onFailedToLoad) b->onFailedToLoad(text);
                break;
            case Impression:
                if (b->events.onImpression) b->events.onImpression();
                break;
            case Clicked:
                if (b->events.onClicked) b->events.onClicked();
                break;
            default:
                break;
        }
        return;
    }
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    // Locked for the rest of the call, since erasing from onScreen_ below may drop the last other
    // owner while e is still in use.
    std::shared_ptr<FullScreenAd> held = it->second.lock();
    auto* ad = static_cast<WebAd*>(held.get());
    if (!ad) {
        ads_.erase(it);
        return;
    }
    AdEvents& e = ad->events;
    switch (kind) {
        case Opened:
            if (e.onOpened) e.onOpened();
            break;
        case Impression:
            if (e.onImpression) e.onImpression();
            break;
        case Clicked:
            if (e.onClicked) e.onClicked();
            break;
        case Rewarded:
            // Emptied before it runs, so a repeated Rewarded report grants nothing more.
            if (auto reward = std::exchange(ad->reward, nullptr)) reward();
            break;
        case Closed:
            // A close with no Rewarded report before it forfeits the reward.
            ad->reward = nullptr;
            onScreen_.erase(id);
            if (e.onClosed) e.onClosed();
            break;
        case FailedToOpen:
            ad->reward = nullptr;
            onScreen_.erase(id);
            if (e.onFailedToOpen) e.onFailedToOpen(text);
            break;
        default:
            break;
    }
}

}  // namespace qb::web

extern "C" EMSCRIPTEN_KEEPALIVE void qb_ad_event(int id, int kind, const char* text) {
    // Copied now, because the posted call runs later, when the page's pointer may no longer be
    // valid; null becomes empty text.
    std::string t = text ? text : "";
    qb::main_thread::post([id, kind, t] { qb::web::webAds().event(id, kind, t); });
}
