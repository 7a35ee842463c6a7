/*
 * Gives the fuzz targets a private temporary home, small file operations and readable failure
 * texts, with every failure ending in fail(), which aborts the process.
 */
#include "fuzz/FuzzUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace lupexfuzz {

void fail(std::string_view what, std::string_view detail)
{
    // A string_view need not end in a zero byte, so the lengths are passed as precisions.
    std::fprintf(stderr, "\n*** property broken: %.*s\n%.*s\n", int(what.size()), what.data(),
                 int(detail.size()), detail.data());
    std::abort();
}

QString tempDir()
{
    // Created on the first call and shared by all later ones. A run ended by fail() leaves the
    // folder behind, since abort() runs no destructors.
    static const auto dir =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lupexfuzz-XXXXXX"));
    if (!dir->isValid())
        fail("cannot create a temporary folder");
    return dir->path();
}

void useTemporaryHome()
{
    // Call this before any code looks up its settings or data paths.
    const QString root = tempDir();
    for (const char* sub : {"config", "data", "etc"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + QStringLiteral("/etc")));
}

QString settingsDir()
{
    // Has to lie below the XDG_CONFIG_HOME set above.
    const QString dir = tempDir() + QStringLiteral("/config/lupex");
    QDir().mkpath(dir);
    return dir;
}

void writeBytes(const QString& path, std::string_view bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        fail("cannot write", path.toStdString());
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose() comes first so the file is closed even after a short write; it can also fail itself
    // when flushing buffered bytes.
    if (std::fclose(f) != 0 || !written)
        fail("cannot write", path.toStdString());
}

void removeFile(const QString& path)
{
    std::remove(QFile::encodeName(path).constData());
}

std::string printable(const QString& text)
{
    std::string out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            out += char(c.unicode());
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", unsigned(c.unicode()));
            out += code;
        }
    }
    return out;
}

std::string printable(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, byte 0xff would otherwise widen to ffffffff and not fit the
        // buffer.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f) {
            out += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", unsigned(b));
            out += code;
        }
    }
    return out;
}

} // namespace lupexfuzz
