#include "engine/event.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ember::Event;

struct Listener {
    std::vector<std::string>* trace;
    std::string name;
    Event<>* event = nullptr;
    Listener* other = nullptr;

    void Hear() { trace->push_back(name); }
    void HearValue(float v) { trace->push_back(name + ":" + std::to_string(static_cast<int>(v))); }
    void SubscribeOther() {
        trace->push_back(name);
        event->Subscribe(other, &Listener::Hear);
    }
    void RemoveOther() {
        trace->push_back(name);
        event->Unsubscribe(other, &Listener::Hear);
    }
    bool raisedAgain = false;
    void RemoveOtherThenRaiseAgain() {
        trace->push_back(name);
        if (raisedAgain) return;
        raisedAgain = true;
        event->Unsubscribe(other, &Listener::Hear);
        event->Raise();  // a raise begun after the removal must not call it
    }
};

TEST(Event, RunsEntriesInSubscriptionOrderAndDuplicatesTwice) {
    std::vector<std::string> trace;
    Listener a{&trace, "a"}, b{&trace, "b"};
    Event<> event;
    event.Subscribe(&a, &Listener::Hear);
    event.Subscribe(&b, &Listener::Hear);
    event.Subscribe(&a, &Listener::Hear);
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a"}));

    trace.clear();
    event.Unsubscribe(&a, &Listener::Hear);  // removes the last equal entry only
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));

    event.Unsubscribe(&a, &Listener::Hear);  // none left: nothing happens
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, ArgumentsReachEveryHandler) {
    std::vector<std::string> trace;
    Listener a{&trace, "a"};
    Event<float> event;
    event.Subscribe(&a, &Listener::HearValue);
    event.Raise(2.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:2"}));
}

TEST(Event, SnapshotRuleDuringRaise) {
    std::vector<std::string> trace;
    Event<> event;
    Listener late{&trace, "late"};
    Listener adder{&trace, "adder", &event, &late};
    event.Subscribe(&adder, &Listener::SubscribeOther);
    event.Raise();  // the entry added during the raise waits for the next one
    EXPECT_EQ(trace, (std::vector<std::string>{"adder"}));
    trace.clear();
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"adder", "late"}));
}

TEST(Event, EntryRemovedDuringRaiseStillRunsInThatRaiseOnly) {
    std::vector<std::string> trace;
    Event<> event;
    Listener victim{&trace, "victim"};
    Listener remover{&trace, "remover", &event, &victim};
    event.Subscribe(&remover, &Listener::RemoveOther);
    event.Subscribe(&victim, &Listener::Hear);
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"remover", "victim"}));
    EXPECT_EQ(event.Count(), 1u);
    trace.clear();
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"remover"}));
}

TEST(Event, NestedRaiseBegunAfterRemovalSkipsTheTombstone) {
    std::vector<std::string> trace;
    Event<> event;
    Listener victim{&trace, "victim"};
    Listener remover{&trace, "remover", &event, &victim};
    event.Subscribe(&victim, &Listener::Hear);
    event.Subscribe(&remover, &Listener::RemoveOtherThenRaiseAgain);
    // The outer raise calls victim, then remover, which removes victim and raises again: that
    // inner raise must not call victim.
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"victim", "remover", "remover"}));
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
