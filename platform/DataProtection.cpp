#include "platform/DataProtection.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <array>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it leaves scope.
struct KeyHolder {
    Key key{};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

bool sodiumReady()
{
    // Initialized once, on first use; sodium_init gives 1 when the library was already set up,
    // which also counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool loadKey(const QString& path, Key& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Asking for 33 bytes exposes a longer file: only a result of exactly 32 is accepted.
    QByteArray bytes = file.read(static_cast<qint64>(key.size()) + 1); // a longer file is not one of our keys
    const bool ok = bytes.size() == static_cast<qsizetype>(key.size());
    if (ok)
        std::memcpy(key.data(), bytes.constData(), key.size());
    // The read buffer held a copy of the key, so it is wiped on success and on failure.
    sodium_memzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
    return ok;
}

// Writes a new key under a temporary name and links it into place, so a reader never sees half a key and
// two processes creating it at once end with one key.
bool createKey(const QString& path, Key& key)
{
    makePrivateFolders(QFileInfo(path).absolutePath());
    randombytes_buf(key.data(), key.size());
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".new." + QByteArray::number(::getpid());
    QFile file(QFile::decodeName(temp));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    const bool written = file.write(reinterpret_cast<const char*>(key.data()),
                                    static_cast<qint64>(key.size())) == static_cast<qint64>(key.size()) &&
                         file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    const bool linked = written && ::link(temp.constData(), target.constData()) == 0;
    ::unlink(temp.constData());
    if (linked)
        return true;
    return loadKey(path, key); // another process was first
}

} // namespace

DataProtection::DataProtection(QString keyFilePath) : keyFilePath_(std::move(keyFilePath)) {}

std::optional<QByteArray> DataProtection::protect(const QByteArray& plain) const
{
    KeyHolder holder;
    if (!sodiumReady() || (!loadKey(keyFilePath_, holder.key) && !createKey(keyFilePath_, holder.key)))
        return std::nullopt;
    // Layout: 24 bytes of nonce, 16 of authentication tag, then the encrypted text, so 10 plain
    // bytes give a blob of 50.
    QByteArray blob(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) +
                        plain.size(),
                    Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(blob.data());
    // A nonce must not repeat under one key. A fresh one for each call also makes equal texts give
    // different blobs.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, holder.key.data());
    return blob;
}

std::optional<QByteArray> DataProtection::unprotect(const QByteArray& blob) const
{
    constexpr auto overhead = static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    KeyHolder holder;
    // No key is created here, as a new one could not open an existing blob. The size test comes
    // first and keeps the subtractions below from going negative.
    if (blob.size() < overhead || !sodiumReady() || !loadKey(keyFilePath_, holder.key))
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(blob.constData());
    QByteArray plain(blob.size() - overhead, Qt::Uninitialized);
    // The length passed covers tag and text: 26 for a blob of 50. A failed authentication gives a
    // nonzero result, and no plain bytes are returned.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(blob.size() - crypto_secretbox_NONCEBYTES),
                                   nonce, holder.key.data()) != 0)
        return std::nullopt;
    return plain;
}
