#pragma once
// Where the per-user settings live: $XDG_CONFIG_HOME/lupex (default ~/.config/lupex).
#include <QString>

// The settings folder, without a trailing separator. Created with mode 0700 when missing (an existing
// folder is left as it is); the path is returned even when it cannot be created, so a later write reports.
QString lupexSettingsDir();

// Full paths of the files in the settings folder (the folder is created as above).
QString lupexIniFilePath();      // lupex.ini: entry list and histories
QString lupexRegistryFilePath(); // registry.reg: the per-user registry store
