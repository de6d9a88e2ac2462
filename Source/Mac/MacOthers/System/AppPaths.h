// The one place that knows where the application's folders are on this platform: the user's data folder,
// the standard document folders, the executable's folder, the resource folder and the private temporary
// folder. Everything else asks here, so that no code carries a path of its own or a fixed path length.
#pragma once

#include <QStandardPaths>
#include <QString>

namespace nv {

class AppPaths {
public:
    // Environment variable that points the resource folder elsewhere (tests, uninstalled builds).
    static constexpr const char* kResourceDirVariable = "NV_RESOURCE_DIR";

    // The first application-data folder Qt lists for the organisation and application names of the process
    // (after start-up "Velmora" and "Notavia Reader"); empty when Qt lists none.
    static QString UserDataDir();

    // The first folder Qt lists for a standard location; empty when it lists none.
    static QString StandardDir(QStandardPaths::StandardLocation location);

    // The folder of the executable; empty before the Qt application object exists.
    static QString ExecutableDir();

    // The value of NV_RESOURCE_DIR when it is set and not empty, else <prefix>/share/notavia for the
    // executable in <prefix>/bin (the executable's folder, "../share/notavia").
    static QString ResourceDir();

    // The folder of the manuals (user guide, quick-keys map, quick reference guide): "Manuals" in the resource
    // folder. No trailing "/".
    static QString ManualsDir();

    // The application's temporary folder: the first temporary location, "/" and the application name,
    // created with its missing parents. It is private to the user (mode 0700, owned by us, not a link); when
    // that name is taken by something else, or the application has no name, a fresh private folder for this
    // process is made beside it instead. No trailing "/"; empty when no folder can be had.
    static QString TempDir();

    // base, then "/" and sub when sub is not empty.
    static QString Join(const QString& base, const QString& sub);
};

} // namespace nv
