#include "Source/Mac/MacMFC/QtEventFilters.h"

#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "base/logging.h"

#include <exception>

namespace nv {

GlobalEventFilter::GlobalEventFilter(QObject* parent) : QObject(parent) {}

GlobalEventFilter::~GlobalEventFilter() = default;

bool GlobalEventFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != static_cast<QEvent::Type>(NVQtEvent::TaskEvent))
        return QObject::eventFilter(watched, event);
    auto* task = dynamic_cast<NVQtTaskEvent*>(event);
    if (!task)
        return QObject::eventFilter(watched, event);
    // An exception must not unwind through Qt's event delivery, which is not prepared for it: the task is
    // dropped with a log line and the loop goes on.
    try {
        task->Execute();
    } catch (CException* e) {
        LOG(ERROR) << "A posted task ended with a framework exception";
        e->Delete();
    } catch (const std::exception& e) {
        LOG(ERROR) << "A posted task ended with an exception: " << e.what();
    } catch (...) {
        LOG(ERROR) << "A posted task ended with an unknown exception";
    }
    return true;
}

LambdaEventFilter::LambdaEventFilter(QObject* parent) : QObject(parent) {}

LambdaEventFilter::~LambdaEventFilter() = default;

bool LambdaEventFilter::RegisterLambdaFilterImpl(QEvent::Type type, const Handler& handler) {
    return m_handlers.emplace(type, handler).second;
}

bool LambdaEventFilter::eventFilter(QObject* watched, QEvent* event) {
    auto found = m_handlers.find(event->type());
    if (found == m_handlers.end() || !found->second)
        return QObject::eventFilter(watched, event);
    return found->second(watched, event);
}

} // namespace nv
