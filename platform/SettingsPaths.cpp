/*
 * Builds the paths of the settings files, making sure on each call that their folder exists.
 */
#include "platform/SettingsPaths.h"

#include "platform/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Creates every missing folder of the path with mode 0700.
void makePrivateDirs(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (QDir(clean).exists())
        return;
    const QString parent = QFileInfo(clean).path();
    // Parents come first because mkdir creates one level only. The recursion ends at a folder that
    // exists or at a path that is its own parent, such as "/".
    if (parent != clean)
        makePrivateDirs(parent);
    ::mkdir(QFile::encodeName(clean).constData(), 0700);
}

} // namespace

QString lupexSettingsDir()
{
    const QString dir = SystemInfo::configHome() + QStringLiteral("/lupex");
    makePrivateDirs(dir);
    return dir;
}

QString lupexIniFilePath()
{
    return lupexSettingsDir() + QStringLiteral("/lupex.ini");
}

QString lupexRegistryFilePath()
{
    return lupexSettingsDir() + QStringLiteral("/registry.reg");
}
