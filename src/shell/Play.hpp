#pragma once
// A scene switch for a button: StartGame loads the scene at position 1 of the app's scene list.
#include "platform/Component.hpp"

namespace quibrant {

class Play : public qb::Behaviour<Play> {
public:
    static constexpr int kScenePosition = 1;
    void StartGame();
};

}  // namespace quibrant
