// qb::Function: empty state, where captures live, and that copies, moves and reassignments keep every
// stored callable alive exactly as long as some Function holds it.
#include "platform/Function.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace {

struct Counts {
    int made = 0;
    int ended = 0;
    const void* lastSelf = nullptr;  // where the callable that ran last lives
    int live() const { return made - ended; }
};

// Counts its copies and its ends; its copy cannot throw, so it may live inside a Function.
struct Tally {
    Counts* counts;
    explicit Tally(Counts* c) : counts(c) { ++counts->made; }
    Tally(const Tally& other) noexcept : counts(other.counts) { ++counts->made; }
    Tally& operator=(const Tally&) = delete;
    ~Tally() { ++counts->ended; }
};

// Plain bytes: copied without a call and ended without one.
struct Plain {
    Counts* counts;
    explicit Plain(Counts* c) : counts(c) {}
};

// Returns its argument plus 1000 for every earlier call of this copy, and reports where it lives.
template <class Member, size_t PadWords>
struct Probe {
    explicit Probe(Counts* c) : member(c) {}
    int operator()(int x) {
        member.counts->lastSelf = this;
        return x + 1000 * runs++;
    }
    Member member;
    int runs = 0;
    std::array<void*, PadWords> pad{};
};

bool inside(const void* p, const void* object, size_t size) {
    auto* b = static_cast<const unsigned char*>(object);
    auto* q = static_cast<const unsigned char*>(p);
    return q >= b && q < b + size;
}

using IntFn = qb::Function<int(int)>;
// A vector of them moves its elements on growth instead of copying them.
static_assert(std::is_nothrow_move_constructible_v<IntFn> && std::is_nothrow_move_assignable_v<IntFn>);

struct StorageCase {
    const char* name;
    IntFn (*make)(Counts*);
    bool inlineExpected;  // the capture is small enough to live inside the Function
    bool counted;         // the capture counts its copies and ends
};

const StorageCase kStorageCases[] = {
        {"counted, two words", [](Counts* c) { return IntFn(Probe<Tally, 0>(c)); }, true, true},
        {"counted, large", [](Counts* c) { return IntFn(Probe<Tally, 4>(c)); }, false, true},
        {"plain, two words", [](Counts* c) { return IntFn(Probe<Plain, 0>(c)); }, true, false},
        {"plain, large", [](Counts* c) { return IntFn(Probe<Plain, 4>(c)); }, false, false},
};

TEST(Function, EveryKindOfCaptureSurvivesCopiesMovesAndSelfAssignment) {
    for (const StorageCase& tc : kStorageCases) {
        SCOPED_TRACE(tc.name);
        Counts counts;
        {
            IntFn f = tc.make(&counts);
            const IntFn& constF = f;
            ASSERT_TRUE(f);
            EXPECT_EQ(constF(1), 1);
            EXPECT_EQ(constF(1), 1001) << "the stored callable's state changes through a const Function";
            EXPECT_EQ(inside(counts.lastSelf, &f, sizeof f), tc.inlineExpected);
            const void* before = counts.lastSelf;

            IntFn copy = f;
            EXPECT_EQ(copy(1), 2001);
            EXPECT_EQ(f(1), 2001) << "a copy runs on its own state";
            EXPECT_EQ(f(1), 3001);
            if (tc.counted) {
                EXPECT_EQ(counts.live(), 2);
            }

            IntFn moved = std::move(f);
            EXPECT_FALSE(f);  // NOLINT(bugprone-use-after-move): a moved-from Function is empty
            EXPECT_EQ(f(1), 0);
            EXPECT_EQ(moved(1), 4001);
            if (tc.inlineExpected) {
                EXPECT_TRUE(inside(counts.lastSelf, &moved, sizeof moved));
            } else {
                EXPECT_EQ(counts.lastSelf, before) << "a heap block moves with its pointer";
            }
            if (tc.counted) {
                EXPECT_EQ(counts.live(), 2);
            }

            IntFn& alias = moved;
            moved = alias;
            EXPECT_EQ(moved(1), 5001);
            moved = std::move(alias);
            EXPECT_EQ(moved(1), 6001);
            if (tc.counted) {
                EXPECT_EQ(counts.live(), 2);
            }

            copy = moved;  // replaces the older copy, which ends
            EXPECT_EQ(copy(1), 7001);
            if (tc.counted) {
                EXPECT_EQ(counts.live(), 2);
            }
        }
        if (tc.counted) {
            EXPECT_GT(counts.made, 0);
            EXPECT_EQ(counts.ended, counts.made) << "every copy ends once";
        }
    }
}

int twice(int x) { return 2 * x; }

TEST(Function, EmptyOnesAreFalseEqualNullAndCallToAValueInitialisedResult) {
    int (*nullPointer)(int) = nullptr;
    std::function<int(int)> emptyStd;
    const std::pair<const char*, IntFn> empties[] = {
            {"default", IntFn()},
            {"nullptr", IntFn(nullptr)},
            {"null function pointer", IntFn(nullPointer)},
            {"empty std::function", IntFn(emptyStd)},
            {"empty Function of another signature", IntFn(qb::Function<long(long)>())},
    };
    for (const auto& [name, f] : empties) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(f);
        EXPECT_TRUE(f == nullptr);
        EXPECT_FALSE(nullptr != f);
        EXPECT_EQ(f(5), 0);
    }
    qb::Function<std::string()> noText;
    EXPECT_EQ(noText(), "");
    qb::Function<void()> nothing;
    nothing();  // must not crash
    EXPECT_TRUE(nothing == nullptr);
}

TEST(Function, AssignsLambdasFunctionPointersAndNullEndingWhatItHeld) {
    Counts counts;
    IntFn f;
    f = Probe<Tally, 4>(&counts);
    EXPECT_EQ(f(3), 3);
    EXPECT_EQ(counts.live(), 1);
    f = twice;
    EXPECT_EQ(counts.live(), 0) << "the replaced callable ends";
    EXPECT_EQ(f(3), 6);
    f = [n = std::make_shared<int>(10)](int x) { return *n + x; };
    EXPECT_EQ(f(3), 13);
    IntFn wrapped = std::function<int(int)>(twice);
    EXPECT_EQ(wrapped(4), 8);
    f = Probe<Tally, 0>(&counts);
    EXPECT_EQ(counts.live(), 1);
    f = nullptr;
    EXPECT_FALSE(f);
    EXPECT_EQ(counts.live(), 0);
}

// What the stored callable's destructor sees of the Function that held it.
struct SeesOwner {
    qb::Function<void()>* owner;
    bool* ownerWasEmpty;
    void operator()() const {}
    SeesOwner(qb::Function<void()>* o, bool* seen) : owner(o), ownerWasEmpty(seen) {}
    SeesOwner(const SeesOwner& other) noexcept = default;
    ~SeesOwner() {
        if (owner) *ownerWasEmpty = !*owner;
    }
};

TEST(Function, IsAlreadyEmptyWhenItsCallableEnds) {
    for (bool large : {false, true}) {
        SCOPED_TRACE(large ? "heap" : "inline");
        qb::Function<void()> f;
        bool ownerWasEmpty = false;
        SeesOwner probe(nullptr, &ownerWasEmpty);
        probe.owner = &f;
        if (large) {
            f = [probe, pad = std::array<void*, 4>{}] { probe(); };
        } else {
            f = probe;
        }
        probe.owner = nullptr;
        ownerWasEmpty = false;
        f = nullptr;
        EXPECT_TRUE(ownerWasEmpty);
    }
}

TEST(Function, PassesMoveOnlyAndReferenceArgumentsThrough) {
    qb::Function<int(std::unique_ptr<int>)> take = [](std::unique_ptr<int> p) { return *p; };
    EXPECT_EQ(take(std::make_unique<int>(7)), 7);

    qb::Function<void(std::string&)> append = [](std::string& s) { s += "!"; };
    std::string text = "hi";
    append(text);
    EXPECT_EQ(text, "hi!");
}

}  // namespace
