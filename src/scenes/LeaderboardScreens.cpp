// The start screen's DAILY and leader-board buttons, and the leader-board pop-up. Every target is at
// least 140 reference pixels tall: 46 CSS pixels on a 360-pixel-wide phone.
#include "scenes/PopUpKit.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/UiKit.hpp"
#include "services/PlayerName.hpp"
#include "shell/DailyBoard.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/HomeHandler.hpp"
#include "shell/LeaderboardHandler.hpp"
#include "shell/ScrollList.hpp"
#include "shell/TextField.hpp"

namespace quibrant::scene_parts {

namespace sv = scene_values;

namespace {

constexpr qb::Vec2 kPanel{1000, 1620};
constexpr float kTarget = 140;
constexpr int kRows = 9;          // in view; a focused field's ring needs the room of a tenth
constexpr float kRowHeight = 62;  // a line of Large text
constexpr float kRowFont = 40;

qb::Text* line(qb::GameObject* parent, const char* name, float y, float font, unsigned color,
               float height = 64) {
    qb::Text* t = ui::label(parent, name, "", font, {900, height}, {0.5f, 0.5f}, {0, y});
    t->color = qb::Color::rgb(color);
    return t;
}

void leaderboardPopUp(qb::GameObject* popUps) {
    ui::PopUp p = ui::popUp(popUps, "LeaderboardPopUp", kPanel);
    auto* h = p.root->addComponent<LeaderboardHandler>();
    LeaderboardHandler::Instance = h;
    const float top = kPanel.y / 2;
    qb::Text* title = ui::label(p.panel, "Title", "LEADERBOARD", sv::kTitleFontSize * 0.8f, {900, 120},
                                {0.5f, 0.5f}, {0, top - 80});
    title->bold = true;
    p.popsIn(title->owner());

    auto tab = [&](const char* name, const char* caption, float x, float y, float width,
                   void (LeaderboardHandler::*a)(), float height = kTarget) {
        qb::Button* b = ui::button(p.panel, name, caption, "", {width, height}, {0.5f, 0.5f}, {x, y},
                                   qb::Color::rgb(sv::kQuietButtonColor), ui::bind(h, a));
        p.popsIn(b->owner());
        return b;
    };
    h->boardTabs = {tab("ClassicTab", "CLASSIC", -235, top - 230, 450, &LeaderboardHandler::ClickClassic),
                    tab("DailyTab", "DAILY", 235, top - 230, 450, &LeaderboardHandler::ClickDaily)};
    // Three across the panel: a lower face than the touch area leaves their captions room to grow.
    h->periodTabs = {tab("DayTab", "TODAY", -330, top - 390, 320, &LeaderboardHandler::ClickDay, 100),
                     tab("WeekTab", "WEEK", 0, top - 390, 320, &LeaderboardHandler::ClickWeek, 100),
                     tab("AllTab", "ALL", 330, top - 390, 320, &LeaderboardHandler::ClickAll, 100)};

    // Nine rows in view; the others scroll under the list's edges, which cut them off.
    qb::GameObject* list = ui::rect(p.panel, "Rows", {900, kRows * kRowHeight}, {0.5f, 0.5f},
                                    {0, top - 500 - kRows * kRowHeight / 2});
    auto* clip = list->addComponent<qb::ClipRect>();
    clip->size = {900, kRows * kRowHeight};
    qb::GameObject* content = ui::rect(list, "RowContent", {900, 0}, {0.5f, 1});
    auto* scroll = list->addComponent<ScrollList>();
    scroll->content = content;
    scroll->rowHeight = kRowHeight;
    h->list = scroll;
    p.popsIn(list);
    h->makeRow = [](qb::GameObject* content, int i) {
        LeaderboardHandler::Row r;
        qb::GameObject* row = ui::rect(content, "Row" + std::to_string(i), {900, kRowHeight}, {0.5f, 1},
                                       {0, -kRowHeight * (static_cast<float>(i) + 0.5f)});
        qb::GameObject* mark = ui::rect(row, "Mark", {900, kRowHeight - 6});
        // The player's own row: dark text on the highlight colour.
        ui::image(mark, qb::Color::rgb(sv::kHighlightColor), 14);
        mark->setActive(false);
        r.root = row;
        r.mark = mark->getComponent<qb::Image>();
        r.rank = ui::label(row, "Rank", "", kRowFont, {110, kRowHeight}, {0, 0.5f}, {65, 0});
        r.name = ui::label(row, "Name", "", kRowFont, {480, kRowHeight}, {0, 0.5f}, {130 + 240, 0});
        r.name->align = qb::Text::Align::Left;
        r.score = ui::label(row, "Score", "", kRowFont, {260, kRowHeight}, {1, 0.5f}, {-20 - 130, 0});
        r.score->align = qb::Text::Align::Right;
        row->setActive(false);
        return r;
    };

    const float below = top - 500 - kRows * kRowHeight;
    h->youText = line(p.panel, "You", below - 40, sv::kBodyFontSize * 0.85f, sv::kHighlightColor);
    h->youText->bold = true;
    // Every notice is a sentence or two, too long for one line at Large text's size: two lines high.
    h->statusText = line(p.panel, "Status", below - 126, sv::kBodyFontSize * 0.7f, sv::kMutedTextColor, 104);
    h->statusText->twoLines = true;
    p.popsIn(h->youText->owner());
    p.popsIn(h->statusText->owner());
    // The name field: on the page a real input lies over it, for a phone's keyboard.
    qb::GameObject* fieldBox =
            ui::rect(p.panel, "NameField", {580, kTarget}, {0.5f, 0.5f}, {-180, below - 290});
    ui::image(fieldBox, qb::Color::rgb(sv::kFieldColor), 18)->raycastTarget = true;
    auto* field = fieldBox->addComponent<TextField>();
    field->label = ui::label(fieldBox, "FieldText", "", sv::kBodyFontSize * 0.85f, {540, kTarget});
    field->label->align = qb::Text::Align::Left;
    field->accessibleName = "Your name on the leader board";
    field->maxLength = PlayerName::kMaxLength;
    field->textColor = qb::Color::rgb(sv::kTextColor);
    field->placeholderColor = qb::Color::rgb(sv::kMutedTextColor);
    field->onSubmit.addPersistent(ui::bind(h, &LeaderboardHandler::ClickToSaveName));
    h->nameField = field;
    p.popsIn(fieldBox);
    p.popsIn(ui::button(p.panel, "SaveNameButton", "SAVE", "", {320, kTarget}, {0.5f, 0.5f},
                        {300, below - 290}, qb::Color::rgb(sv::kQuietButtonColor),
                        ui::bind(h, &LeaderboardHandler::ClickToSaveName))
                     ->owner());
    p.popsIn(ui::button(p.panel, "CloseButton", "CLOSE", "", {460, kTarget}, {0.5f, 0.5f}, {0, below - 445},
                        qb::Color::rgb(sv::kButtonColor), ui::bind(h, &LeaderboardHandler::CloseClick))
                     ->owner());
}

}  // namespace

void leaderboardScreens(GuiHandler& gui, HomeHandler& homeHandler, qb::GameObject* popUps) {
    qb::GameObject* start = gui.StartScreen.get();
    HomeHandler* home = &homeHandler;
    if (start) {
        auto* daily = start->addComponent<DailyBoard>();
        // Either side of PLAY: the column below it is taken by the badges, themes and settings. Their
        // captions have room for Large text's size, the row still inside the screen's width.
        constexpr qb::Vec2 side{343, kTarget};
        constexpr float x = sv::kPlayButtonSize.x / 2 + 12 + side.x / 2;
        ui::button(start, "DailyButton", "DAILY", "", side, {0.5f, 0.32f}, {-x, 0},
                   qb::Color::rgb(sv::kQuietButtonColor), ui::bind(daily, &DailyBoard::ClickToDaily));
        ui::button(start, "LeaderboardButton", "RANKS", "", side, {0.5f, 0.32f}, {x, 0},
                   qb::Color::rgb(sv::kQuietButtonColor), ui::bind(home, &HomeHandler::ClickToLeaderBoard));
    }
    leaderboardPopUp(popUps);
}

}  // namespace quibrant::scene_parts
