#pragma once
// Asks the player for consent through the consent SDK's form: refreshes the consent information as it
// wakes, loads a form when one is available and shows it while consent is required. An ordinary scene
// component, built again with every scene that needs it.
#include <memory>

#include "platform/Component.hpp"
#include "platform/Services.hpp"

namespace quibrant {

class ConsentManager : public qb::Behaviour<ConsentManager> {
public:
    std::shared_ptr<qb::ConsentForm> _consentForm;  ///< the latest loaded form; empty until one loads

    void start() override;
    /// Shows the loaded form again, whatever the consent status, so that the player can change the choice.
    void ShowConsentFromForCorrection();

    /// A form of this component is on screen, for the automation snapshot.
    bool formShown() const { return shown_; }

private:
    void OnConsentInfoUpdated(qb::OptionalError error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<qb::ConsentForm> consentForm, qb::OptionalError error);
    void OnShowForm(qb::OptionalError error);
    void showLoadedForm();

    bool shown_ = false;
};

}  // namespace quibrant
