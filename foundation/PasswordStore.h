#pragma once
// The stored form of user passwords and the master password of the installation.
//
// A password is stored as a salted slow hash (Argon2id through libsodium, interactive limits), so
// the file that holds it does not give the password back and two users with the same password get
// different stored texts. An empty password is stored empty and means "no password". Comparisons
// never recreate the stored form: the typed text is verified against it.
//
// The master password is one optional password of the installation, kept outside the program's
// files in a settings file only its owner can read, protected for this computer
// (platform/protect). No value is built in: without the file or the key it is empty, and an empty
// master password matches nothing.

#include <QString>

namespace PasswordStore {

// Longest stored form; the password fields of UserInfo and Operator.cds hold this many characters.
constexpr int kStoredPasswordSize = 128;

// The system's trim: drops characters up to and including the blank at both ends.
QString TrimSpaces(const QString &text);

// The stored form of a password: empty for an empty text, else a new salted hash of its UTF-8
// bytes. Empty as well when hashing fails (out of memory), which callers report as a failed store.
QString ScramblePassword(const QString &text);
// True when typed matches the stored form: both empty, or stored is a hash of typed. A stored text
// that is not a hash of this program (damaged, written by another program, or made with other
// costs than the ones above) matches nothing.
bool PasswordMatches(const QString &typed, const QString &stored);

// Where the master password is kept: by default "master.ini" next to the protection key file;
// tests point it elsewhere (an empty name restores the default).
QString MasterPasswordFile();
void SetMasterPasswordFile(const QString &fileName);
// The master password in clear, or empty when none is set or it cannot be read here.
QString ReadMasterPassword();
// Keeps a master password (empty removes it) in the file above, protected, with owner-only
// permissions. For the installation; the program itself only reads it.
bool WriteMasterPassword(const QString &password);

} // namespace PasswordStore
