#pragma once
// The driver's scripting of the fakes: `http` answers, `fake` settings and the player's side of an ad
// on screen. Bad arguments throw std::invalid_argument with a message for the caller.
#include <functional>
#include <string>
#include <utility>

#include "platform/Function.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/FakeServices.hpp"

namespace qb::headless::fake_script {

/// One `http` object: the path it answers and how.
std::pair<std::string, FakeHttp::Route> httpRoute(const Command& o, bool isCommand);
/// Checks the `set` object of a service and returns the change it makes to the fakes.
qb::Function<void(FakeServices&)> setter(const std::string& service, const Command& set);
/// The `boot` command's "http" list and "fakes" object, as one change to apply before the app starts.
qb::Function<void(FakeServices&)> bootSetUp(const Command& boot);
/// "earn", "close" or "click" on the full-screen ad on screen.
void adAction(FakeServices& fakes, const std::string& action);
/// The player's "accept" or "refuse" on the consent form on screen.
void consentAction(FakeServices& fakes, const std::string& action);

}  // namespace qb::headless::fake_script
