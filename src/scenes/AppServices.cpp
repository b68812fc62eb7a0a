// The app-wide online components: the ad manager with its forced-update screen, the review prompt and
// the server request. Each makes itself the single instance as it is created, so a scene that builds
// them again (a reload of "NewGame") only adds copies that remove themselves.
#include "platform/Platform.hpp"
#include "scenes/PopUpKit.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/ServiceValues.hpp"
#include "scenes/UiKit.hpp"
#include "services/AdManager.hpp"
#include "services/LeaderboardClient.hpp"
#include "services/ReviewHandler.hpp"
#include "services/ServerData.hpp"

namespace quibrant::scene_parts {

namespace sv = scene_values;
namespace svc = service_values;

namespace {

/// The forced-update screen: a pop-up with no way out but its button, which opens the store page. Its
/// shade is opaque: nothing of the splash or the game behind it shows, at the sides or anywhere.
qb::GameObject* forceUpdateScreen(qb::GameObject* canvas, AdManager* ads) {
    // The questions' wide panel: the title on one line and the first sentence on two at Large text's
    // size.
    ui::PopUp p = ui::popUp(canvas, "forceUpdateScreen", sv::kDialogPanelSize);
    if (qb::Image* shade = p.root->getComponent<qb::Image>())
        shade->color = qb::Color::rgb(sv::kBackgroundColor);
    const float top = sv::kDialogPanelSize.y / 2;
    p.popsIn(ui::label(p.panel, "Title", svc::kForceUpdateTitle, sv::kTitleFontSize * 0.8f, {900, 130},
                       {0.5f, 0.5f}, {0, top - 120})
                     ->owner());
    qb::Text* body = ui::label(p.panel, "Body", svc::kForceUpdateBody, sv::kBodyFontSize, {900, 150},
                               {0.5f, 0.5f}, {0, top - 270});
    body->twoLines = true;
    p.popsIn(body->owner());
    p.popsIn(ui::label(p.panel, "Body2", svc::kForceUpdateBody2, sv::kBodyFontSize, {900, 80}, {0.5f, 0.5f},
                       {0, top - 400})
                     ->owner());
    p.popsIn(ui::button(p.panel, "UpdateButton", svc::kForceUpdateButton, "", sv::kButtonSize, {0.5f, 0.5f},
                        {0, -230}, qb::Color::rgb(sv::kButtonColor),
                        ui::bind(ads, &AdManager::ForceUpdateButtonClick))
                     ->owner());
    return p.root;
}

}  // namespace

void appServices() {
    const std::string origin = qb::services().serverOrigin;

    qb::GameObject* adRoot = ui::screenCanvas("AdManager", svc::kForceUpdateOrder);
    // Filled in while its object is inactive: the component reads isLogEnable as it wakes.
    adRoot->setActive(false);
    AdManager* ads = adRoot->addComponent<AdManager>();
    ads->isLogEnable = qb::services().debugLog;
    ads->isChildCategory = svc::kIsChildCategory;
    ads->internetConnected = svc::kInternetConnectedAtStart;
    ads->bannerID = svc::kBannerID;
    ads->interstitialID = svc::kInterstitialID;
    ads->appOpenID = svc::kAppOpenID;
    ads->rewardedVideoID = svc::kRewardedVideoID;
    ads->url_android = origin + svc::kAdConfigPath;
    ads->url_ios = origin + svc::kAdConfigPath;
    ads->forceUpdateScreen = forceUpdateScreen(adRoot, ads);
    adRoot->setActive(true);

    qb::GameObject* reviewObj = qb::createObject("ReviewHandler");
    ReviewHandler* review = reviewObj->addComponent<ReviewHandler>();
    review->allRateInts.assign(svc::kAllRateInts.begin(), svc::kAllRateInts.end());

    ServerData* server = qb::createObject("ServerData")->addComponent<ServerData>();
    server->setUrl(origin + svc::kAppDataPath);

    qb::createObject("LeaderboardClient")->addComponent<LeaderboardClient>()->origin = origin;
}

}  // namespace quibrant::scene_parts
