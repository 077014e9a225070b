#pragma once
// The settings password as field "密码" keeps it: a salted, slow hash in libsodium's
// self-describing text ("$argon2id$..."), so that the database file does not give the password
// away. A field that still holds a plain text (an older file, or the starter database's "926")
// is compared as that text, exactly, until the next change of the password replaces it with a
// hash.
#include <QString>

#include <optional>

namespace app {

// True when stored is a hash made by hashPassword (it begins with "$argon2"); any other text
// is a password kept in the clear.
bool isPasswordHash(const QString& stored);

// The text to store for password: a fresh salt each time, so two hashes of one password
// differ. nullopt when no hash could be made (libsodium did not start, or the memory the hash
// needs was not there).
std::optional<QString> hashPassword(const QString& password);

// Whether entry is the password that stored holds. A hash is verified; a plain text is
// compared whole and exactly: no trimming, letter case kept, the empty text equal only to the
// empty text.
bool passwordMatches(const QString& entry, const QString& stored);

} // namespace app
