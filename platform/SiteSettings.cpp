#include "platform/SiteSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace {

// Letters a to z only, so a login never depends on the locale.
QString foldAscii(QString text, bool toUpper)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (toUpper && u >= u'a' && u <= u'z')
            c = QChar(u - 32);
        else if (!toUpper && u >= u'A' && u <= u'Z')
            c = QChar(u + 32);
    }
    return text;
}

// "section/key" in lower case -> trimmed value; the first occurrence wins.
using SiteValues = std::map<QString, QString>;

SiteValues readValues(const QString& fileName)
{
    SiteValues values;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QString section;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        // Keys ahead of the first section header are stored under an empty section name, which no
        // lookup asks for.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without "=" and lines with nothing before it.
        if (eq <= 0)
            continue;
        // Splits at the first "=" only, so a value may contain more of them: "Path0 = a=b" under
        // [SiteList] becomes "sitelist/path0" with the value "a=b". emplace leaves an existing
        // entry alone, which is what makes the first occurrence win.
        values.emplace(section + u'/' + line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    return values;
}

// Only the key is lowered here, so section must be passed in lower case already. A missing key and
// an empty value look the same to the caller.
QString valueOf(const SiteValues& values, const QString& section, const QString& key)
{
    const auto it = values.find(section + u'/' + key.toLower());
    return it == values.end() ? QString() : it->second;
}

} // namespace

QString siteSettingsFileName()
{
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.trimmed().isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    // Folders are tried in their listed order and the first file found is used alone; settings are
    // not merged across folders.
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isRelativePath(dir))
            continue; // only absolute folders count
        const QString candidate = QDir(dir).filePath(QStringLiteral("lupex/site.ini"));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

SiteSettings loadSiteSettings()
{
    const QString fileName = siteSettingsFileName();
    return fileName.isEmpty() ? SiteSettings{} : loadSiteSettingsFrom(fileName);
}

SiteSettings loadSiteSettingsFrom(const QString& fileName)
{
    const SiteValues values = readValues(fileName);
    const QString startup = QStringLiteral("startup");
    const QString siteList = QStringLiteral("sitelist");
    SiteSettings site;
    site.CheckLoginDev = foldAscii(valueOf(values, startup, QStringLiteral("CheckLoginDev")), true);
    site.CheckLoginUser = foldAscii(valueOf(values, startup, QStringLiteral("CheckLoginUser")), true);
    site.DevEnvWindowClass = valueOf(values, startup, QStringLiteral("DevEnvWindowClass"));
    site.NetworkDrive = valueOf(values, startup, QStringLiteral("NetworkDrive"));
    site.ShareProgramPath = valueOf(values, startup, QStringLiteral("ShareProgramPath"));
    site.UpdaterPath = valueOf(values, startup, QStringLiteral("UpdaterPath"));
    site.UpdaterSha256 = foldAscii(valueOf(values, startup, QStringLiteral("UpdaterSha256")), false);
    site.SiteListLogin = valueOf(values, siteList, QStringLiteral("Login"));
    for (int i = 0; i < SiteSettings::MaxSiteListEntries; ++i) {
        const QString index = QString::number(i);
        SiteListEntry entry{valueOf(values, siteList, QStringLiteral("Path") + index),
                            valueOf(values, siteList, QStringLiteral("Alias") + index)};
        if (!entry.Path.isEmpty() || !entry.Alias.isEmpty())
            site.SiteList.push_back(std::move(entry));
    }
    return site;
}
