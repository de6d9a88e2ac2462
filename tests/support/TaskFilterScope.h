// The application's task filter on the test process's application object, installed as the application installs
// it, for the lifetime of the object. Task events left over from another test are dropped first, and those a test
// leaves behind are dropped at the end, so that none runs inside another test.
#pragma once

#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QCoreApplication>

namespace nvtest {

class CTaskFilterScope {
public:
    CTaskFilterScope() : m_app(EnsureApplication()) {
        QCoreApplication::removePostedEvents(m_app, nv::NVQtEvent::TaskEvent);
        m_app->installEventFilter(&m_filter);
    }
    ~CTaskFilterScope() {
        QCoreApplication::removePostedEvents(m_app, nv::NVQtEvent::TaskEvent);
        m_app->removeEventFilter(&m_filter);
    }
    CTaskFilterScope(const CTaskFilterScope&) = delete;
    CTaskFilterScope& operator=(const CTaskFilterScope&) = delete;

    QApplication* App() const { return m_app; }
    nv::GlobalEventFilter& Filter() { return m_filter; }

private:
    QApplication* m_app;
    nv::GlobalEventFilter m_filter;
};

} // namespace nvtest
