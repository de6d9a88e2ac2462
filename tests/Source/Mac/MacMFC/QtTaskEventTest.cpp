/*
 * Checks how callables travel as Qt events to the user interface thread, and how the weak
 * references and the lambda filter that go with them behave. The fixture puts the application and
 * the task filter in place; a test posts tasks and then calls sendPostedEvents, which does the
 * work of a running event loop and delivers them through the filter. Tasks that capture locals by
 * reference need that call before the locals go out of scope. Other tests leave out the queue and
 * call Execute or eventFilter directly.
 */
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/WeakPtr.h"
#include "tests/support/QtApp.h"
#include "tests/support/TaskFilterScope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace nv {
namespace {

// The application object of the test process with the task filter installed, as the application installs it.
class TaskEventTest : public ::testing::Test {
protected:
    // Must stay the first member: the two initialisers below call it, and members are initialised
    // in the order of declaration.
    nvtest::CTaskFilterScope m_tasks;
    QApplication* app = m_tasks.App();
    GlobalEventFilter& filter = m_tasks.Filter();
};

TEST_F(TaskEventTest, TasksRunFromTheEventLoopInTheOrderOfPosting) {
    std::vector<int> ran;
    ASSERT_TRUE(NVQtPostTask([&] { ran.push_back(1); }));
    ASSERT_TRUE(NVQtPostTask([&] { ran.push_back(2); }));
    EXPECT_TRUE(ran.empty()) << "posting must never run the task at once";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(TaskEventTest, TasksPostedFromAnotherThreadRunOnTheUserInterfaceThread) {
    std::atomic<QThread*> ranOn{nullptr};
    std::thread worker([&] { NVQtPostTask([&] { ranOn = QThread::currentThread(); }); });
    // The join guarantees that the event is queued before the queue is drained. sendPostedEvents
    // delivers to objects of the calling thread, so the task runs here although the worker posted
    // it.
    worker.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ranOn.load(), app->thread());
}

TEST_F(TaskEventTest, TheFilterConsumesTasksAndPassesOtherEventsOn) {
    bool ran = false;
    // On the stack because it goes straight to the filter; an event given to postEvent must be on
    // the heap, since Qt deletes it after delivery.
    NVQtTaskEventTmpl<void> task([&] { ran = true; });
    EXPECT_TRUE(filter.eventFilter(app, &task));
    EXPECT_TRUE(ran);

    QEvent other(QEvent::User);
    EXPECT_FALSE(filter.eventFilter(app, &other));
    // An event of the task type that carries no task is not the filter's business either.
    QEvent impostor(static_cast<QEvent::Type>(NVQtEvent::TaskEvent));
    EXPECT_FALSE(filter.eventFilter(app, &impostor));
}

// All three events are queued before one drain, so the last task runs only if neither exception
// leaves sendPostedEvents.
TEST_F(TaskEventTest, AThrowingTaskIsDroppedAndLaterTasksStillRun) {
    bool later = false;
    QCoreApplication::postEvent(app, new NVQtTaskEventTmpl<void>()); // no callable: throws when executed
    NVQtPostTask([] { throw std::runtime_error("task failed"); });
    NVQtPostTask([&] { later = true; });
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(later);
}

TEST(NVQtTaskEvent, ExecuteHandsBackTheResultOfTheCallable) {
    NVQtTaskEventTmpl<bool> yes([] { return true; });
    // 1LL << 40 needs more than 32 bits, so a result narrowed on the way would show. any_cast also
    // demands the exact type and throws for any other.
    NVQtTaskEventTmpl<long long> big([] { return 1LL << 40; });
    NVQtTaskEventTmpl<void> nothing([] {});
    EXPECT_EQ(yes.type(), static_cast<QEvent::Type>(1000));
    EXPECT_TRUE(std::any_cast<bool>(yes.Execute()));
    EXPECT_EQ(std::any_cast<long long>(big.Execute()), 1LL << 40);
    EXPECT_FALSE(nothing.Execute().has_value());

    NVQtTaskEventTmpl<bool> empty;
    EXPECT_THROW(empty.Execute(), std::bad_function_call);
}

class CTarget {
public:
    void Record(std::string text, int number) {
        ++s_calls;
        calls.push_back(text + ":" + std::to_string(number));
    }
    // Static so that it can be read after a target is deleted. It is not reset between tests, so
    // compare it with an earlier reading.
    static inline int s_calls = 0;
    std::vector<std::string> calls;
    // Last, so that it goes first.
    WeakPtrFactory<CTarget> weak{this};
};

TEST_F(TaskEventTest, AMemberTaskRunsWithItsStoredArgumentsWhileItsTargetLives) {
    CTarget target;
    std::string text = "before";
    NVQtPostTask(target.weak.GetWeakPtr(), &CTarget::Record, text, 7);
    text = "after"; // the task keeps its own copy
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(target.calls, (std::vector<std::string>{"before:7"}));
}

TEST_F(TaskEventTest, AMemberTaskWhoseTargetIsGoneDoesNothing) {
    const int callsBefore = CTarget::s_calls;
    auto* target = new CTarget;
    std::weak_ptr<CTarget> weak = target->weak.GetWeakPtr();
    NVQtPostTask(weak, &CTarget::Record, std::string("late"), 1);
    // The target dies between posting and delivery, so the task can learn of it only when it runs.
    delete target;
    EXPECT_TRUE(weak.expired());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(CTarget::s_calls, callsBefore);
}

TEST(WeakPtrFactory, ReferencesExpireWithTheFactoryButNeverDeleteTheOwner) {
    int owner = 5;
    std::weak_ptr<int> weak;
    {
        // The owner is a local variable, so a shared pointer with the usual deleter would call
        // delete on stack memory here.
        WeakPtrFactory<int> factory(&owner);
        weak = factory.GetWeakPtr();
        ASSERT_FALSE(weak.expired());
        EXPECT_EQ(weak.lock().get(), &owner);
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(owner, 5);
}

TEST(LambdaEventFilter, CallsTheHandlerOfTheEventKindAndKeepsTheFirstRegistration) {
    nvtest::EnsureApplication();
    LambdaEventFilter filter;
    QObject watched;
    std::vector<std::string> seen;
    EXPECT_TRUE(filter.RegisterLambdaFilterImpl(QEvent::User, [&](QObject* object, QEvent*) {
        seen.push_back(object == &watched ? "first" : "wrong object");
        return true;
    }));
    EXPECT_FALSE(filter.RegisterLambdaFilterImpl(QEvent::User, [&](QObject*, QEvent*) {
        seen.push_back("second");
        return true;
    }));
    // These callables return nothing and may take the event or no argument at all, unlike the
    // handlers above, whose bool decides whether the event is consumed.
    EXPECT_TRUE(filter.RegisterLambdaFilter(QEvent::MaxUser, [&] { seen.push_back("plain"); }));
    EXPECT_TRUE(
        filter.RegisterLambdaFilter(QEvent::Timer, [&](QEvent* e) { seen.push_back(std::to_string(e->type())); }));

    QEvent user(QEvent::User), maxUser(QEvent::MaxUser), timer(QEvent::Timer), other(QEvent::Show);
    EXPECT_TRUE(filter.eventFilter(&watched, &user));     // the handler's answer consumes the event
    EXPECT_FALSE(filter.eventFilter(&watched, &maxUser)); // wrapped callables let the event go on
    EXPECT_FALSE(filter.eventFilter(&watched, &timer));
    EXPECT_FALSE(filter.eventFilter(&watched, &other)); // no handler
    // The timer handler adds the event's number, 1 for QEvent::Timer; the unhandled Show event
    // adds nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "plain", std::to_string(QEvent::Timer)}));
}

} // namespace
} // namespace nv
