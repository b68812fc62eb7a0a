#pragma once
// The leader-board pop-up: tabs for the classic and the daily board and for today, the week and all
// time, the top rows in a list that scrolls with the player's own rank marked, the field for the
// player's name, and what became of the newest submission (ranked, practice, refused, waiting
// offline).
#include <array>
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Json.hpp"
#include "platform/Ui.hpp"
#include "shell/PopUpHandler.hpp"
#include "shell/ScrollList.hpp"
#include "shell/TextField.hpp"

namespace quibrant {

class LeaderboardHandler : public qb::Behaviour<LeaderboardHandler> {
public:
    static inline qb::Ref<LeaderboardHandler> Instance;

    struct Row {
        qb::Ref<qb::GameObject> root;
        qb::Ref<qb::Image> mark;  ///< shown behind the player's own row
        qb::Ref<qb::Text> rank, name, score;
    };
    std::vector<Row> rows;  ///< made as the rows loaded need them, by `makeRow` (list content, index)
    Row (*makeRow)(qb::GameObject* content, int index) = nullptr;
    qb::Ref<ScrollList> list;
    qb::Ref<qb::Text> youText;
    qb::Ref<qb::Text> statusText;
    qb::Ref<TextField> nameField;
    std::array<qb::Ref<qb::Button>, 2> boardTabs;   ///< classic, daily
    std::array<qb::Ref<qb::Button>, 3> periodTabs;  ///< day, week, all

    std::string board = "classic";
    std::string period = "day";

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void Open();
    void ClickClassic() { show("classic", period); }
    void ClickDaily() { show("daily", period); }
    void ClickDay() { show(board, "day"); }
    void ClickWeek() { show(board, "week"); }
    void ClickAll() { show(board, "all"); }
    /// The SAVE button (and Enter in the field): the field's text becomes the name.
    void ClickToSaveName();
    /// Stores the name when it is valid and tells the server; else the pop-up says what is wrong.
    void SetPlayerName(std::string name);
    void CloseClick();

    /// What the pop-up shows, for the automation snapshot.
    qb::Json snapshot() const;

    static constexpr const char* kOfflineText =
            "No internet connection! The leader board needs a connection.";
    static constexpr const char* kNameSavedText = "Name saved.";
    static constexpr size_t kMaxRows = 100;
    static constexpr const char* kLoadingText = "Loading...";
    static constexpr unsigned kRowTextColor = 0xFFFFFF;
    static constexpr unsigned kOwnRowTextColor = 0x1B2233;

private:
    void show(const std::string& board, const std::string& period);
    void fill(bool ok, const qb::Json& answer);
    void refreshTabs();
    void refreshName();
    void refreshStatus();

    bool online_ = true;
    bool loading_ = false;
    std::string notice_;  // a passing message (the name saved or refused); cleared by the next load
    qb::Json shown_ = qb::Json::array();
    qb::Json you_;
    uint64_t listener_ = 0;
    int request_ = 0;  // only the newest request fills the rows
};

}  // namespace quibrant
