/*
 * Turns one line of JSON into one action on the headless app and one line of answer. A line is
 * checked for size and depth, parsed, and matched by name in the command table, whose handler
 * checks its arguments and then acts on the app, the input feed or the fakes. Handlers refuse by
 * throwing, and the outermost call turns the exception into an answer with "ok" false, so the next
 * line can still be handled. A successful boot must come before the commands marked as needing
 * one. Pointer and key commands just feed input, so frames must be run afterwards for the game to
 * go on.
 */
#include "ports/headless/Driver.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "platform/ControlActions.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Screen.hpp"
#include "ports/headless/FakeScript.hpp"
#include "scenes/Automation.hpp"

namespace qb::headless {
namespace {

/// A bad argument: reported to the caller, and the driver goes on.
struct BadCommand : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Json ok() { return Json{{"ok", true}}; }

// Returns a reference into cmd, so the result must not outlive the command. A key whose value is
// null counts as present and is left to the caller's type check.
const Command& need(const Command& cmd, const char* key) {
    if (!cmd.contains(key)) throw BadCommand(std::string("missing \"") + key + "\"");
    return cmd.at(key);
}

std::string needString(const Command& cmd, const char* key) {
    const Command& v = need(cmd, key);
    if (!v.is_string()) throw BadCommand(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}

// The integer `v` holds, when it is one and lies in [min, max]. The parser keeps integers above
// INT64_MAX as unsigned: read as signed they would wrap (2^64 - 1 into -1), so they are out of range.
std::optional<int64_t> intIn(const Command& v, int64_t min, int64_t max) {
    // True for signed and unsigned integers alike, but not for 2.0, which the parser keeps as a
    // floating-point number.
    if (!v.is_number_integer()) return std::nullopt;
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    const int64_t n = v.get<int64_t>();
    if (n < min || n > max) return std::nullopt;
    return n;
}

// The type is tested here as well because intIn gives the same empty result for a wrong type and
// for a value outside the range, and the two need different error texts.
int64_t needInt(const Command& cmd, const char* key, int64_t min, int64_t max) {
    const Command& v = need(cmd, key);
    if (!v.is_number_integer()) throw BadCommand(std::string("\"") + key + "\" must be an integer");
    std::optional<int64_t> n = intIn(v, min, max);
    if (!n) throw BadCommand(std::string("\"") + key + "\" is out of range");
    return *n;
}

double needNumber(const Command& cmd, const char* key, double min, double max) {
    const Command& v = need(cmd, key);
    if (!v.is_number()) throw BadCommand(std::string("\"") + key + "\" must be a number");
    double d = v.get<double>();
    // Written as a negation so that a NaN, for which both comparisons are false, is refused too.
    if (!(d >= min && d <= max)) throw BadCommand(std::string("\"") + key + "\" is out of range");
    return d;
}

// Goes from a board cell through its world position to a screen pixel, because the input feed
// takes screen positions. The pixel holds for the moment of the call; blocks that move later are
// not followed.
Vec2 cellPixel(const Command& cell) {
    if (!cell.is_array() || cell.size() != 2 || !cell[0].is_number_integer() || !cell[1].is_number_integer())
        throw BadCommand("a cell is [column,row]");
    // The bounds make the later casts to int lossless. A negative or huge number gives an empty
    // result and ends in the same error as a cell without a block.
    std::optional<int64_t> column = intIn(cell[0], 0, INT32_MAX), row = intIn(cell[1], 0, INT32_MAX);
    Vec3 world;
    if (!column || !row ||
        !quibrant::automation::cellPosition(static_cast<int>(*column), static_cast<int>(*row), world))
        throw BadCommand("no block at that cell");
    return camera::worldToScreen(world);
}

// Same path as cellPixel, but from a block index. The range is tested before the cast, so that
// 4294967296 cannot narrow to block 0.
Vec2 blockPixel(const Command& index) {
    if (!index.is_number_integer()) throw BadCommand("a block is an index");
    const int64_t i = index.get<int64_t>();
    Vec3 world;
    if (i < 0 || i > INT32_MAX || !quibrant::automation::blockPosition(static_cast<int>(i), world))
        throw BadCommand("no block at index " + std::to_string(i));
    return camera::worldToScreen(world);
}

// Deeper than any command needs; refused before parsing, which would otherwise hold every level.
constexpr int kMaxDepth = 64;

/// True when `line` nests arrays and objects deeper than kMaxDepth (brackets in strings do not count).
bool nestsTooDeep(const std::string& line) {
    // Counts the brackets open at this point: 64 nested arrays pass and the 65th opening bracket
    // is refused. This is no syntax check; unbalanced or mismatched brackets are left to the
    // parser.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            // Skips the character after a backslash, so that an escaped quote does not end the
            // string and let the brackets after it count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take the count below zero, which would let more openings
            // through. The parser stops with an error at that same bracket, so it does not get to
            // them.
            --depth;
        }
    }
    return false;
}

/// The optional "arg" of a call, checked against the kind the action takes.
control_actions::Arg callArg(const Command& cmd, const std::string& action, control_actions::ArgKind kind) {
    using control_actions::ArgKind;
    // Presence decides, not the value: "arg" set to null counts as given, so it is refused for an
    // action that takes none and fails the type check of the others.
    if (!cmd.contains("arg")) {
        if (kind != ArgKind::None) throw BadCommand(action + " needs an \"arg\"");
        return {};
    }
    const Command& a = cmd.at("arg");
    switch (kind) {
        case ArgKind::None:
            throw BadCommand(action + " takes no \"arg\"");
        case ArgKind::Bool:
            if (!a.is_boolean()) throw BadCommand("\"arg\" of " + action + " must be a boolean");
            return a.get<bool>();
        case ArgKind::Int:
            // Reads "arg" through cmd once more to reuse the integer checks. The limits are those
            // of int32_t, so the cast loses nothing.
            return static_cast<int32_t>(needInt(cmd, "arg", INT32_MIN, INT32_MAX));
        case ArgKind::String:
            if (!a.is_string()) throw BadCommand("\"arg\" of " + action + " must be a string");
            return a.get<std::string>();
    }
    // Each kind listed above returns or throws, so this is reached just for a value outside the
    // list.
    return {};
}

}  // namespace

// Size and depth are tested on the raw text, before the parser builds anything from it. The answer
// is assigned after the handler has returned, so a command that throws halfway leaves no partial
// answer, though effects it already had on the app remain.
std::string Driver::handle(const std::string& line) {
    Json answer;
    try {
        if (line.size() > kMaxLineBytes) throw BadCommand("a line is at most 16 MiB");
        if (nestsTooDeep(line)) throw BadCommand("nested deeper than 64 levels");
        Command cmd = Command::parse(line);
        if (!cmd.is_object()) throw BadCommand("a command is a JSON object");
        answer = run(cmd);
    } catch (const Command::exception& e) {
        // The library's exceptions derive from std::exception, so they must be caught first to get
        // this prefix. One thrown inside a handler, such as a type error, would land here as well.
        answer = Json{{"ok", false}, {"error", std::string("not JSON: ") + e.what()}};
    } catch (const std::exception& e) {
        // Takes BadCommand and also the std::invalid_argument that the fake_script functions
        // throw; the text goes to the caller unchanged.
        answer = Json{{"ok", false}, {"error", e.what()}};
    }
    return answer.dump();
}

// "cell" wins when both are given, and "world" is then not even checked. World positions are taken
// on the plane z = 0.
Vec2 Driver::pointerTarget(const Command& cmd) {
    if (cmd.contains("cell")) return cellPixel(cmd.at("cell"));
    if (cmd.contains("world")) {
        const Command& w = cmd.at("world");
        if (!w.is_array() || w.size() != 2 || !w[0].is_number() || !w[1].is_number())
            throw BadCommand("\"world\" is [x,y]");
        // Far beyond the screen, and within a float.
        constexpr double kFar = 1e6;
        const double x = w[0].get<double>(), y = w[1].get<double>();
        if (!(std::fabs(x) <= kFar && std::fabs(y) <= kFar)) throw BadCommand("\"world\" is out of range");
        return camera::worldToScreen({static_cast<float>(x), static_cast<float>(y), 0});
    }
    throw BadCommand("give \"cell\" or \"world\"");
}

// The table is built on the first call and searched from the top by run. "pause" and "resume"
// share a handler, which reads the name again to tell them apart. A new command needs its entry
// here besides its method.
const std::vector<Driver::CommandEntry>& Driver::commands() {
    // Only "quit" and "boot" work before the first boot.
    static const std::vector<CommandEntry> table = {
            {"quit", &Driver::cmdQuit, false},
            {"boot", &Driver::cmdBoot, false},
            {"frames", &Driver::cmdFrames, true},
            {"seconds", &Driver::cmdSeconds, true},
            {"pointer", &Driver::cmdPointer, true},
            {"chain", &Driver::cmdChain, true},
            {"key", &Driver::cmdKey, true},
            {"call", &Driver::cmdCall, true},
            {"pause", &Driver::cmdPauseResume, true},
            {"resume", &Driver::cmdPauseResume, true},
            {"http", &Driver::cmdHttp, true},
            {"fake", &Driver::cmdFake, true},
            {"ad", &Driver::cmdAd, true},
            {"consent", &Driver::cmdConsent, true},
            {"state", &Driver::cmdState, true},
            {"prefs", &Driver::cmdPrefs, true},
    };
    return table;
}

// The name is looked up before the boot check, so a misspelt command is reported as unknown even
// when nothing has been booted.
Json Driver::run(const Command& cmd) {
    const std::string name = needString(cmd, "cmd");
    for (const CommandEntry& c : commands()) {
        if (name != c.name) continue;
        if (c.needsBoot && !booted_) throw BadCommand("boot first");
        return (this->*c.handler)(cmd);
    }
    throw BadCommand("unknown command: " + name);
}

Json Driver::cmdQuit(const Command&) {
    // Just sets a flag: this command still gets its answer, and stopping is up to whoever asks
    // quitRequested().
    quit_ = true;
    return ok();
}

// Gathers and checks all options before app_.boot is called. An option that is left out keeps the
// default of BootOptions.
Json Driver::cmdBoot(const Command& cmd) {
    HeadlessApp::BootOptions o;
    if (cmd.contains("scene")) o.scene = needString(cmd, "scene");
    if (cmd.contains("seed")) o.seed = static_cast<uint64_t>(needInt(cmd, "seed", 0, INT64_MAX));
    // The lower limit keeps a zero or negative frame time out of the options.
    if (cmd.contains("dt")) o.dt = needNumber(cmd, "dt", 1e-4, 1);
    if (cmd.contains("fast")) {
        if (!cmd.at("fast").is_boolean()) throw BadCommand("\"fast\" must be a boolean");
        o.fast = cmd.at("fast").get<bool>();
    }
    if (cmd.contains("prefs")) {
        const Command& p = cmd.at("prefs");
        if (!p.is_object()) throw BadCommand("\"prefs\" must be an object");
        for (auto& [key, value] : p.items()) {
            // A pref keeps its JSON type: "5" is stored as a string and 5 as an integer. A
            // boolean, null, 5.0 or 3000000000 fits neither branch and refuses the boot.
            if (value.is_string()) {
                o.prefs.emplace_back(key, value.get<std::string>());
            } else if (std::optional<int64_t> i = intIn(value, INT32_MIN, INT32_MAX)) {
                o.prefs.emplace_back(key, static_cast<int32_t>(*i));
            } else {
                throw BadCommand("pref \"" + key + "\" must be a 32-bit integer or a string");
            }
        }
    }
    // Checked before the boot tears the running game down: a refused boot changes nothing.
    if (booted_ && !o.scene.empty() && Engine::get().sceneIndex(o.scene) < 0)
        throw BadCommand("unknown scene: " + o.scene);
    // Parses the "http" and "fakes" lists now and throws on a bad entry, while the changes
    // themselves wait in the returned function. A mistake there therefore also leaves a running
    // game alone.
    o.setUpFakes = fake_script::bootSetUp(cmd);
    std::string error;
    if (!app_.boot(o, &error)) throw BadCommand(error);
    // Reached after a successful boot. A failed one leaves the flag as it was, so after a failed
    // first boot the other commands are still refused.
    booted_ = true;
    Json a = ok();
    a["scene"] = Engine::get().activeSceneName();
    return a;
}

Json Driver::cmdFrames(const Command& cmd) {
    // The limit of 1000000 frames fits an int, which makes the cast lossless.
    app_.frames(static_cast<int>(needInt(cmd, "n", 0, kMaxFrames)));
    return ok();
}

Json Driver::cmdSeconds(const Command& cmd) {
    // Rounds to the nearest whole frame: with a frame time of 0.02, t = 1 gives 50 frames and t =
    // 0.005 gives none.
    const double frames = std::round(needNumber(cmd, "t", 0, 100000) / app_.dt());
    // Compared as a double before the cast, since converting a value beyond the range of int is
    // undefined. The negated form refuses NaN as well.
    if (!(frames <= kMaxFrames))
        throw BadCommand("\"t\" asks for more than " + std::to_string(kMaxFrames) + " frames");
    app_.frames(static_cast<int>(frames));
    return ok();
}

Json Driver::cmdPointer(const Command& cmd) {
    std::string phase = needString(cmd, "phase");
    // A lift without a target happens where finger 0 is at present, so a drag can be ended without
    // repeating its last position.
    if (phase == "up" && !cmd.contains("cell") && !cmd.contains("world")) {
        input_feed::touchUp(0, input::getTouch(0).position);
        return ok();
    }
    if (phase == "cancel") {  // the system takes the touch away: it has no position
        input_feed::touchCancel(0);
        return ok();
    }
    if (phase != "down" && phase != "move" && phase != "up")
        throw BadCommand("phase is down, move, up or cancel");
    // The phase has been checked by now, so a wrong phase is reported before a wrong target. The
    // event is fed without running a frame, unlike in cmdChain.
    Vec2 p = pointerTarget(cmd);
    if (phase == "down") input_feed::touchDown(0, p);
    if (phase == "move") input_feed::touchMove(0, p);
    if (phase == "up") input_feed::touchUp(0, p);
    return ok();
}

Json Driver::cmdChain(const Command& cmd) {
    std::vector<Vec2> points;  // all positions before anything moves
    // "blocks" wins over "cells" when both are given. An invalid entry throws while the points are
    // still being gathered, so a refused chain leaves no finger down.
    if (cmd.contains("blocks")) {
        const Command& blocks = cmd.at("blocks");
        if (!blocks.is_array() || blocks.empty())
            throw BadCommand("\"blocks\" is a non-empty list of indices");
        for (auto& b : blocks) points.push_back(blockPixel(b));
    } else {
        const Command& cells = need(cmd, "cells");
        if (!cells.is_array() || cells.empty())
            throw BadCommand("\"cells\" is a non-empty list of [column,row]");
        for (auto& c : cells) points.push_back(cellPixel(c));
    }
    input_feed::touchDown(0, points[0]);
    // Each position gets a frame of its own, so that the game can take in one point before the
    // finger goes on. A chain of three points takes five frames: one for the press, two for the
    // moves and two after the release.
    app_.frame();
    for (size_t i = 1; i < points.size(); ++i) {
        input_feed::touchMove(0, points[i]);
        app_.frame();
    }
    input_feed::touchUp(0, points.back());
    app_.frame();
    app_.frame();
    return ok();
}

Json Driver::cmdKey(const Command& cmd) {
    std::string k = needString(cmd, "key");
    Key key = keyFromName(k);
    // Key::None stands for a name that was not recognised and must not reach the input feed.
    if (key == Key::None) throw BadCommand("unknown key: " + k);
    input_feed::keyDown(key);
    return ok();
}

Json Driver::cmdCall(const Command& cmd) {
    std::string target = needString(cmd, "target");
    std::string action = needString(cmd, "action");
    // Must come before argKind, which is then asked just about a pair that exists.
    if (!control_actions::known(target, action)) throw BadCommand("unknown action: " + target + "." + action);
    // Checked ahead of "item", so a wrong or missing "arg" is refused for a chosen ThemeItem too.
    control_actions::Arg arg = callArg(cmd, target + "." + action, control_actions::argKind(target, action));
    if (cmd.contains("item")) {
        if (target != "ThemeItem") throw BadCommand("\"item\" only picks a ThemeItem");
        const auto item = static_cast<int32_t>(needInt(cmd, "item", INT32_MIN, INT32_MAX));
        if (!quibrant::automation::callThemeItem(item))
            throw BadCommand("no ThemeItem with myIndex " + std::to_string(item));
        return ok();
    }
    // The names are known to be valid here, so false is reported as the target not being live at
    // the moment.
    if (!control_actions::call(target, action, arg)) throw BadCommand("no live " + target);
    return ok();
}

Json Driver::cmdPauseResume(const Command& cmd) {
    // run has already required "cmd" to be a string, and the table sends just "pause" and "resume"
    // here, so anything but "pause" means resume.
    Engine::get().reportPause(cmd.at("cmd").get<std::string>() == "pause");
    return ok();
}

Json Driver::cmdHttp(const Command& cmd) {
    // The second argument says that the object is a whole command, so its "cmd" key is accepted.
    // The route is fully checked before the fake server gets it.
    auto [path, route] = fake_script::httpRoute(cmd, true);
    app_.fakes.http.route(path, std::move(route));
    return ok();
}

Json Driver::cmdFake(const Command& cmd) {
    // setter checks the whole "set" object and returns a function, which is then applied to the
    // running fakes at once. A bad value throws before any of them changes.
    fake_script::setter(needString(cmd, "service"), need(cmd, "set"))(app_.fakes);
    return ok();
}

Json Driver::cmdAd(const Command& cmd) {
    fake_script::adAction(app_.fakes, needString(cmd, "action"));
    return ok();
}

Json Driver::cmdConsent(const Command& cmd) {
    fake_script::consentAction(app_.fakes, needString(cmd, "action"));
    return ok();
}

Json Driver::cmdState(const Command& cmd) {
    // A malformed list is refused before the snapshot takes anything (log, sounds, requests); an
    // unknown key shows only once it is made, so that refusal takes what a snapshot takes.
    std::vector<std::string> keys;
    // An empty list is accepted and answers with an empty object, but it still takes the log,
    // sounds and haptics.
    if (cmd.contains("keys")) {
        const Command& k = cmd.at("keys");
        if (!k.is_array()) throw BadCommand("\"keys\" is a list of snapshot keys");
        for (auto& key : k) {
            if (!key.is_string()) throw BadCommand("\"keys\" is a list of snapshot keys");
            keys.push_back(key.get<std::string>());
        }
    }
    if (!cmd.contains("keys")) return state(nullptr);
    // Building the snapshot empties the lists whether or not they were asked for: a request for
    // "log" alone also drops the sounds and haptics gathered so far.
    Json s = state(&keys);
    for (const std::string& key : keys)
        if (!s.contains(key)) throw BadCommand("unknown snapshot key: " + key);
    Json picked = Json::object();
    // Walks the snapshot rather than the request, so members keep the snapshot's order and a key
    // named twice appears once.
    for (auto& [key, value] : s.members())
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) picked[key] = value;
    return picked;
}

Json Driver::cmdPrefs(const Command&) {
    Json p = Json::object();
    for (auto& [key, value] : app_.store.entries()) {
        // A stored pref is expected to be an int32_t or a string; std::get would throw on another
        // type instead of answering with a wrong value.
        if (auto* i = std::get_if<int32_t>(&value))
            p[key] = *i;
        else
            p[key] = std::get<std::string>(value);
    }
    Json a = ok();
    a["prefs"] = std::move(p);
    return a;
}

// The filter goes to the snapshot alone. Log, sounds and haptics are added in any case, so
// cmdState has to pick the wanted members afterwards.
Json Driver::state(const std::vector<std::string>* only) {
    Json s = quibrant::automation::snapshot(only);
    Json log = Json::array();
    for (auto& l : app_.log)
        log.push_back(Json{{"level", l.level == LogLevel::Error ? "error" : "info"}, {"text", l.text}});
    // Cleared once copied, so that an entry is reported in one snapshot and not again in the next.
    app_.log.clear();
    // Just events that start a sound are listed; other kinds are dropped by the clear below. Pitch
    // is rounded to three decimals, so 1.05946 is reported as 1.059.
    Json sounds = Json::array();
    for (auto& e : app_.sounds)
        if (e.kind == AudioEvent::Kind::Play || e.kind == AudioEvent::Kind::PlayOneShot)
            sounds.push_back(Json{{"clip", e.clip}, {"pitch", std::round(e.pitch * 1000) / 1000}});
    app_.sounds.clear();
    s["log"] = std::move(log);
    s["sounds"] = std::move(sounds);
    Json haptics = Json::array();
    for (std::string& h : app_.takeHaptics()) haptics.push_back(std::move(h));
    s["haptics"] = std::move(haptics);
    return s;
}

}  // namespace qb::headless
