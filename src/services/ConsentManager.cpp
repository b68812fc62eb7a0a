/*
 * Chains the consent SDK's asynchronous steps: start() requests an update, its completion loads a
 * form if one is available, and the loaded form is shown if consent is required. A form that
 * closes without an error makes way for a newly loaded one, which ShowConsentFromForCorrection can
 * open later. An error at any step is logged and ends the chain there.
 */
#include "services/ConsentManager.hpp"

#include "platform/Log.hpp"
#include "platform/Platform.hpp"

namespace quibrant {

namespace {

qb::ConsentSdk* sdk() { return qb::services().consent; }

}  // namespace

void ConsentManager::start() {
    qb::ConsentSdk* consent = sdk();
    if (!consent) return;  // a port without a consent SDK asks nothing
    // The completions may arrive after this component is gone: they hold a checked handle.
    qb::Ref<ConsentManager> self(this);
    consent->requestInfoUpdate(false, [self](qb::OptionalError error) {
        if (ConsentManager* s = self.get()) s->OnConsentInfoUpdated(std::move(error));
    });
}

void ConsentManager::OnConsentInfoUpdated(qb::OptionalError error) {
    if (error) {
        qb::debug::logError(*error);
        return;
    }
    // start() has already found the SDK, or this completion would not run, so the pointer is not
    // tested again.
    if (sdk()->isFormAvailable()) LoadConsentForm();
}

void ConsentManager::LoadConsentForm() {
    qb::Ref<ConsentManager> self(this);
    sdk()->loadForm([self](std::shared_ptr<qb::ConsentForm> form, qb::OptionalError error) {
        if (ConsentManager* s = self.get()) s->OnLoadConsentForm(std::move(form), std::move(error));
    });
}

void ConsentManager::OnLoadConsentForm(std::shared_ptr<qb::ConsentForm> consentForm,
                                       qb::OptionalError error) {
    if (error) {
        qb::debug::logError(*error);
        return;
    }
    if (!consentForm) {
        // An SDK that reports neither a form nor an error: nothing to show.
        qb::debug::logError("the consent SDK loaded no form");
        return;
    }
    // Kept before the status test, so that a form not shown now can still be opened for a
    // correction.
    _consentForm = std::move(consentForm);
    if (sdk()->status() == qb::ConsentSdk::Status::Required) showLoadedForm();
}

void ConsentManager::OnShowForm(qb::OptionalError error) {
    shown_ = false;
    if (error) {
        qb::debug::logError(*error);
        return;
    }
    LoadConsentForm();
}

void ConsentManager::ShowConsentFromForCorrection() {
    qb::debug::log("ShowConsentFromForCorrection");
    if (!_consentForm) return;
    qb::debug::log("_ConsentStatus");
    showLoadedForm();
}

void ConsentManager::showLoadedForm() {
    // Set before show(), so that a completion running inside the call can clear it through
    // OnShowForm. Callers must already hold a form.
    shown_ = true;
    qb::Ref<ConsentManager> self(this);
    _consentForm->show([self](qb::OptionalError error) {
        if (ConsentManager* s = self.get()) s->OnShowForm(std::move(error));
    });
}

}  // namespace quibrant
