/*
 * Checks which handlers run, and in what order, when entries are added to or removed from an event
 * before or during a raise. Listener objects append their names to one trace vector owned by the
 * test, so a single comparison covers both the calls and their order. Where a handler changes the
 * list, a further raise shows the lasting effect. The last test ties entries to components of a
 * World instead, to tell those left by destroyed owners from the rest.
 */
#include "engine/event.hpp"

#include <gtest/gtest.h>

#include "engine/world.hpp"

#include <string>
#include <vector>

namespace {

using ember::Event;

// Filled by brace lists in field order, as in {&trace, "adder", &event, &late}, so reordering
// fields changes what the tests pass. The handlers that add or remove an entry need both event and
// other set.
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
        // The remover is still subscribed, so its inner raise calls it again; without this flag it
        // would recurse without end. The name is pushed before the check so that the second call
        // shows in the trace.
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
    // From a, b, a, dropping the first a would leave b, a; the trace a, b shows which one went.
    event.Unsubscribe(&a, &Listener::Hear);  // removes the last equal entry only
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));

    event.Unsubscribe(&a, &Listener::Hear);  // none left: nothing happens
    // Three subscriptions less two removals leave b's entry.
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
    // The remover goes first so that the victim's turn is still to come when its entry is removed.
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
    // Subscribed first, the victim has had its outer turn before the removal, so a second "victim"
    // could come from the inner raise alone.
    event.Subscribe(&victim, &Listener::Hear);
    event.Subscribe(&remover, &Listener::RemoveOtherThenRaiseAgain);
    // The outer raise calls victim, then remover, which removes victim and raises again: that
    // inner raise must not call victim.
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"victim", "remover", "remover"}));
    EXPECT_EQ(event.Count(), 1u);
}

// Subscribes when enabled and, when told to forget, leaves the entry behind when disabled.
class Subscriber : public ember::Component {
    EMBER_COMPONENT(Subscriber)
public:
    explicit Subscriber(Event<>& event, bool forgets) : _event(event), _forgets(forgets) {}
    void Hear() {}

protected:
    void OnEnable() override { _event.Subscribe(this, &Subscriber::Hear); }
    void OnDisable() override {
        if (!_forgets) _event.Unsubscribe(this, &Subscriber::Hear);
    }

private:
    // A reference, so the event has to outlive the World that owns this component.
    Event<>& _event;
    bool _forgets;
};

TEST(Event, CountsTheEntriesOfDestroyedOwnersOnly) {
    Event<> event;
    std::vector<std::string> trace;
    Listener plain{&trace, "plain"};  // not an object the World tracks: never counted
    event.Subscribe(&plain, &Listener::Hear);
    {
        ember::World world;
        world.log.SetEcho(false);
        ember::GameObject& tidy = world.CreateObject("Tidy");
        tidy.AddComponent<Subscriber>(event, false);
        ember::GameObject& careless = world.CreateObject("Careless");
        careless.AddComponent<Subscriber>(event, true);
        world.Tick(1.0f / 60.0f);
        EXPECT_EQ(event.CountOfDestroyedOwners(), 0u);  // both alive

        world.Destroy(tidy);
        world.Destroy(careless);
        world.Tick(1.0f / 60.0f);
        // The entries of plain and Careless remain; Tidy's went in OnDisable.
        EXPECT_EQ(event.Count(), 2u);
        EXPECT_EQ(event.CountOfDestroyedOwners(), 1u);
    }
    EXPECT_EQ(event.CountOfDestroyedOwners(), 1u);  // and still once its World is gone
}

}  // namespace
