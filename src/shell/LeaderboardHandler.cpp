/*
 * Runs the leader-board pop-up. Opening it or pressing a tab leads to show(), which stores the
 * selection, empties the list and asks the client for that board; the answer comes back through a
 * callback to fill(), which writes the rows and the player's own line. Loading, filling, saving a
 * name and the client's change signal all end in refreshStatus(), which picks the one status
 * message to show. Requests are numbered, so an answer that a newer selection has overtaken is
 * dropped.
 */
#include "shell/LeaderboardHandler.hpp"

#include <algorithm>

#include "board/AbbrevationUtility.hpp"
#include "platform/Platform.hpp"
#include "services/LeaderboardClient.hpp"
#include "services/PlayerName.hpp"
#include "shell/ThemeColor.hpp"

namespace quibrant {

namespace {

std::string shownName() {
    // Without a stored name the player appears as "Player" and the first four characters of the
    // device id: an id starting "a1b2" gives "Playera1b2". Asking for the id may create one, so
    // snapshot() does not call this.
    const std::string name = LeaderboardClient::playerName();
    return name.empty() ? "Player" + LeaderboardClient::deviceId().substr(0, 4) : name;
}

void select(const qb::Ref<qb::Button>& b, bool on) {
    qb::Button* button = b.get();
    if (!button) return;
    // The look is changed through the theme role, not a fixed colour, and apply() puts it into
    // effect. A tab without a ThemeColor keeps its look.
    if (ThemeColor* t = button->owner()->getComponent<ThemeColor>()) {
        t->role = on ? ThemeColor::Role::Button : ThemeColor::Role::QuietButton;
        t->apply();
    }
}

}  // namespace

void LeaderboardHandler::awake() { Instance = this; }

void LeaderboardHandler::onEnable() {
    // The listener keeps a Ref and looks it up on each call, instead of holding a bare `this`.
    qb::Ref<LeaderboardHandler> self(this);
    if (LeaderboardClient* c = LeaderboardClient::instance.get())
        listener_ = c->changed.addListener([self] {
            if (LeaderboardHandler* h = self.get()) h->refreshStatus();
        });
}

void LeaderboardHandler::onDisable() {
    if (LeaderboardClient* c = LeaderboardClient::instance.get(); c && listener_)
        c->changed.removeListener(listener_);
    // Cleared even when the client is gone, so a second disable does not try to remove the same
    // subscription again.
    listener_ = 0;
}

void LeaderboardHandler::Open() {
    gameObject().setActive(true);
    if (LeaderboardClient* c = LeaderboardClient::instance.get()) c->Flush();
    refreshName();
    // The two members keep their values while the pop-up is closed, so it reopens on the tabs last
    // selected.
    show(board, period);
}

void LeaderboardHandler::CloseClick() {
    if (PopUpHandler* p = gameObject().getComponent<PopUpHandler>())
        p->ClosePopUp();
    else
        gameObject().setActive(false);
}

void LeaderboardHandler::show(const std::string& b, const std::string& p) {
    // Either argument may be the member itself: Open() passes both, ClickDaily() passes `period`.
    // Do not clear or change the members before both have been copied.
    board = b;
    period = p;
    notice_.clear();
    refreshTabs();
    if (ScrollList* l = list.get()) l->setRows(0);  // the other board's rows go while this one loads
    LeaderboardClient* client = LeaderboardClient::instance.get();
    if (!client) {
        // With no client this takes the same path as a failed load: no rows and the offline text.
        fill(false, {});
        return;
    }
    // Set before the fetch starts. If the callback ran at once, setting it afterwards would undo
    // what fill() cleared and leave "Loading..." standing.
    loading_ = true;
    refreshStatus();
    // Pressing Daily and then Week makes, say, requests 4 and 5. When answer 4 arrives, request_
    // is already 5, so it is ignored and only answer 5 fills the rows.
    const int request = ++request_;
    qb::Ref<LeaderboardHandler> self(this);
    client->FetchBoard(board, period, [self, request](bool ok, qb::Json answer) {
        LeaderboardHandler* h = self.get();
        if (h && request == h->request_) h->fill(ok, answer);
    });
}

void LeaderboardHandler::fill(bool ok, const qb::Json& answer) {
    loading_ = false;
    online_ = ok;
    // A failed load and an answer without "rows" both become an empty array, so the code below
    // needs no separate path for them.
    shown_ = ok && answer.find("rows") ? *answer.find("rows") : qb::Json::array();
    const qb::Json* you = ok ? answer.find("you") : nullptr;
    you_ = you && you->is_object() ? *you : qb::Json();
    // Rank 0 stands for "not ranked"; the text for the player's own line depends on it.
    const int64_t myRank = you_.is_object() && you_.find("rank") ? you_.find("rank")->get<int64_t>() : 0;
    // The server sends at most its top 100; a longer answer is not shown past them.
    const size_t count = std::min<size_t>(shown_.size(), kMaxRows);
    // Row objects are made once and reused. After 30 rows, an answer of 100 makes 70 more, and a
    // later answer of 10 makes none. If `makeRow`, the list or its content is not set, no row is
    // made and the limits below stop at rows.size().
    while (rows.size() < count && makeRow && list && list->content)
        rows.push_back(makeRow(list->content.get(), static_cast<int>(rows.size())));
    for (size_t i = 0; i < count && i < rows.size(); ++i) {
        Row& r = rows[i];
        const qb::Json& row = shown_.elements()[i];
        const int64_t rank = row.find("rank") ? row.find("rank")->get<int64_t>() : 0;
        if (r.rank) r.rank->text = std::to_string(rank);
        if (r.name) r.name->text = row.find("name") ? row.find("name")->str() : "";
        if (r.score)
            r.score->text = row.find("score")
                                    ? AbbrevationUtility::AbbreviateNumber(row.find("score")->get<int64_t>())
                                    : "";
        const bool mine = rank == myRank;
        if (r.mark) r.mark->owner()->setActive(mine);
        // Dark text on the highlight, light text on the panel: both well above 4.5:1.
        const qb::Color color = qb::Color::rgb(mine ? kOwnRowTextColor : kRowTextColor);
        for (qb::Text* t : {r.rank.get(), r.name.get(), r.score.get()})
            if (t) t->color = color;
    }
    // Called after the texts are written; it also hides rows left over from a longer board, since
    // they lie past the new count.
    if (ScrollList* l = list.get()) l->setRows(static_cast<int>(std::min(count, rows.size())));
    // A failed load leaves this line blank because the status line already reports it. Otherwise
    // rank 12 reads "You: #12" and the shortened score, and an unranked player gets a text that
    // depends on whether the board has rows at all.
    if (qb::Text* t = youText.get()) {
        if (!ok)
            t->text = "";
        else if (myRank > 0)
            t->text = "You: #" + std::to_string(myRank) + "  " +
                      AbbrevationUtility::AbbreviateNumber(you_.find("score")->get<int64_t>());
        else
            t->text = shown_.empty() ? "No scores yet: finish a game to be ranked."
                                     : "You are not ranked here yet.";
    }
    refreshStatus();
}

// Every tab is set on or off from the current selection, so the tab chosen before is switched off
// in the same pass.
void LeaderboardHandler::refreshTabs() {
    select(boardTabs[0], board == "classic");
    select(boardTabs[1], board == "daily");
    select(periodTabs[0], period == "day");
    select(periodTabs[1], period == "week");
    select(periodTabs[2], period == "all");
}

void LeaderboardHandler::refreshName() {
    if (TextField* f = nameField.get()) {
        // The made-up name is only the placeholder, while the text holds the stored name. Saving
        // an untouched field therefore never submits the made-up one.
        f->placeholder = shownName();
        f->setText(LeaderboardClient::playerName());
    }
}

void LeaderboardHandler::refreshStatus() {
    qb::Text* t = statusText.get();
    if (!t) return;
    const LeaderboardClient* c = LeaderboardClient::instance.get();
    // The order is the priority. A notice hides even the loading text, so "Name saved." stays
    // until show() clears it; a failed load hides the outcome of the last submission.
    if (!notice_.empty())
        t->text = notice_;
    else if (loading_)
        t->text = kLoadingText;
    else if (!online_)
        t->text = kOfflineText;
    else if (c && c->outcome != LeaderboardClient::Outcome::None)
        t->text = c->message;
    else
        t->text = "";
}

void LeaderboardHandler::ClickToSaveName() {
    if (const TextField* f = nameField.get()) SetPlayerName(f->text());
}

void LeaderboardHandler::SetPlayerName(std::string name) {
    // A rejected name is neither stored nor sent, and the field keeps what was typed so that the
    // player can correct it.
    if (const char* problem = PlayerName::problem(name)) {
        notice_ = problem;
        refreshStatus();
        return;
    }
    // Stored before Rename(), which is given no name.
    LeaderboardClient::setPlayerName(name);
    if (LeaderboardClient* c = LeaderboardClient::instance.get()) c->Rename();
    // The player's own row (the marked one) shows the name at once; the server renames its rows.
    for (Row& r : rows)
        if (r.mark && r.mark->owner()->activeSelf() && r.name) r.name->text = name;
    notice_ = kNameSavedText;
    refreshName();
    refreshStatus();
}

qb::Json LeaderboardHandler::snapshot() const {
    qb::Json rowsOut = qb::Json::array();
    for (const qb::Json& r : shown_) rowsOut.push_back(r);
    const LeaderboardClient* c = LeaderboardClient::instance.get();
    qb::Json shownRows = qb::Json::array();
    if (list) {
        // Counted from 1: rows 0 to 7 in view give 1 and 8. An empty list gives 0 and 0, as both
        // calls return -1; without a list the array stays empty.
        shownRows.push_back(qb::Json(static_cast<int64_t>(list->firstShown() + 1)));
        shownRows.push_back(qb::Json(static_cast<int64_t>(list->lastShown() + 1)));
    }
    // Indexed by the numeric value of Outcome, so the order here must follow that enum.
    static const char* const outcomes[] = {"none", "sending", "ranked", "practice", "refused", "offline"};
    return qb::Json{{"open", gameObject().activeInHierarchy()},
                    {"board", board},
                    {"period", period},
                    {"rows", std::move(rowsOut)},
                    {"you", you_},
                    // Read, never made: a snapshot must not draw a device id.
                    {"name", !LeaderboardClient::playerName().empty() ? LeaderboardClient::playerName()
                             : nameField                              ? nameField->placeholder
                                                                      : std::string()},
                    {"field", nameField ? nameField->text() : ""},
                    {"shown", std::move(shownRows)},
                    {"status", statusText ? statusText->text : ""},
                    {"outcome", c ? outcomes[static_cast<int>(c->outcome)] : "none"},
                    {"message", c ? c->message : ""},
                    {"queued", c ? c->queued() : 0}};
}

}  // namespace quibrant
