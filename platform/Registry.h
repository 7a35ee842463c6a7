#pragma once
// The current user's registry: keys under backslash paths holding typed values (REG_SZ, REG_EXPAND_SZ,
// REG_BINARY, REG_DWORD), kept in one text file in the .reg format:
//   [HKEY_CURRENT_USER\Software\...]
//   "name"=dword:0000000a
//   "name"="text with \\ and \" escaped"
//   "name"=hex:01,02        (REG_BINARY)
//   "name"=hex(2):41,00,00,00 (REG_EXPAND_SZ, UTF-16LE with its terminating NUL)
// Key and value names match without regard to letter case. Changes are held in memory and written by
// CloseKey: under the file's lock it reads the file again, applies them to what is there now and replaces
// the file atomically (mode 0600), so two running instances never undo each other's keys.
#include <QByteArray>
#include <QString>

#include <memory>

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdBinary, rdInteger };

class TRegistry {
public:
    // The per-user store registry.reg in the settings folder.
    TRegistry();
    // A store in any file (tests).
    explicit TRegistry(const QString& storePath);
    // Closes the key; changes not yet written are written, and an error then is ignored.
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    QString StorePath() const;

    // Key paths are below HKEY_CURRENT_USER; a leading backslash starts at the root, otherwise the path is
    // relative to the key that is open. Both close the open key first.
    // False when the key does not exist and may not or cannot be created (invalid path, store not
    // readable, folder not writable).
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    // Writes the pending changes and closes the key. Throws StoreError when the store cannot be written;
    // the changes then stay pending.
    void CloseKey();
    // The open key's path from the root, without a leading backslash; empty when none is open.
    QString CurrentPath() const;

    bool KeyExists(const QString& key);
    // Deletes the key with its subkeys (written at CloseKey, or at once when no key is open).
    bool DeleteKey(const QString& key);

    // Values of the open key. Reads throw StoreError when no key is open.
    bool ValueExists(const QString& name) const;
    TRegDataType GetDataType(const QString& name) const;
    // REG_DWORD as a signed 32-bit number; throws StoreError when missing or of another type.
    qint32 ReadInteger(const QString& name) const;
    // REG_SZ or REG_EXPAND_SZ as stored (nothing is expanded); empty when missing; throws StoreError for
    // another type.
    QString ReadString(const QString& name) const;
    // REG_BINARY; throws StoreError when missing or of another type.
    QByteArray ReadBinaryData(const QString& name) const;

    // Writes throw StoreError when no key is open or it was opened read-only.
    void WriteInteger(const QString& name, qint32 value);
    void WriteString(const QString& name, const QString& value);
    void WriteExpandString(const QString& name, const QString& value);
    void WriteBinaryData(const QString& name, const QByteArray& data);
    bool DeleteValue(const QString& name);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
