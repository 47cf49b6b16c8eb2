/*
 * Pins down how an event copes when a handler changes its subscriber list in the middle of a
 * raise, by subscribing, unsubscribing or clearing.
 */
#include <gtest/gtest.h>

#include "engine/Event.h"

using eng::Event;

TEST(EventTest, HandlersRunInOrderAndChangesWhileRaisedApplyFromTheNextRaise) {
    Event<int> ev;
    std::vector<std::string> calls;
    Event<int>::Handle second = 0, late = 0;
    ev.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        ev.Unsubscribe(second);  // removed during the raise: not called any more
        // Subscribes once only; without the guard the second raise would add another and Count
        // would end at 3.
        if (!late) late = ev.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = ev.Subscribe([&](int) { calls.push_back("second"); });
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    calls.clear();
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
    EXPECT_EQ(ev.Count(), 2u);
}

TEST(EventTest, ClearDuringARaiseStopsTheRemainingHandlers) {
    Event<> ev;
    int later = 0;
    ev += [&] { ev.Clear(); };
    ev += [&] { ++later; };
    ev();
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(ev.HasSubscribers());
    // Raising with no handlers left simply calls nothing.
    ev();
    EXPECT_EQ(later, 0);
}
