#include "ports/web/WebConsent.hpp"

#include <emscripten.h>

#include "platform/Http.hpp"
#include "platform/Json.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"

// clang-format off
EM_JS(void, qb_js_consent_show, (int id), { Module.qbWeb.consent.show(id); });
// clang-format on

namespace qb::web {

namespace {

constexpr double kTimeoutSeconds = 10;
constexpr size_t kMaxAnswerBytes = 1024;

class DialogForm : public ConsentForm {
public:
    void show(std::function<void(OptionalError)> dismissed) override {
        webConsent().showDialog(std::move(dismissed));
    }
};

}  // namespace

WebConsent& webConsent() {
    static WebConsent consent;
    return consent;
}

void WebConsent::requestInfoUpdate(bool, std::function<void(OptionalError)> done) {
    HttpClient* http = services().http;
    if (!http) {
        main_thread::post([done = std::move(done)] { done(std::string("no network client")); });
        return;
    }
    const std::string url = services().serverOrigin + "/api/consent";
    traffic::noteRequest(url);
    http->get(url, kTimeoutSeconds, kMaxAnswerBytes, [this, done = std::move(done)](HttpResponse r) {
        if (!r.ok) {
            done("consent information: " + (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error));
            return;
        }
        Json answer = Json::parse(r.body, nullptr, false);
        if (!answer.is_object() || !answer.contains("required") || !answer.at("required").is_boolean()) {
            done(std::string("consent information: the answer has no \"required\" flag"));
            return;
        }
        const bool answeredBefore = prefs().hasKey(kAnswerKey);
        status_ = answeredBefore                      ? Status::Obtained
                  : answer.at("required").get<bool>() ? Status::Required
                                                      : Status::NotRequired;
        formAvailable_ = true;
        done(std::nullopt);
    });
}

void WebConsent::loadForm(std::function<void(std::shared_ptr<ConsentForm>, OptionalError)> done) {
    main_thread::post([done = std::move(done)] { done(std::make_shared<DialogForm>(), std::nullopt); });
}

void WebConsent::showDialog(std::function<void(OptionalError)> dismissed) {
    const int id = nextId_++;
    pending_[id] = std::move(dismissed);
    qb_js_consent_show(id);
}

void WebConsent::answered(int id, bool accepted) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    auto dismissed = std::move(it->second);
    pending_.erase(it);
    prefs().setString(kAnswerKey, accepted ? "accepted" : "refused");
    status_ = Status::Obtained;
    main_thread::post([dismissed = std::move(dismissed)] { dismissed(std::nullopt); });
}

}  // namespace qb::web

extern "C" EMSCRIPTEN_KEEPALIVE void qb_consent_answered(int id, int accepted) {
    qb::web::webConsent().answered(id, accepted != 0);
}
