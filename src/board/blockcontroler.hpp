#pragma once
// One cell of the board: a coloured square showing a power of two. It flashes when it joins a chain,
// falls or glides into place, and hands the merge flight copies attached to it back to the board.
#include <cstdint>

#include "platform/Component.hpp"
#include "platform/Tween.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class blockcontroler : public qb::Behaviour<blockcontroler> {
public:
    float z = 1000;  ///< the height at which the latest fall ends
    int64_t num = 0;
    bool clicked = false;             ///< part of the chain being drawn
    bool isLast = false;              ///< merge target of the latest release; may carry flight copies
    int lvl = 0;                      ///< colour level: 2 is 0, 4 is 1, ...
    qb::Ref<qb::CanvasGroup> cgAnim;  ///< the selection flash overlay, drawn over the face
    qb::Ref<qb::Image> mainImage;
    qb::Ref<qb::Image> animImage;
    qb::Ref<qb::RectTransform> rt;
    qb::Ref<qb::Text> numberText;
    /// The digits take whichever of the two stands out more from the face (white fails on light faces).
    qb::Color lightDigitColor = qb::Color::rgb(0xFFFFFF);
    qb::Color darkDigitColor = qb::Color::rgb(0x101010);
    qb::Ref<qb::GameObject> selectedRim;  ///< shown while the block is in the chain
    qb::Ref<qb::Image> rimInner;          ///< the face's colour inside the rim

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("blockcontroler")("cgAnim", cgAnim)("mainImage", mainImage)("numberText", numberText)(
                "selectedRim", selectedRim)("rimInner", rimInner);
    }

    void start() override;

    void setText(int64_t t);
    void setColor();
    int64_t getNum() const { return num; }
    void click() { setClicked(true); }
    void unclick() { setClicked(false); }
    bool getClicked() const { return clicked; }

    /// Places the block at once; a fall still running stops where it is.
    void setPosition(int i, int j, float _x, float _y, float _bS, float _spaceX, float _spaceY);
    /// Glides to the same position as setPosition over 0.7 s.
    void movePositionRevive(int i, int j, float _x, float _y, float _bS, float _spaceX, float _spaceY);
    /// Falls by n rows of pitch _bS + _space from where the block rests (or will rest).
    void movetoPosition(int n, float _bS, float _space);
    void PlaySelectAnim();
    /// Hands one flight copy back to the board once the fall has started.
    qb::Routine waitForMove(qb::Ref<qb::GameObject> obj);

    /// The coin marker: the direct child named "Coin" is active.
    bool coinShown() const;
    void showCoin(bool shown);
    /// The direct child named "Coin", or null.
    qb::GameObject* coinMarker() const;

    /// Colour level of a number: exponent minus one, or -1 below 2.
    static int levelOf(int64_t t);

    static constexpr float kFallTime = 0.5f;
    static constexpr float kReviveTime = 0.7f;
    /// With reduced motion a fall or a glide is a short settle: the block shows up this far (world
    /// units, at most) from its cell and moves the rest in this time.
    static constexpr float kReducedMoveLead = 0.2f;
    static constexpr float kReducedMoveTime = 0.12f;
    static constexpr float kFlashTime = 0.15f;
    static constexpr float kHandOverDelay = 0.1f;

private:
    void setClicked(bool c);
    qb::Image* overlayImage();
    qb::RectTransform* ownRect();
    qb::TweenHandle fall_;
    /// The last found "Coin" child: every save and undo snapshot asks each block for its coin, and a
    /// search by name through the children was most of their cost. A copy of the block gets its own.
    mutable qb::Ref<qb::GameObject> coin_;
};

}  // namespace quibrant
