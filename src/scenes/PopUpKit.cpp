/*
 * Builds the common frame of a pop-up and supplies its opening and closing clips, plus the clip of
 * the no-move-left indicator. The frame is created inactive; its Animator enters "Open" first and
 * goes to "Close" on the "Disable" trigger. Callers put their content on the returned panel and
 * register it for the pop-in.
 */
#include "scenes/PopUpKit.hpp"

#include "scenes/SceneValues.hpp"
#include "scenes/UiKit.hpp"

namespace quibrant::ui {

namespace sv = scene_values;

namespace {
constexpr float kOpenTime = 0.2f;
constexpr float kCloseTime = 0.3f;  // well inside the half second before the pop-up goes inactive
constexpr float kPanelStartScale = 0.85f;
}  // namespace

// A null element, or a frame without a panel animation, is skipped silently. The method can be
// const because it changes the component, not the PopUp.
void PopUp::popsIn(qb::GameObject* element) const {
    if (panelAnimation && element) panelAnimation->elements.emplace_back(element);
}

PopUp popUp(qb::GameObject* parent, const std::string& name, qb::Vec2 panelSize) {
    PopUp p;
    p.root = fullScreen(parent, name);
    p.root->addComponent<qb::CanvasGroup>();
    image(p.root, qb::Color::rgb(0x000000, sv::kDimAlpha))->raycastTarget =
            true;  // nothing reaches the board
    auto* anim = p.root->addComponent<qb::Animator>();
    anim->addState("Open", &popUpOpenClip);
    anim->addState("Close", &popUpCloseClip);
    anim->addTrigger("Disable", "Close");
    anim->entryState = "Open";
    p.handler = p.root->addComponent<PopUpHandler>();
    p.handler->anim = anim;

    // Both clips look this child up by the name "Panel"; under another name the shade would still
    // fade but the panel would not scale.
    p.panel = rect(p.root, "Panel", panelSize);
    image(p.panel, qb::Color::rgb(sv::kPanelColor), 48)->raycastTarget = true;
    p.panelAnimation = p.panel->addComponent<PanelAnimation>();
    p.root->setActive(false);
    return p;
}

std::vector<qb::TweenHandle> popUpOpenClip(qb::GameObject& g) {
    std::vector<qb::TweenHandle> out;
    if (auto* cg = g.getComponent<qb::CanvasGroup>()) {
        // Set by hand before the tween, so a pop-up that was faded out by closing starts from
        // transparent again.
        cg->alpha = 0;
        out.push_back(qb::tween::fade(*cg, 1, kOpenTime));
    }
    if (qb::GameObject* panel = g.find("Panel")) {
        panel->localScale = {kPanelStartScale, kPanelStartScale, 1};
        out.push_back(qb::tween::scale(*panel, 1.0f, kOpenTime).setEase(qb::Ease::OutBack));
    }
    return out;
}

std::vector<qb::TweenHandle> popUpCloseClip(qb::GameObject& g) {
    std::vector<qb::TweenHandle> out;
    if (auto* cg = g.getComponent<qb::CanvasGroup>()) out.push_back(qb::tween::fade(*cg, 0, kCloseTime));
    if (qb::GameObject* panel = g.find("Panel"))
        out.push_back(qb::tween::scale(*panel, kPanelStartScale, kCloseTime).setEase(qb::Ease::InBack));
    return out;
}

std::vector<qb::TweenHandle> indicatorShowClip(qb::GameObject& g) {
    std::vector<qb::TweenHandle> out;
    g.localScale = {0.6f, 0.6f, 1};
    out.push_back(qb::tween::scale(g, 1.0f, 0.3f).setEase(qb::Ease::OutBack));
    if (auto* cg = g.getComponent<qb::CanvasGroup>()) {
        cg->alpha = 1;
        // The delay makes the fade end exactly at the show time: for 2 seconds it would run from
        // 1.7 to 2. The show time must therefore be at least 0.3.
        out.push_back(qb::tween::fade(*cg, 0, 0.3f).setDelay(sv::kNoMoveLeftShowTime - 0.3f));
    }
    return out;
}

}  // namespace quibrant::ui
