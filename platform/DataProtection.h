#pragma once
// Per-user protection of small secrets: an authenticated secret box under a 32-byte key kept in a 0600 file.
#include <QByteArray>
#include <QString>

#include <optional>

class DataProtection {
public:
    // The key file is created, with a fresh random key, the first time something is protected.
    explicit DataProtection(QString keyFilePath);

    // Random nonce followed by the sealed bytes; nothing when the key can be neither read nor created.
    std::optional<QByteArray> protect(const QByteArray& plain) const;
    // The plain bytes; nothing for a blob that is damaged, foreign to this key or when there is no key.
    std::optional<QByteArray> unprotect(const QByteArray& blob) const;

    const QString& keyFilePath() const { return keyFilePath_; }

private:
    QString keyFilePath_;
};
