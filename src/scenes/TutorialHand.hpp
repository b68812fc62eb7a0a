#pragma once
// The tutorial's demonstrating hand: presses on the first block of a path, drags through the others
// leaving a faint trail, lifts, fades and starts over. Each of its animator states plays one path.
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.hpp"
#include "platform/LineRenderer.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class TutorialHand : public qb::Behaviour<TutorialHand> {
public:
    qb::Ref<qb::CanvasGroup> group;   ///< the whole hand's opacity
    qb::Ref<qb::GameObject> picture;  ///< the hand, pressed a little smaller
    qb::Ref<qb::Image> ring;          ///< the touch mark under the fingertip
    qb::Ref<qb::LineRenderer> trail;  ///< the path drawn so far

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("TutorialHand")("group", group)("picture", picture)("ring", ring)("trail", trail);
    }
    /// The path of each animator state, in the hand's parent's space.
    std::vector<std::pair<std::string, std::vector<qb::Vec3>>> paths;

    /// Starts over along the path of that animator state.
    void follow(const std::string& state);
    void update() override;

    static constexpr float kAppear = 0.35f;
    static constexpr float kPress = 0.2f;
    static constexpr float kSegment = 0.5f;
    static constexpr float kHold = 0.25f;
    static constexpr float kLift = 0.2f;
    static constexpr float kFade = 0.35f;
    static constexpr float kRest = 0.45f;
    static constexpr float kPoseRate = 24;  ///< poses a second: smooth enough for a slow demonstration
    float cycleLength() const;

private:
    void pose(float t);
    std::vector<qb::Vec3> points_;
    float t_ = 0;
};

}  // namespace quibrant
