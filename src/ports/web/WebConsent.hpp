#pragma once
// The consent SDK stand-in: whether consent is required comes from the game's server
// (GET /api/consent); the form is the page's own dialog, with Accept and Refuse side by side at the
// same size. The answer is kept in the store, so consent is no longer required at later launches.
#include <functional>
#include <vector>

#include "platform/Function.hpp"
#include "platform/Services.hpp"

namespace qb::web {

class WebConsent : public ConsentSdk {
public:
    static constexpr const char* kAnswerKey = "ConsentAnswer";

    void requestInfoUpdate(bool tagUnderAgeOfConsent, qb::Function<void(OptionalError)> done) override;
    bool isFormAvailable() const override { return formAvailable_; }
    void loadForm(qb::Function<void(std::shared_ptr<ConsentForm>, OptionalError)> done) override;
    Status status() const override { return status_; }

    /// Shows the dialog; `dismissed` runs once the player has answered. A form shown while the dialog
    /// is up (the next scene's, when the splash ends first) waits for the same answer: one dialog only.
    void showDialog(qb::Function<void(OptionalError)> dismissed);
    /// Called by the page when the player taps Accept (true) or Refuse (false).
    void answered(bool accepted);

private:
    Status status_ = Status::Unknown;
    bool formAvailable_ = false;
    std::vector<qb::Function<void(OptionalError)>> waiting_;
};

WebConsent& webConsent();

}  // namespace qb::web
