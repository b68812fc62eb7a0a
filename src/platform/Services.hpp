#pragma once
// What the game expects of the platform's SDKs: haptics, share sheet, in-app review, consent, push
// and ads. Ports supply real or fake implementations; every completion runs on the main thread unless
// a method says otherwise.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Function.hpp"

namespace qb {

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void light() = 0;
    virtual void medium() = 0;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    /// The result's name when the platform had no share sheet and copied the text instead.
    static constexpr const char* kCopied = "Copied";
    /// `done` receives the result's name and the chosen app's name.
    virtual void share(const std::string& subject, const std::string& text, const std::string& url,
                       qb::Function<void(const std::string& result, const std::string& app)> done) = 0;
};

class ReviewApi {
public:
    virtual ~ReviewApi() = default;
    static constexpr int kNoError = 0;
    virtual void requestReviewFlow(qb::Function<void(int error, const std::string& ticket)> done) = 0;
    virtual void launchReviewFlow(const std::string& ticket, qb::Function<void(int error)> done) = 0;
    virtual std::string errorName(int error) const = 0;
};

using OptionalError = std::optional<std::string>;

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    virtual void show(qb::Function<void(OptionalError)> dismissed) = 0;
};

class ConsentSdk {
public:
    enum class Status { Unknown, Required, NotRequired, Obtained };
    virtual ~ConsentSdk() = default;
    virtual void requestInfoUpdate(bool tagUnderAgeOfConsent, qb::Function<void(OptionalError)> done) = 0;
    virtual bool isFormAvailable() const = 0;
    virtual void loadForm(qb::Function<void(std::shared_ptr<ConsentForm>, OptionalError)> done) = 0;
    virtual Status status() const = 0;
};

class PushSdk {
public:
    virtual ~PushSdk() = default;
    virtual void initialize(const std::string& appId) = 0;
    virtual std::string serviceName() const = 0;
    /// The push service's identifier of the current user; empty when it has none.
    virtual std::string userId() const = 0;
};

/// Events of one loaded ad; the SDK fills in what it reports.
struct AdEvents {
    qb::Function<void(int64_t value, const std::string& currency)> onPaid;
    qb::Function<void()> onImpression, onClicked, onOpened, onClosed;
    qb::Function<void(const std::string& error)> onFailedToOpen;
};

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual bool canShow() const = 0;
    /// Shows the ad. `onReward` (rewarded ads) may be called on another thread.
    virtual void show(qb::Function<void()> onReward) = 0;
    virtual void destroy() = 0;
    virtual std::string responseInfo() const = 0;
    AdEvents events;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void load() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    qb::Function<void(const std::string& response)> onLoaded;
    qb::Function<void(const std::string& error)> onFailedToLoad;
    AdEvents events;
};

class AdSdk {
public:
    enum class Format { Interstitial, Rewarded, AppOpen };
    virtual ~AdSdk() = default;
    virtual void setChildDirected(bool childDirected) = 0;
    virtual void initialize(qb::Function<void()> done) = 0;
    /// A banner at the bottom of the screen, at the full screen width.
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId) = 0;
    /// Completes with an ad, or with null and an error text.
    virtual void load(Format format, const std::string& unitId,
                      qb::Function<void(std::shared_ptr<FullScreenAd>, const std::string& error)> done) = 0;
};

}  // namespace qb
