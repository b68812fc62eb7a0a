#include "board/BoardCursor.hpp"
#include "board/ColorHandler.hpp"
#include "board/blockcontroler.hpp"
#include "platform/LineRenderer.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/UiKit.hpp"

namespace quibrant::scene_parts {

namespace sv = scene_values;

qb::GameObject* blockPrefab(qb::GameObject* holder) {
    const qb::Vec2 size{sv::kBlockSize, sv::kBlockSize};
    qb::GameObject* blockObj = ui::rect(holder, "Block", size);
    blockObj->addComponent<qb::Canvas>();  // nested, inherits the board's order until a copy overrides it
    qb::Image* face = ui::image(blockObj, qb::Color::rgb(sv::kBlockColors[0]), sv::kBlockCorner);
    auto* view = blockObj->addComponent<blockcontroler>();

    // The chain's mark: a light rim round the face while the block is part of the chain being drawn.
    qb::GameObject* rim = ui::rect(blockObj, "Selected", size);
    ui::image(rim, qb::Color::rgb(sv::kSelectedRimColor), sv::kBlockCorner);
    const float inset = sv::kSelectedRimWidth * 2;
    qb::Image* inner = ui::image(ui::rect(rim, "Inner", {size.x - inset, size.y - inset}), face->color,
                                 sv::kBlockCorner - sv::kSelectedRimWidth);
    rim->setActive(false);

    qb::GameObject* overlay = ui::rect(blockObj, "Anim", size);
    auto* cg = overlay->addComponent<qb::CanvasGroup>();
    cg->alpha = 0;  // visible only while it flashes
    ui::image(overlay, face->color, sv::kBlockCorner);

    qb::Text* number =
            ui::label(blockObj, "Number", "2", sv::kBlockFontSize, {sv::kBlockSize * 0.86f, sv::kBlockSize});
    number->bold = true;
    // Already large (bold, a quarter of the block), in a box that cannot grow: Large text leaves it.
    number->followsTextScale = false;
    // Above the chain's lines, which are drawn over the faces: a line never runs across the digits.
    auto* digits = number->owner()->addComponent<qb::Canvas>();
    digits->overrideSorting = true;
    digits->sortingOrder = sv::kBlockDigitsOrder;

    const float c = sv::kCoinSize;
    qb::GameObject* coin = ui::rect(blockObj, "Coin", {c, c}, {1, 1}, {-c * 0.55f, -c * 0.55f});
    coin->addComponent<qb::Canvas>();
    ui::coinImage(coin);
    coin->setActive(false);  // a new game's blocks carry no coin

    view->cgAnim = cg;
    view->mainImage = face;
    view->numberText = number;
    view->lightDigitColor = qb::Color::rgb(sv::kLightDigitColor);
    view->darkDigitColor = qb::Color::rgb(sv::kDarkDigitColor);
    view->selectedRim = rim;
    view->rimInner = inner;
    return blockObj;
}

qb::GameObject* linePrefab(qb::GameObject* holder) {
    qb::GameObject* segment = qb::createObject("Line", holder);
    auto* main = segment->addComponent<qb::LineRenderer>();
    main->width = sv::kLineWidth;
    main->material = {"line", qb::Color::rgb(0xFFFFFF)};

    qb::GameObject* companion = qb::createObject("Companion", segment);
    auto* back = companion->addComponent<qb::LineRenderer>();
    back->width = sv::kCompanionLineWidth;
    back->material = {"line-companion", qb::Color::rgb(sv::kCompanionLineColor, sv::kCompanionLineAlpha)};
    return segment;
}

BoardCursor* boardCursor(qb::GameObject* board, float scale) {
    qb::GameObject* obj = qb::createObject("BoardCursor", board);
    auto* cursor = obj->addComponent<BoardCursor>();
    cursor->halfSize = sv::kCursorHalfSize * scale;
    auto ring = [&](const char* name, float width, unsigned color, int order) {
        qb::GameObject* g = qb::createObject(name, obj);
        auto* line = g->addComponent<qb::LineRenderer>();
        line->width = width * scale;
        line->material = {"cursor", qb::Color::rgb(color)};
        line->numCapVertices = 4;  // rounded corners where the sides meet
        line->sortingOrder = order;
        g->setActive(false);
        return line;
    };
    cursor->ringBack = ring("RingBack", sv::kCursorBackWidth, sv::kCursorBackColor, sv::kCursorOrder);
    cursor->ring = ring("Ring", sv::kCursorWidth, sv::kCursorColor, sv::kCursorOrder);
    return cursor;
}

ColorHandler* colorTable() {
    auto* handler = qb::createObject("ColorHandler")->addComponent<ColorHandler>();
    Colors list;
    for (unsigned hex : sv::kBlockColors) list.colors.push_back(qb::Color::rgb(hex));
    handler->numColors.push_back(std::move(list));
    return handler;
}

qb::Image* background() {
    qb::GameObject* root = ui::screenCanvas("Background", sv::kBackgroundOrder);
    return ui::image(ui::fullScreen(root, "BgImage"), qb::Color::rgb(sv::kBackgroundColor));
}

}  // namespace quibrant::scene_parts
