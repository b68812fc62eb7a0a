#pragma once
// The ad SDK on the house ad network of the game's server: the page's web-ads.js fetches the creatives,
// draws the overlays and the banner strip, and reports back through qb_ad_event. Every report is handed
// to the main-thread dispatcher, so the ad manager's handlers run at the start of a frame.
#include <memory>

#include "platform/Function.hpp"
#include "platform/Services.hpp"
#include "ports/web/IdMap.hpp"

namespace qb::web {

class WebAds : public AdSdk {
public:
    void setChildDirected(bool childDirected) override;
    void initialize(qb::Function<void()> done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId) override;
    void load(Format format, const std::string& unitId,
              qb::Function<void(std::shared_ptr<FullScreenAd>, const std::string&)> done) override;

    /// A report of the page about ad `id`; `text` is the response or the error where the kind has one.
    void event(int id, int kind, const std::string& text);
    /// Keeps an ad that is on screen alive until the page reports it closed or failed to open.
    void keepOnScreen(int id, std::shared_ptr<FullScreenAd> ad);

private:
    struct PendingLoad;
    int nextId_ = 1;
    IdMap<std::shared_ptr<PendingLoad>> loads_;
    IdMap<std::weak_ptr<FullScreenAd>> ads_;
    IdMap<std::weak_ptr<BannerView>> banners_;
    IdMap<std::shared_ptr<FullScreenAd>> onScreen_;
};

WebAds& webAds();

}  // namespace qb::web
