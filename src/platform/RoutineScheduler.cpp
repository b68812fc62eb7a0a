/*
 * Keeps a list of started coroutines and resumes each one when its wait is over. start() runs a
 * routine at once up to its first wait; the awaiter then calls setWait(), which writes the wait
 * into the entry that resume() made current, and step() tests it with ready() in later frames.
 * Stopping a routine marks its entry and destroys the coroutine frame, but the entry stays listed
 * until the end of step(), so the loops here can go on while routines are stopped.
 */
#include "platform/RoutineScheduler.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Component.hpp"
#include "platform/FrameForecast.hpp"
#include "platform/Function.hpp"
#include "platform/Time.hpp"

namespace qb {
namespace {

struct Entry {
    uint64_t id = 0;
    coro::coroutine_handle<> handle;
    Ref<Component> owner;
    const Component* ownerRaw = nullptr;  // identity for stopOwnedBy, never dereferenced
    bool survivesDeactivation = false;
    detail::WaitKind wait = detail::WaitKind::None;
    double until = 0;
    qb::Function<bool()> condition;
    int64_t waitFrame = 0;
    bool running = false;
    bool finished = false;
};

struct Scheduler {
    std::vector<std::unique_ptr<Entry>> entries;
    Entry* current = nullptr;
    uint64_t nextId = 0;
};

Scheduler& sched() {
    static Scheduler s;
    return s;
}

// Waits that end within this margin count as ended, so that 150 frames of 1/60 s do reach 2.5 s.
constexpr double kTimeEpsilon = 1e-6;

// A coroutine may be destroyed only while it is suspended. A routine that stops itself is
// therefore just marked here, and resume() destroys it once control has come back. The handle is
// cleared before destroy(), so code run by the destructors of the routine's locals finds it
// already empty.
void finish(Entry& e) {
    e.finished = true;
    if (!e.running && e.handle) {
        auto h = e.handle;
        e.handle = {};
        h.destroy();
    }
}

void resume(Entry& e) {
    Scheduler& s = sched();
    // A running routine may start another, which is resumed inside this call. The outer one must
    // be current again afterwards, or its next setWait() would miss its own entry.
    Entry* prev = s.current;
    s.current = &e;
    e.running = true;
    e.wait = detail::WaitKind::None;
    e.handle.resume();
    e.running = false;
    s.current = prev;
    if (e.handle.done() || e.finished) {
        e.finished = false;  // let finish() destroy the frame now that it is suspended
        finish(e);
    }
}

bool ready(const Entry& e) {
    int64_t frame = Time::frameCount();
    if (frame <= e.waitFrame) return false;  // never resume in the frame that started the wait
    switch (e.wait) {
        case detail::WaitKind::None:
        case detail::WaitKind::NextFrame:
            return true;
        case detail::WaitKind::GameTime:
            return Time::time() + kTimeEpsilon >= e.until;
        case detail::WaitKind::RealTime:
            return Time::realtimeSinceStartup() + kTimeEpsilon >= e.until;
        case detail::WaitKind::Condition:
            return e.condition && e.condition();
    }
    return true;
}

}  // namespace

namespace detail {
// Deadlines are absolute: a wait of 2.5 s set at game time 10 ends at 12.5. Outside a running
// routine there is no current entry and the call does nothing.
void setWait(WaitKind kind, double seconds, qb::Function<bool()> condition) {
    Entry* e = sched().current;
    if (!e) return;
    e->wait = kind;
    e->waitFrame = Time::frameCount();
    e->condition = std::move(condition);
    if (kind == WaitKind::GameTime) e->until = Time::time() + seconds;
    if (kind == WaitKind::RealTime) e->until = Time::realtimeSinceStartup() + seconds;
}
}  // namespace detail

bool RoutineHandle::running() const {
    for (auto& e : sched().entries)
        if (e->id == id) return !e->finished && e->handle;
    return false;
}

namespace routines {

RoutineHandle start(Component* owner, Routine routine, bool survivesDeactivation) {
    Scheduler& s = sched();
    auto h = routine.release();
    if (!h) return {};
    auto e = std::make_unique<Entry>();
    e->id = ++s.nextId;
    e->handle = h;
    e->owner = Ref<Component>(owner);
    e->ownerRaw = owner;
    e->survivesDeactivation = survivesDeactivation;
    Entry* raw = e.get();
    // The list holds pointers, so `raw` stays valid when the first run starts further routines and
    // the vector grows.
    s.entries.push_back(std::move(e));
    RoutineHandle handle{raw->id};
    resume(*raw);
    return handle;
}

void stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : sched().entries)
        if (e->id == handle.id && !e->finished) finish(*e);
}

void stopOwnedBy(const Component* owner, bool includeDelayedCalls) {
    for (auto& e : sched().entries)
        if (e->ownerRaw == owner && !e->finished && (includeDelayedCalls || !e->survivesDeactivation))
            finish(*e);
}

void step() {
    Scheduler& s = sched();
    size_t n = s.entries.size();  // routines started during this step wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *s.entries[i];
        if (e.finished || !e.handle) continue;
        Component* owner = e.owner.get();
        // The owner is checked before the wait, so a routine whose owner is gone or inactive ends
        // here without running again.
        if (!owner) {
            finish(e);
            continue;
        }
        if (!e.survivesDeactivation && !owner->gameObject().activeInHierarchy()) {
            finish(e);
            continue;
        }
        if (ready(e)) resume(e);
    }
    std::erase_if(s.entries, [](const std::unique_ptr<Entry>& e) { return !e->handle && !e->running; });
}

// Starts from the forecast's own limit and lowers it to the earliest deadline. The answer is 1 as
// soon as a routine could act in the next frame, including one that step() would finish because of
// its owner.
int quietFrames(const FrameForecast& f) {
    int k = f.limit();
    for (auto& p : sched().entries) {
        const Entry& e = *p;
        if (e.finished || !e.handle) continue;
        const Component* owner = e.owner.get();
        if (!owner || (!e.survivesDeactivation && !owner->gameObject().activeInHierarchy())) return 1;
        switch (e.wait) {
            case detail::WaitKind::GameTime:
                k = std::min(k, f.beforeGame(e.until, kTimeEpsilon));
                break;
            case detail::WaitKind::RealTime:
                k = std::min(k, f.beforeReal(e.until, kTimeEpsilon));
                break;
            default:
                return 1;
        }
        if (k <= 1) return 1;
    }
    return k;
}

int runningCount() {
    int n = 0;
    for (auto& e : sched().entries)
        if (e->handle && !e->finished) ++n;
    return n;
}

void reset() {
    Scheduler& s = sched();
    for (auto& e : s.entries)
        if (e->handle && !e->running) {
            e->handle.destroy();
            e->handle = {};
        }
    s.entries.clear();
    // `nextId` keeps counting, so a handle from before the reset never matches a routine started
    // later.
    s.current = nullptr;
}

}  // namespace routines
}  // namespace qb
