/*
 * Checks the two ways messages travel: an ActionSource sends a command string with an untyped
 * argument to its listeners, and an Observable hands a ModelEvent to its observers. The recorders
 * below log what reaches them, so the tests can compare order, count and argument pointers.
 * Receivers are registered by address and live on the stack, so they must outlive the last message
 * sent to them.
 */
#include <gtest/gtest.h>

#include "ActionEvent.h"
#include "ActionSource.h"
#include "ModelEvent.h"
#include "Observable.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct RecordingListener : ActionListener {
    // The string is copied but the argument stays a bare pointer, so the tests compare addresses
    // and not values.
    void OnAction(ActionEvent* event) override { actions.emplace_back(event->m_strCommand, event->m_pArg); }
    std::vector<std::pair<std::string, void*>> actions;
};

struct RecordingObserver : Observer {
    RecordingObserver(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void OnModelEvent(Observable*, ModelEvent* event) override
    {
        // Logged before the action runs, so an observer that throws still leaves its entry.
        log.push_back(name + ":" + event->GetEvent());
        if (action)
            action();
    }
    std::vector<std::string>& log;
    std::string name;
    std::function<void()> action;
};

TEST(ActionSource, FiresTheCurrentOrAGivenStringAtEachListenerOnce)
{
    ActionSource source;
    source.FireAction(nullptr);  // no listener: nothing happens
    RecordingListener a, b;
    source.AddActionListener(&a);
    source.AddActionListener(&b);
    source.AddActionListener(&a);
    int value = 0x6B;
    source.SetActionCommand("set_Tv");
    source.FireAction(&value);
    EXPECT_EQ(source.GetActionCommand(), "set_Tv");
    // A string given here serves this call only; the stored set_Tv stays current.
    source.FireAction("downloadEVF", nullptr);
    EXPECT_EQ(source.GetActionCommand(), "set_Tv");

    const std::vector<std::pair<std::string, void*>> expected = {{"set_Tv", &value}, {"downloadEVF", nullptr}};
    EXPECT_EQ(a.actions, expected);
    EXPECT_EQ(b.actions, expected);

    RecordingListener stranger;
    source.RemoveActionListener(&stranger);
    // One removal is enough although a was added twice: a stays at 2 actions while b gets its
    // third.
    source.RemoveActionListener(&a);
    source.FireAction(nullptr);
    EXPECT_EQ(a.actions.size(), 2u);
    EXPECT_EQ(b.actions.size(), 3u);

    FireActionTo(&a, "get_Property", &value);
    ASSERT_EQ(a.actions.size(), 3u);
    EXPECT_EQ(a.actions.back().first, "get_Property");
}

TEST(Observable, NotifiesInRegistrationOrderPastAThrowingObserver)
{
    std::vector<std::string> log;
    Observable model;
    RecordingObserver view(log, "view"), pictureBox(log, "box");
    // The exception must stay inside NotifyObservers, or box would miss the event.
    view.action = [] { throw std::runtime_error("observer failed"); };
    model.AddObserver(&view);
    model.AddObserver(&pictureBox);
    model.AddObserver(&view);
    ModelEvent event("PropertyChanged", nullptr);
    model.NotifyObservers(&event);
    EXPECT_EQ(log, (std::vector<std::string>{"view:PropertyChanged", "box:PropertyChanged"}));
}

TEST(Observable, ObserverDetachedDuringANotificationIsNotCalledAgain)
{
    std::vector<std::string> log;
    Observable model;
    RecordingObserver first(log, "first"), second(log, "second");
    // Changes the list while it is being walked: second is still registered when the event starts,
    // yet must not be called, and the next notification reaches nobody.
    first.action = [&] { model.RemoveObserver(&second); model.RemoveObserver(&first); };
    model.AddObserver(&first);
    model.AddObserver(&second);
    RecordingObserver stranger(log, "stranger");
    model.RemoveObserver(&stranger);
    ModelEvent event("shutDown", nullptr);
    model.NotifyObservers(&event);
    model.NotifyObservers(&event);
    EXPECT_EQ(log, std::vector<std::string>{"first:shutDown"});
}

TEST(ModelEvent, KeepsItsFieldsInConstructorOrder)
{
    int code = 0x81;
    // The two trailing numbers are the parameter and the attempt count, in that order.
    ModelEvent event("DeviceBusy", &code, "GetPropertyCommand", 0x402, 2);
    EXPECT_EQ(event.GetEvent(), "DeviceBusy");
    EXPECT_EQ(event.GetSource(), "GetPropertyCommand");
    EXPECT_EQ(event.m_nParam, 0x402);
    EXPECT_EQ(event.m_nAttempts, 2);
    EXPECT_EQ(event.m_pArg, &code);
}

}  // namespace
