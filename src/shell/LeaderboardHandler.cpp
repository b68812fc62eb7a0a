#include "shell/LeaderboardHandler.hpp"

#include "board/AbbrevationUtility.hpp"
#include "platform/Platform.hpp"
#include "services/LeaderboardClient.hpp"
#include "shell/ThemeColor.hpp"

namespace quibrant {

namespace {

std::string shownName() {
    const std::string name = LeaderboardClient::playerName();
    return name.empty() ? "Player" + LeaderboardClient::deviceId().substr(0, 4) : name;
}

void select(const qb::Ref<qb::Button>& b, bool on) {
    qb::Button* button = b.get();
    if (!button) return;
    if (ThemeColor* t = button->owner()->getComponent<ThemeColor>()) {
        t->role = on ? ThemeColor::Role::Button : ThemeColor::Role::QuietButton;
        t->apply();
    }
}

}  // namespace

void LeaderboardHandler::awake() { Instance = this; }

void LeaderboardHandler::onEnable() {
    qb::Ref<LeaderboardHandler> self(this);
    if (LeaderboardClient* c = LeaderboardClient::instance.get())
        listener_ = c->changed.addListener([self] {
            if (LeaderboardHandler* h = self.get()) h->refreshStatus();
        });
}

void LeaderboardHandler::onDisable() {
    if (LeaderboardClient* c = LeaderboardClient::instance.get(); c && listener_)
        c->changed.removeListener(listener_);
    listener_ = 0;
}

void LeaderboardHandler::Open() {
    gameObject().setActive(true);
    if (LeaderboardClient* c = LeaderboardClient::instance.get()) c->Flush();
    refreshName();
    show(board, period);
}

void LeaderboardHandler::CloseClick() {
    if (PopUpHandler* p = gameObject().getComponent<PopUpHandler>())
        p->ClosePopUp();
    else
        gameObject().setActive(false);
}

void LeaderboardHandler::show(const std::string& b, const std::string& p) {
    board = b;
    period = p;
    notice_.clear();
    refreshTabs();
    LeaderboardClient* client = LeaderboardClient::instance.get();
    if (!client) {
        fill(false, {});
        return;
    }
    loading_ = true;
    refreshStatus();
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
    shown_ = ok && answer.find("rows") ? *answer.find("rows") : qb::Json::array();
    const qb::Json* you = ok ? answer.find("you") : nullptr;
    you_ = you && you->is_object() ? *you : qb::Json();
    const int64_t myRank = you_.is_object() && you_.find("rank") ? you_.find("rank")->get<int64_t>() : 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        const qb::Json* row = i < shown_.size() ? &shown_.elements()[i] : nullptr;
        if (qb::GameObject* g = r.root.get()) g->setActive(row != nullptr);
        if (!row) continue;
        const int64_t rank = row->find("rank") ? row->find("rank")->get<int64_t>() : 0;
        if (r.rank) r.rank->text = std::to_string(rank);
        if (r.name) r.name->text = row->find("name") ? row->find("name")->str() : "";
        if (r.score)
            r.score->text = row->find("score")
                                    ? AbbrevationUtility::AbbreviateNumber(row->find("score")->get<int64_t>())
                                    : "";
        const bool mine = rank == myRank;
        if (r.mark) r.mark->owner()->setActive(mine);
        // Dark text on the highlight, light text on the panel: both well above 4.5:1.
        const qb::Color color = qb::Color::rgb(mine ? kOwnRowTextColor : kRowTextColor);
        for (qb::Text* t : {r.rank.get(), r.name.get(), r.score.get()})
            if (t) t->color = color;
    }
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

void LeaderboardHandler::refreshTabs() {
    select(boardTabs[0], board == "classic");
    select(boardTabs[1], board == "daily");
    select(periodTabs[0], period == "day");
    select(periodTabs[1], period == "week");
    select(periodTabs[2], period == "all");
}

void LeaderboardHandler::refreshName() {
    if (qb::Text* t = nameText.get()) t->text = "Name: " + shownName();
}

void LeaderboardHandler::refreshStatus() {
    qb::Text* t = statusText.get();
    if (!t) return;
    const LeaderboardClient* c = LeaderboardClient::instance.get();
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

void LeaderboardHandler::ClickToEditName() {
    auto& ask = qb::services().askText;
    if (!ask) return;
    qb::Ref<LeaderboardHandler> self(this);
    ask("Your name on the leader board (3 to 16 letters or digits)", LeaderboardClient::playerName(),
        [self](std::string name) {
            if (LeaderboardHandler* h = self.get()) h->SetPlayerName(std::move(name));
        });
}

void LeaderboardHandler::SetPlayerName(std::string name) {
    if (LeaderboardClient::setPlayerName(name)) {
        notice_ = "Name saved: it shows with your next score.";
        refreshName();
    } else {
        notice_ = kBadNameText;
    }
    refreshStatus();
}

qb::Json LeaderboardHandler::snapshot() const {
    qb::Json rowsOut = qb::Json::array();
    for (const qb::Json& r : shown_) rowsOut.push_back(r);
    const LeaderboardClient* c = LeaderboardClient::instance.get();
    static const char* const outcomes[] = {"none", "sending", "ranked", "practice", "refused", "offline"};
    return qb::Json{{"open", gameObject().activeInHierarchy()},
                    {"board", board},
                    {"period", period},
                    {"rows", std::move(rowsOut)},
                    {"you", you_},
                    {"name", nameText ? nameText->text : ""},
                    {"status", statusText ? statusText->text : ""},
                    {"outcome", c ? outcomes[static_cast<int>(c->outcome)] : "none"},
                    {"message", c ? c->message : ""},
                    {"queued", c ? c->queued() : 0}};
}

}  // namespace quibrant
