#pragma once
// The program's version, compiled in and also embedded in the binary as a marker string, so that the version
// of any copy of the program can be read from its file without running it.
#include <QString>

#include <cstdint>
#include <optional>

struct FileVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t release = 0;
    std::uint16_t build = 0;

    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

namespace VersionMarker {

// The version this binary was built with.
FileVersion programVersion();

// "major.minor.release (build N)" of this binary.
QString programVersionText();

// The version marker found in the file, read as bytes; nothing when the file holds none or cannot be read.
std::optional<FileVersion> readFileVersion(const QString& path);

} // namespace VersionMarker
