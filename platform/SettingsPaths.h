#pragma once
// Where the per-user settings live: $XDG_CONFIG_HOME/lupex (default ~/.config/lupex).
#include <QString>

// The settings folder, without a trailing separator. Nothing is created here: the first save makes it
// (makePrivateFolders, mode 0700).
QString lupexSettingsDir();

// Full paths of the files in the settings folder.
QString lupexIniFilePath();      // lupex.ini: entry list and histories
QString lupexRegistryFilePath(); // registry.reg: the per-user registry store
