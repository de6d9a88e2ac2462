#include "Source/Mac/MacMFC/QtTaskEvent.h"

#include <QCoreApplication>

namespace nv {

NVQtEvent::~NVQtEvent() = default;

NVQtTaskEvent::~NVQtTaskEvent() = default;

bool NVQtPostTask(std::function<void()> task) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    QCoreApplication::postEvent(application, new NVQtTaskEventTmpl<void>(std::move(task)));
    return true;
}

} // namespace nv
