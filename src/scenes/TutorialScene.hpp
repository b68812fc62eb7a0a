#pragma once
#include <vector>

#include "scenes/TutorialValues.hpp"

namespace quibrant {

/// Builds the scene "Tutorial" with the first-run lesson's steps.
void buildTutorialScene();
/// The same scene with other steps (tests use small boards of their own).
void buildTutorialScene(const std::vector<tutorial_values::TutorialStep>& steps);

}  // namespace quibrant
