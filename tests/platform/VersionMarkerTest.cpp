/*
 * Checks the version marker from both ends: the compiled-in numbers, and the scan that finds such
 * numbers in a file's bytes. The scan is tried on the running executable itself and on small files
 * written to a temporary folder, each with the version or the empty result it should give.
 */
#include "platform/VersionMarker.h"

#include "platform/VersionInfo.h"

#include "common/TestUtil.h"

#include <gtest/gtest.h>

namespace {

// Built at run time so this file holds no second copy of the marker's prefix.
QByteArray markerPrefix()
{
    // The + joins the halves at run time; two adjacent literals would be joined by the compiler
    // and stand whole in the executable that is scanned below.
    return QByteArray("@(#)LUPEX-") + "FILE-VERSION ";
}

TEST(VersionMarker, CompiledInVersion)
{
    const FileVersion version = VersionMarker::programVersion();
    EXPECT_EQ(version, (FileVersion{LUPEX_VERSION_MAJOR, LUPEX_VERSION_MINOR, LUPEX_VERSION_RELEASE,
                                    LUPEX_VERSION_BUILD}));
    EXPECT_EQ(VersionMarker::programVersionText(), QString("%1.%2.%3 (build %4)")
                                                       .arg(version.major)
                                                       .arg(version.minor)
                                                       .arg(version.release)
                                                       .arg(version.build));
}

TEST(VersionMarker, ReadsTheMarkerOfThisVeryProgram)
{
    EXPECT_EQ(VersionMarker::readFileVersion("/proc/self/exe"), VersionMarker::programVersion());
}

TEST(VersionMarker, FindsOnlyWellFormedMarkers)
{
    lupextest::TempHome home;
    const QByteArray prefix = markerPrefix();
    // The prefix has 23 bytes, so its first 10 lie before the 1 MiB boundary and the other 13
    // after it.
    const QByteArray nearChunkEnd((1 << 20) - 10, 'x'); // the marker straddles the first read
    const struct {
        const char* name;
        QByteArray content;
        std::optional<FileVersion> expected;
    } cases[] = {
        {"plain", "no marker at all", std::nullopt},
        {"empty", "", std::nullopt},
        {"simple", "abc" + prefix + QByteArray("2.3.1.45", 9) + "tail", FileVersion{2, 3, 1, 45}},
        {"straddling", nearChunkEnd + prefix + QByteArray("7.0.12.65535", 13), FileVersion{7, 0, 12, 65535}},
        {"cut off", "abc" + prefix + "2.3.1", std::nullopt},
        {"no zero", "abc" + prefix + "2.3.1.45tail", std::nullopt},
        {"too big", prefix + QByteArray("70000.0.0.1", 12), std::nullopt},
        {"three parts", prefix + QByteArray("1.2.3", 6), std::nullopt},
        {"bad then good", prefix + QByteArray("1.x.3.4", 8) + prefix + QByteArray("4.5.6.7", 8),
         FileVersion{4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        const QString path = home.file(c.name);
        lupextest::writeFile(path, c.content);
        EXPECT_EQ(VersionMarker::readFileVersion(path), c.expected) << c.name;
    }
    // A missing file and a folder give the empty result too, not an error.
    EXPECT_EQ(VersionMarker::readFileVersion(home.file("missing")), std::nullopt);
    EXPECT_EQ(VersionMarker::readFileVersion(home.path()), std::nullopt);
}

} // namespace
