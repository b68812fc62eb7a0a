#pragma once
// A scene switch for a button: EndGame loads the scene at position 2 of the app's scene list.
#include "platform/Component.hpp"

namespace quibrant {

class End : public qb::Behaviour<End> {
public:
    static constexpr int kScenePosition = 2;
    void EndGame();
};

}  // namespace quibrant
