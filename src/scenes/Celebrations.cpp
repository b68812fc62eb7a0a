// The congratulation panel and the encouragement word with their animations, the toast, and the
// decorations: light strips across full-width bands and slowly spinning stars.
#include "platform/Animator.hpp"
#include "platform/Screen.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/UiKit.hpp"
#include "shell/NotificationHandler.hpp"
#include "shell/Rotate.hpp"
#include "shell/UIRibbonLight.hpp"

namespace quibrant::scene_parts {

namespace sv = scene_values;

namespace {

constexpr float kBandStartScale = 0.15f;

// Animator clips (they capture nothing, so copies stay correct).
std::vector<qb::TweenHandle> panelEnableClip(qb::GameObject& g) {
    std::vector<qb::TweenHandle> out;
    if (auto* cg = g.getComponent<qb::CanvasGroup>()) {
        cg->alpha = 0;
        out.push_back(qb::tween::fade(*cg, 1, 0.2f));
    }
    if (qb::GameObject* band = g.find("Band")) {
        // With reduced motion the panel only fades in and out, at full size.
        const bool still = qb::screen::reducedMotion();
        band->localScale = {1, still ? 1 : kBandStartScale, 1};
        if (!still)
            out.push_back(qb::tween::scale(*band, qb::Vec3{1, 1, 1}, 0.35f).setEase(qb::Ease::OutBack));
    }
    return out;
}

std::vector<qb::TweenHandle> panelDisableClip(qb::GameObject& g) {
    std::vector<qb::TweenHandle> out;
    if (auto* cg = g.getComponent<qb::CanvasGroup>()) out.push_back(qb::tween::fade(*cg, 0, 0.3f));
    if (qb::GameObject* band = g.find("Band"); band && !qb::screen::reducedMotion())
        out.push_back(
                qb::tween::scale(*band, qb::Vec3{1, kBandStartScale, 1}, 0.3f).setEase(qb::Ease::InBack));
    return out;
}

std::vector<qb::TweenHandle> wordPlayClip(qb::GameObject& g) {
    std::vector<qb::TweenHandle> out;
    if (auto* cg = g.getComponent<qb::CanvasGroup>()) {
        cg->alpha = 1;
        out.push_back(qb::tween::fade(*cg, 0, 0.35f).setDelay(0.75f));
    }
    if (qb::screen::reducedMotion()) {
        g.localScale = qb::Vec3::one();  // shown and hidden in place
        return out;
    }
    g.localScale = {0.4f, 0.4f, 1};
    out.push_back(qb::tween::scale(g, 1.0f, 0.3f).setEase(qb::Ease::OutBack));
    return out;
}

/// An eight-pointed star of two squares that turns slowly.
qb::GameObject* spinningStar(qb::GameObject* parent, const char* name, float size, qb::Vec2 pos,
                             float alpha) {
    qb::GameObject* star = ui::rect(parent, name, {size, size}, {0.5f, 0.5f}, pos);
    auto* spin = star->addComponent<Rotate>();
    spin->speed = sv::kSpinnerSpeed;
    spin->showStep = sv::kSpinnerShowStep;
    for (float angle : {0.0f, 45.0f}) {
        qb::GameObject* square = ui::rect(star, "Square", {size * 0.7f, size * 0.7f});
        square->localEuler = {0, 0, angle};
        ui::image(square, qb::Color::rgb(sv::kHighlightColor, alpha), size * 0.06f);
    }
    return star;
}

/// A light strip sweeping a track four screens wide, centred on `band`.
void lightStrip(qb::GameObject* band, float height) {
    qb::GameObject* track = ui::rect(band, "RibbonTrack", {sv::kRibbonTrackWidth, height});
    qb::GameObject* strip = ui::rect(track, "Ribbon", {110, height * 0.9f});
    strip->localEuler = {0, 0, 16};
    ui::image(strip, qb::Color::rgb(0xFFFFFF, 0.16f));
    auto* ribbon = strip->addComponent<UIRibbonLight>();
    ribbon->parentRectTransform = track->rect();
    ribbon->moveTime = sv::kRibbonMoveTime;
    ribbon->duration = {sv::kRibbonPauseMin, sv::kRibbonPauseMax};
}

}  // namespace

void celebrations(CongratulationsHandler& congratulations, qb::GameObject* gameCanvas) {
    qb::GameObject* canvas = ui::screenCanvas("Congratulation", sv::kCongratulationOrder);
    // The panel lets every touch through: it neither pauses nor blocks the game.
    qb::GameObject* panel = ui::fullScreen(canvas, "CongratulationPanel");
    panel->addComponent<qb::CanvasGroup>()->blocksRaycasts = false;
    auto* anim = panel->addComponent<qb::Animator>();
    anim->addState("Enable", &panelEnableClip);
    anim->addState("Disable", &panelDisableClip);
    anim->addTrigger("Enable", "Enable");
    anim->addTrigger("Disable", "Disable");
    congratulations.congratulationPanelAnim = anim;

    const float h = sv::kCongratulationBandHeight;
    qb::GameObject* band = ui::rect(panel, "Band", {sv::kRibbonTrackWidth, h}, {0.5f, 1}, {0, -h / 2});
    ui::image(band, qb::Color::rgb(sv::kPanelColor, 0.95f));
    // On the band and no larger than it (a turning square's corners reach 0.99 of its size), so the
    // decoration never tints the blocks around the panel.
    spinningStar(band, "Glow", h * 0.92f, {0, 0}, 0.22f);
    lightStrip(band, h);
    // The title a line high and the message two (a badge's line is too long for one at Large text's
    // size), both at that size, fill the band.
    qb::Text* title =
            ui::label(band, "Title", "", sv::kTitleFontSize, {1000, 144}, {0.5f, 0.5f}, {0, h / 2 - 72});
    title->bold = true;
    title->color = qb::Color::rgb(sv::kHighlightColor);
    congratulations.titleText = title;
    congratulations.messageText = ui::label(band, "Message", "", sv::kBodyFontSize * 1.2f, {1000, 174},
                                            {0.5f, 0.5f}, {0, 87 - h / 2});
    congratulations.messageText->twoLines = true;
    panel->setActive(false);

    // On a pill of its own over the middle of the board, clear of its top row; it waits while the panel
    // shows, so the two never draw at once.
    qb::GameObject* wordObj =
            ui::rect(gameCanvas, "Encouragement", {640, 190}, {0.5f, 0.5f}, {0, sv::kEncouragementY});
    ui::image(wordObj, qb::Color::rgb(0x10141F, 0.78f), 95);
    auto* word = wordObj->addComponent<qb::Text>();
    word->fontSize = sv::kEncouragementFontSize;
    word->bold = true;
    word->color = qb::Color::rgb(sv::kHighlightColor);
    word->owner()->addComponent<qb::CanvasGroup>()->alpha = 0;  // seen only while it plays
    auto* play = word->owner()->addComponent<qb::Animator>();
    play->addState("Play", &wordPlayClip);
    play->addTrigger("Play", "Play");
    congratulations.encouragementText = word;
    congratulations.encourageAnim = play;
}

void startScreenDecorations(qb::GameObject* startScreen) {
    qb::GameObject* title = startScreen->find("Title");
    if (!title) return;
    spinningStar(startScreen, "Glow", 380, {0, 0}, 0.1f)->rect()->anchor = title->rect()->anchor;
    qb::GameObject* band =
            ui::rect(startScreen, "TitleBand", {sv::kRibbonTrackWidth, 260}, title->rect()->anchor);
    ui::image(band, qb::Color::rgb(0x000000, 0.18f));
    lightStrip(band, 260);
    title->setParent(band, false);  // drawn over the band and its light
    title->rect()->anchor = {0.5f, 0.5f};
    title->localPosition = {};
}

void toast() {
    qb::GameObject* root = ui::screenCanvas("Notification", sv::kToastOrder);
    auto* handler = root->addComponent<NotificationHandler>();
    handler->timeOfNotification = sv::kTimeOfNotification;
    qb::GameObject* panel =
            ui::rect(root, "Toast", sv::kToastSize, {0.5f, 1}, NotificationHandler::kHiddenPosition);
    // Light, so it stands out over the dark screens and the shade of an open pop-up.
    ui::image(panel, qb::Color::rgb(sv::kToastColor, 0.97f), sv::kToastSize.y / 2)->raycastTarget = true;
    panel->addComponent<qb::PointerDownTrigger>()->onPointerDown.addPersistent(
            ui::bind(handler, &NotificationHandler::CloseNotificationOnPointerDown));
    handler->text =
            ui::label(panel, "Text", "", sv::kToastFontSize, {sv::kToastSize.x - 60, sv::kToastSize.y});
    handler->text->bold = true;
    handler->text->color = qb::Color::rgb(sv::kToastTextColor);
    handler->notificationContainer = panel->rect();
    panel->setActive(false);
}

}  // namespace quibrant::scene_parts
