/*
 * Settles consent from the server's flag and the player's stored answer. requestInfoUpdate() sets
 * the status and makes the form available; a loaded form's show() leads to showDialog(), which
 * queues the callback, and the page's answer comes back through qb_consent_answered to release the
 * queue.
 */
#include "ports/web/WebConsent.hpp"

#include <emscripten.h>

#include "platform/Function.hpp"
#include "platform/Http.hpp"
#include "platform/Json.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"

// clang-format off
EM_JS(void, qb_js_consent_show, (), { Module.qbWeb.consent.show(); });
// clang-format on

namespace qb::web {

namespace {

constexpr double kTimeoutSeconds = 10;
constexpr size_t kMaxAnswerBytes = 1024;

class DialogForm : public ConsentForm {
public:
    void show(qb::Function<void(OptionalError)> dismissed) override {
        webConsent().showDialog(std::move(dismissed));
    }
};

}  // namespace

WebConsent& webConsent() {
    static WebConsent consent;
    return consent;
}

void WebConsent::requestInfoUpdate(bool, qb::Function<void(OptionalError)> done) {
    HttpClient* http = services().http;
    if (!http) {
        main_thread::post([done = std::move(done)] { done(std::string("no network client")); });
        return;
    }
    const std::string url = services().serverOrigin + "/api/consent";
    traffic::noteRequest(url);
    http->get(url, kTimeoutSeconds, kMaxAnswerBytes, [this, done = std::move(done)](HttpResponse r) {
        // On this failure and the next, status_ and formAvailable_ keep what they had, so an
        // earlier success still stands.
        if (!r.ok) {
            done("consent information: " + (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error));
            return;
        }
        const Json answer = Json::parse(r.body);
        if (!answer.is_object() || !answer.contains("required") || !answer.at("required").is_boolean()) {
            done(std::string("consent information: the answer has no \"required\" flag"));
            return;
        }
        const bool answeredBefore = prefs().hasKey(kAnswerKey);
        // A stored answer outranks the server: with "required" true and "refused" stored, the
        // status is Obtained.
        status_ = answeredBefore                      ? Status::Obtained
                  : answer.at("required").get<bool>() ? Status::Required
                                                      : Status::NotRequired;
        formAvailable_ = true;
        done(std::nullopt);
    });
}

void WebConsent::loadForm(qb::Function<void(std::shared_ptr<ConsentForm>, OptionalError)> done) {
    main_thread::post([done = std::move(done)] { done(std::make_shared<DialogForm>(), std::nullopt); });
}

void WebConsent::showDialog(qb::Function<void(OptionalError)> dismissed) {
    waiting_.push_back(std::move(dismissed));
    // Only the first caller opens the dialog; a second one makes the size 2 and just waits.
    if (waiting_.size() == 1) qb_js_consent_show();
}

void WebConsent::answered(bool accepted) {
    // An answer with nobody waiting, such as a repeated one, changes nothing.
    if (waiting_.empty()) return;
    prefs().setString(kAnswerKey, accepted ? "accepted" : "refused");
    status_ = Status::Obtained;
    // Posted, not called here: a callback that showed the form again would add to waiting_ while
    // this loop walks it.
    for (auto& dismissed : waiting_)
        main_thread::post([dismissed = std::move(dismissed)] { dismissed(std::nullopt); });
    waiting_.clear();
}

}  // namespace qb::web

extern "C" EMSCRIPTEN_KEEPALIVE void qb_consent_answered(int accepted) {
    qb::web::webConsent().answered(accepted != 0);
}
