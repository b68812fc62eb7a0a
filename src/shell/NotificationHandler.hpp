#pragma once
// The toast: a panel that slides down from the top of the screen with a short message, stays for
// `timeOfNotification` seconds of game time and slides back up. App-wide, reached as `Instance`.
#include <string>

#include "platform/Component.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class NotificationHandler : public qb::Behaviour<NotificationHandler> {
public:
    static inline qb::Ref<NotificationHandler> Instance;

    qb::Ref<qb::RectTransform> notificationContainer;  ///< the panel, anchored at the top centre
    qb::Ref<qb::Text> text;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("NotificationHandler")("notificationContainer", notificationContainer)("text", text);
    }

private:
    bool isShowing = false;

public:
    float timeOfNotification = 2;  ///< game seconds a toast stays in its showing phase

private:
    float dummyTime = 0;  ///< game seconds since the current toast was shown

public:
    void awake() override;
    void update() override;
    /// A toast on screen moves and counts its time frame by frame.
    int quietFrames(const qb::FrameForecast& f) const override;

    /// Shows `str` from wherever the panel stands, with a full showing time.
    void ShowNotification(const std::string& str);
    /// A tap on the toast ends its showing phase; while it leaves, a tap does nothing.
    void CloseNotificationOnPointerDown();

    bool showing() const { return isShowing; }
    /// "hidden", "showing" or "leaving".
    const char* phase() const;

    static constexpr qb::Vec2 kShownPosition{0, -120};
    static constexpr qb::Vec2 kHiddenPosition{0, 300};
    static constexpr float kEaseRate = 8;  ///< fraction of the remaining distance per second
    static constexpr float kArrivedAbove = -119;
    static constexpr float kGoneAbove = 150;

private:
    qb::GameObject* panel() const;
    void stepTowards(qb::Vec2 goal);
};

}  // namespace quibrant
