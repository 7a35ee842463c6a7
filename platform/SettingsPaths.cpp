#include "platform/SettingsPaths.h"

#include "platform/SystemInfo.h"

QString lupexSettingsDir()
{
    return SystemInfo::configHome() + QStringLiteral("/lupex");
}

QString lupexIniFilePath()
{
    return lupexSettingsDir() + QStringLiteral("/lupex.ini");
}

QString lupexRegistryFilePath()
{
    return lupexSettingsDir() + QStringLiteral("/registry.reg");
}
