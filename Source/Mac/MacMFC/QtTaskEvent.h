// The framework's own Qt events, and the task event that carries work to the user-interface thread.
//
// A task event is posted to the application object from any thread (QCoreApplication::postEvent is the one
// thread-safe way into the event loop); the application-wide GlobalEventFilter runs its callable on the
// user-interface thread, in the order of posting. Once posted the event belongs to Qt's queue.
#pragma once

#include <QEvent>

#include <any>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace nv {

class NVQtEvent : public QEvent {
public:
    enum Type {
        TaskEvent = 1000,
        SetCursorEvent = 1001,
        CharEvent = 1002,
    };

    explicit NVQtEvent(Type type) : QEvent(static_cast<QEvent::Type>(type)) {}
    ~NVQtEvent() override;
};

// An event of type 1000 that carries a callable. Execute runs it and hands back its result.
class NVQtTaskEvent : public NVQtEvent {
public:
    NVQtTaskEvent() : NVQtEvent(TaskEvent) {}
    ~NVQtTaskEvent() override;

    // Runs the callable; its result wrapped in a std::any (empty for a callable that returns nothing). An event
    // without a callable throws std::bad_function_call.
    virtual std::any Execute() = 0;
};

// A task event over a std::function returning nothing, bool or a 64-bit integer.
template <typename R> class NVQtTaskEventTmpl : public NVQtTaskEvent {
    static_assert(std::is_void_v<R> || std::is_same_v<R, bool> || std::is_same_v<R, long long>,
                  "a task returns nothing, bool or long long");

public:
    NVQtTaskEventTmpl() = default;
    explicit NVQtTaskEventTmpl(std::function<R()> task) : m_task(std::move(task)) {}

    std::any Execute() override {
        if constexpr (std::is_void_v<R>) {
            m_task();
            return std::any();
        } else {
            return std::any(m_task());
        }
    }

private:
    std::function<R()> m_task;
};

// Posts a task that runs the callable on the user-interface thread. False, with nothing posted, when no
// application object exists.
bool NVQtPostTask(std::function<void()> task);

// Posts a task that calls member on the object of weak with the given arguments (stored by value), provided the
// object still exists when the task runs; otherwise the task does nothing. False when no application object
// exists.
template <typename T, typename Member, typename... Args>
bool NVQtPostTask(const std::weak_ptr<T>& weak, Member member, Args&&... args) {
    return NVQtPostTask([weak, member, stored = std::make_tuple(std::forward<Args>(args)...)]() mutable {
        if (std::shared_ptr<T> object = weak.lock()) {
            std::apply([&](auto&... a) { std::invoke(member, object.get(), a...); }, stored);
        }
    });
}

} // namespace nv
