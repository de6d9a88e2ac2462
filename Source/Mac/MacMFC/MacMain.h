// Process-wide start-up helpers and small platform queries: logging from the command line, the identity of the
// main thread, the system appearance, window tabbing and the Caps Lock state.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <QByteArray>

#include <pthread.h>

#include <functional>

namespace nv {

// A thread's identity; compared for equality only. 0 stands for "no thread".
using NVThreadId = pthread_t;

// Initialises the process command line from the arguments and the logging facility from it: standard error and
// the system debug log always; with the switch "log-file" also that file (an empty value means "Notavia.log" in
// the user's data folder), truncated at start.
void InitLogging(int argc, char** argv);

// Records the calling thread as the main thread. Called once at start-up, before other threads exist.
void InitThreading();
// True once InitThreading has run.
bool IsThreadingInitalized();
// The thread recorded by InitThreading; 0 before.
NVThreadId GetMainThreadId();
// The calling thread.
NVThreadId GetThisThreadId();

// Whether the application's appearance is the dark one. The environment variable NV_APPEARANCE ("dark" or
// "light") decides when set; otherwise the desktop's colour-scheme preference does when it states one (the
// freedesktop settings portal, asked on a real window system only); otherwise the default palette's window
// colour does (dark when its lightness is below the middle), which is how a platform theme's dark colour scheme
// shows. Light when there is no GUI application.
bool IsInDarkMode();

// The desktop's colour-scheme preference, as the settings portal numbers it.
enum class EDesktopColorScheme { NoPreference = 0, PreferDark = 1, PreferLight = 2 };
// The decision of IsInDarkMode from what it found: the override's value (empty when unset; other values count as
// unset), the desktop's preference and the palette's window lightness (0 to 255).
bool ChooseDarkAppearance(const QByteArray& forced, EDesktopColorScheme desktop, int windowLightness);

// The platform has no automatic window tabbing to switch off.
void DisableAutomaticWindowTabbing();

// The state of the Caps Lock key, as answered by the installed query; false when no query is installed, as the
// platform gives no portable way to read it.
bool IsCapslockOn();
// Installs the query behind IsCapslockOn; an empty function removes it.
void SetCapslockQuery(std::function<bool()> query);

// Always false.
bool IsChromeOS();
// Does nothing.
void OpenFileThroughGarcon(const CString& path);

} // namespace nv
