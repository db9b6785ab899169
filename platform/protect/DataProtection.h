#pragma once
// Protects short secrets (database passwords in the settings file) for this computer, in place of
// the platform's data-protection service: authenticated encryption (libsodium secretbox) under a
// per-machine key kept in a file only its owner can read, created on first use.
// A protected value is "ENC1:" followed by base64 of nonce and cipher text. A value without that
// marker is taken as plain text written by an older version; callers store it protected at the
// next save.

#include <QString>

namespace DataProtection {

// The key file in force: the AOI_PROTECT_KEY environment variable, else
// ~/.local/share/COrvane/machine.key. Tests point it elsewhere.
QString KeyFile();
void SetKeyFile(const QString &fileName);

bool IsProtected(const QString &stored);
// Empty stays empty. An empty result with ok false means the key could not be read or made.
QString Protect(const QString &plain, bool *ok = nullptr);
// Plain text passes through unchanged; a protected value that does not decrypt (another machine's
// key, damaged text) gives false and an empty plain text.
bool Unprotect(const QString &stored, QString &plain);

} // namespace DataProtection
