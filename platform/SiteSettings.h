#pragma once
// Site settings: an optional system-wide file "lupex/site.ini" in the first folder of $XDG_CONFIG_DIRS
// (default /etc/xdg) that holds it. Without the file every setting is empty.
//
//   [startup]
//   CheckLoginDev=...      login of the developer (compared in capitals)
//   CheckLoginUser=...     second login (compared in capitals)
//   DevEnvWindowClass=...  window class of the development environment
//   NetworkDrive=...       mount point (path prefix) of a network share the program must not run from
//   ShareProgramPath=...   copy of the program on the share
//   UpdaterPath=...        updater program on the share
//   UpdaterSha256=...      SHA-256 of the updater in hexadecimal; the updater starts only when it matches
//
//   [sitelist]
//   Login=...              login whose empty entry list is filled with (the login name in lower case
//                          must equal it as written):
//   Path0=...  Alias0=...  up to Path5 / Alias5
//
// Section and key names ignore letter case; the first occurrence of a key wins; lines starting with ";" or
// "#" are comments. Values are trimmed.
#include <QString>

#include <vector>

struct SiteListEntry {
    QString Path;
    QString Alias;
};

struct SiteSettings {
    // Start-up location check. Login names are held in capitals (letters a to z), the digest in lower case.
    QString CheckLoginDev;
    QString CheckLoginUser;
    QString DevEnvWindowClass;
    QString NetworkDrive;
    QString ShareProgramPath;
    QString UpdaterPath;
    QString UpdaterSha256;

    // Built-in site list, for the login SiteListLogin (as written) only.
    QString SiteListLogin;
    std::vector<SiteListEntry> SiteList;

    static constexpr int MaxSiteListEntries = 6;
};

// The site file that applies: the first existing "lupex/site.ini" under $XDG_CONFIG_DIRS, or empty.
QString siteSettingsFileName();

// Reads the site file that applies; all empty when there is none or it cannot be read.
SiteSettings loadSiteSettings();

// Reads one site file; all empty when it cannot be read.
SiteSettings loadSiteSettingsFrom(const QString& fileName);
