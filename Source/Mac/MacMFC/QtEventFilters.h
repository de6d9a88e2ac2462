// Application-wide Qt event filters of the framework: the one that runs posted tasks on the user-interface
// thread, and a small filter that maps event kinds to callables.
#pragma once

#include <QEvent>
#include <QObject>

#include <functional>
#include <map>
#include <type_traits>

namespace nv {

// Installed on the application object, it sees the events of every object of the application. A task event
// (type 1000) has its callable run and is consumed; every other event passes on.
class GlobalEventFilter : public QObject {
    Q_OBJECT
public:
    explicit GlobalEventFilter(QObject* parent = nullptr);
    ~GlobalEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Calls the callable registered for an event's kind with the watched object and the event; a true answer
// consumes the event. Events of other kinds pass on.
class LambdaEventFilter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QObject*, QEvent*)>;

    explicit LambdaEventFilter(QObject* parent = nullptr);
    ~LambdaEventFilter() override;

    // Stores the handler for the kind unless one is stored already (the first registration stays); true when
    // it stored.
    bool RegisterLambdaFilterImpl(QEvent::Type type, const Handler& handler);

    // Registers a callable that takes nothing or the event; the event always passes on after it.
    template <typename F> bool RegisterLambdaFilter(QEvent::Type type, F callable) {
        if constexpr (std::is_invocable_v<F&, QEvent*>) {
            return RegisterLambdaFilterImpl(type, [callable](QObject*, QEvent* event) mutable {
                callable(event);
                return false;
            });
        } else {
            return RegisterLambdaFilterImpl(type, [callable](QObject*, QEvent*) mutable {
                callable();
                return false;
            });
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<QEvent::Type, Handler> m_handlers;
};

} // namespace nv
