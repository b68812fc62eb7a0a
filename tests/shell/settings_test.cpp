// The settings pop-up (switches, rate, privacy, share, online and off), the background music and the
// buttons' click sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Platform.hpp"
#include "scenes/ThemeValues.hpp"
#include "shell/SettingsHandler.hpp"
#include "shell/SoundHandler.hpp"
#include "shell/ThemeFixture.hpp"

namespace quibrant::testing {
namespace {

namespace tv = theme_values;

// Each test boots a headless app with chosen preferences, triggers shell actions by handler and
// method name, lets simulated seconds pass and reads what came out: toasts, log lines, opened
// pages, share requests, switch colours and sound events. These records pile up while the app
// runs, so a test empties the one it is about to measure just before the action. The app must be
// booted before the pop-up is opened or the music is reached, and a test that boots again opens
// the pop-up again.
class Settings : public ThemeFixture {
protected:
    // Goes through the start screen's own action, then gives the pop-up 0.2 s to start, because
    // the switches take their state when it starts.
    SettingsHandler& openSettings() {
        act("GuiHandler", "HomeSettingClick");
        seconds(0.2);
        return *gui().settingPopUp->gameObject().getComponent<SettingsHandler>();
    }
    static qb::Color colorOf(qb::Toggle& t) { return t.gameObject().getComponent<qb::Image>()->color; }
    // Counts over everything recorded so far, so callers compare against an earlier count.
    // Matching the end of the address keeps the server's origin out of it.
    int configRequests() {
        return static_cast<int>(
                std::count_if(app.fakes.http.requests.begin(), app.fakes.http.requests.end(),
                              [](const std::string& u) { return u.ends_with("/api/ad-config"); }));
    }
    // The whole line must match, not a part of it; the log level plays no role.
    bool logged(const std::string& line) {
        return std::any_of(app.log.begin(), app.log.end(), [&](const auto& l) { return l.text == line; });
    }
    /// Plays of `clip` among the sounds since the last call.
    int plays(const std::string& clip, qb::AudioEvent::Kind kind) {
        int n = static_cast<int>(
                std::count_if(app.sounds.begin(), app.sounds.end(),
                              [&](const qb::AudioEvent& e) { return e.clip == clip && e.kind == kind; }));
        // Empties the whole list, other clips and kinds included, so the next call starts counting
        // from here.
        app.sounds.clear();
        return n;
    }
    SoundHandler& music() { return *SoundHandler::instance; }
};

TEST_F(Settings, OfflineEachLinkSaysSoAndTestsTheConnectionAgain) {
    for (const char* action : {"ClickToRate", "OnClickPrivacy", "ClickToShare"}) {
        SCOPED_TRACE(action);
        // The second argument boots the app offline. Booting inside the loop keeps one action's
        // toast and requests from satisfying the checks of the next.
        boot({}, false);
        openSettings();
        // Called for its side effect: it drops pages opened earlier, so the emptiness check below
        // covers this action alone.
        qb::traffic::takeOpened();
        // The configuration may already have been asked for during the boot, so the test looks for
        // one request more, not for one in all.
        const int before = configRequests();
        ASSERT_TRUE(act("SettingsHandler", action));
        seconds(0.1);
        EXPECT_EQ(toast(), "No internet connection!");
        EXPECT_EQ(configRequests(), before + 1);
        EXPECT_TRUE(qb::traffic::takeOpened().empty());
        EXPECT_TRUE(app.fakes.share.requests.empty());
    }
}

TEST_F(Settings, OnlineRateAndPrivacyOpenTheirPages) {
    boot({});
    openSettings();
    qb::traffic::takeOpened();
    act("SettingsHandler", "ClickToRate");
    act("SettingsHandler", "OnClickPrivacy");
    const std::vector<std::string> opened = qb::traffic::takeOpened();
    // Comparing whole vectors fixes the count and the order too: one page per action, rating
    // first. The privacy page is built on the game's own server origin.
    EXPECT_EQ(opened, (std::vector<std::string>{kAndroid, qb::services().serverOrigin + "/privacy"}));
}

TEST_F(Settings, ShareHandsTheMessageToTheSheetAndLogsItsAnswer) {
    boot({});
    // The fake sheet answers with these values, so they are set before the share action; both come
    // back in the log line checked at the end.
    app.fakes.share.result = "Completed";
    app.fakes.share.app = "Mail";
    openSettings();
    act("SettingsHandler", "ClickToShare");
    seconds(0.1);
    // Stops the test when nothing was shared, since the next line takes the first request.
    ASSERT_EQ(app.fakes.share.requests.size(), 1u);
    const auto& r = app.fakes.share.requests[0];
    EXPECT_EQ(r.subject, "Download Now!\nQuibrant!");
    // Wrapping the first piece in std::string makes each + join text; string literals cannot be
    // added to one another.
    EXPECT_EQ(r.text, std::string("\nQuibrant is most relaxing game!!\nDownload Now!\nAndroid : ") +
                              kAndroid + "\n iOS : " + kIos + "\nThank you");
    EXPECT_EQ(r.url, kAndroid);
    EXPECT_TRUE(logged("Share result: Completed, selected app: Mail"));
}

// A configuration without store links: RATE US says rating is not available, and share sends the game's
// own address in place of each missing link.
TEST_F(Settings, WithoutAStoreLinkRateSaysSoAndShareSendsTheGamesOwnAddress) {
    const std::string game = qb::services().serverOrigin + "/";
    struct Case {
        const char* name;
        const char* android;
        const char* ios;
        std::string sharedAndroid, sharedIos;
        // Follows the Android link alone: the last case has an iOS link and still opens nothing.
        bool rateOpens;
    };
    const Case cases[] = {
            {"no link", "", "", game, game, false},
            {"no iOS link", kAndroid, "", kAndroid, game, true},
            {"no Android link", "", kIos, game, kIos, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boot({});
        // Written after the boot, on the live instance, and before the rate and share actions that
        // use the links.
        AdManager::instance->appLink_android = c.android;
        AdManager::instance->appLink_ios = c.ios;
        openSettings();
        qb::traffic::takeOpened();
        // Leaves only the lines that follow, so the search for errors below covers the rate action
        // and not the boot.
        app.log.clear();
        act("SettingsHandler", "ClickToRate");
        seconds(0.1);
        if (c.rateOpens) {
            EXPECT_EQ(qb::traffic::takeOpened(), std::vector<std::string>{kAndroid});
        } else {
            EXPECT_TRUE(qb::traffic::takeOpened().empty());
            EXPECT_EQ(toast(), "Rating is not available right now.");
            // A missing link is an expected state: the player gets a toast, and nothing may be
            // logged as an error.
            for (const auto& l : app.log) EXPECT_NE(l.level, qb::LogLevel::Error) << l.text;
        }
        act("SettingsHandler", "ClickToShare");
        seconds(0.1);
        // Exactly one on later passes too, because each boot begins with an empty list of share
        // requests.
        ASSERT_EQ(app.fakes.share.requests.size(), 1u);
        const auto& r = app.fakes.share.requests[0];
        EXPECT_EQ(r.text, "\nQuibrant is most relaxing game!!\nDownload Now!\nAndroid : " + c.sharedAndroid +
                                  "\n iOS : " + c.sharedIos + "\nThank you");
        // The separate address follows the Android entry. With only an iOS link, the text still
        // carries that link while this becomes the game's own address.
        EXPECT_EQ(r.url, c.sharedAndroid);
    }
}

TEST_F(Settings, ACopiedShareSaysWhereTheMessageWent) {
    boot({});
    app.fakes.share.result = qb::ShareSheet::kCopied;
    openSettings();
    act("SettingsHandler", "ClickToShare");
    seconds(0.1);
    EXPECT_EQ(toast(), SettingsHandler::kCopiedText);
}

TEST_F(Settings, TheSwitchesShowTheStoreAndTakeTheirStateColour) {
    // Music is left out on purpose of the stored values here: without an entry it reads as on,
    // which the music switch below shows.
    boot({{"Sound", 0}, {"Vibration", 1}});
    SettingsHandler& s = openSettings();
    const qb::Color on = qb::Color::rgb(tv::kToggleOnColor), off = qb::Color::rgb(tv::kToggleOffColor);
    EXPECT_FALSE(s.soundToggle->isOn());
    EXPECT_TRUE(s.musicToggle->isOn());
    EXPECT_EQ(colorOf(*s.soundToggle), off);
    EXPECT_EQ(colorOf(*s.vibrationToggle), on);

    // No time passes between the taps and the checks, so the store and the colour must both change
    // within the click itself.
    s.soundToggle->click();  // a tap on the switch
    s.vibrationToggle->click();
    EXPECT_TRUE(GlobalScript::getSound);
    EXPECT_FALSE(GlobalScript::getVibration);
    EXPECT_EQ(colorOf(*s.soundToggle), on);
    EXPECT_EQ(colorOf(*s.vibrationToggle), off);

    // The sound button flips the store only; the switch shows it when the pop-up next starts.
    act("SettingsHandler", "ClickToSoundOnOff");
    // The store has gone 0, 1, 0 by now, while the switch still stands where the tap left it.
    EXPECT_FALSE(GlobalScript::getSound);
    EXPECT_TRUE(s.soundToggle->isOn());
}

TEST_F(Settings, TheMusicSwitchStopsTheMusicAndStartsItFromTheBeginning) {
    boot({});
    EXPECT_TRUE(music().playing());
    // Drops the play event of the boot, so that the counts below belong to the switch.
    app.sounds.clear();
    // The last argument is the value the switch hands over: false for off.
    ASSERT_TRUE(act("SettingsHandler", "OnValueChangeMusic", false));
    seconds(0.1);
    EXPECT_FALSE(GlobalScript::getMusic);
    EXPECT_FALSE(music().playing());
    EXPECT_EQ(plays("bgMusic", qb::AudioEvent::Kind::Stop), 1);
    ASSERT_TRUE(act("SettingsHandler", "OnValueChangeMusic", true));
    seconds(0.1);
    EXPECT_TRUE(music().playing());
    EXPECT_EQ(plays("bgMusic", qb::AudioEvent::Kind::Play), 1);

    boot({{"Music", 0}});  // switched off before the app starts: no music
    EXPECT_FALSE(music().playing());
    // A direct request to play does not override the stored setting.
    music().ManageBgAu(true);
    EXPECT_FALSE(music().playing());
}

TEST_F(Settings, TheMusicGoesOnAcrossAReloadOfTheGame) {
    boot({});
    app.sounds.clear();
    GlobalScript::ClickToRestart(true);
    seconds(0.5);
    EXPECT_TRUE(music().playing());
    // Still playing without a new play event means the same playback ran on through the reload.
    EXPECT_EQ(plays("bgMusic", qb::AudioEvent::Kind::Play), 0);
    EXPECT_EQ(plays("bgMusic", qb::AudioEvent::Kind::Stop), 0);
}

TEST_F(Settings, AFullScreenAdMutesTheMusicWithoutStoppingIt) {
    boot({});
    app.sounds.clear();
    act("AdManager", "ShowInterstitialAd");
    seconds(0.2);
    // The ad must be up before it is closed through onScreen() below.
    ASSERT_EQ(adOnScreen(), "interstitial");
    EXPECT_TRUE(music().muted());
    // Muted and playing are separate states, and under an ad both hold at once.
    EXPECT_TRUE(music().playing());
    app.fakes.ads.onScreen()->close();
    seconds(0.2);
    EXPECT_FALSE(music().muted());
    // Counted after the ad has closed, so lifting the mute must not add a second event of this
    // kind.
    EXPECT_EQ(plays("bgMusic", qb::AudioEvent::Kind::Mute), 1);
    EXPECT_EQ(plays("bgMusic", qb::AudioEvent::Kind::Stop), 0);  // nothing rewound it
}

TEST_F(Settings, ButtonsClickOnlyWhileSoundIsOn) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        boot({{"Sound", sound ? 1 : 0}});
        app.sounds.clear();
        // Presses the button object instead of calling the action by name, because the click sound
        // belongs to the press.
        gui().StartScreen->find("SettingsButton")->getComponent<qb::Button>()->click();
        seconds(0.05);
        EXPECT_TRUE(open(gui().settingPopUp));  // the button's own action still runs
        EXPECT_EQ(plays("buttonClick", qb::AudioEvent::Kind::PlayOneShot), sound ? 1 : 0);
    }
}

}  // namespace
}  // namespace quibrant::testing
