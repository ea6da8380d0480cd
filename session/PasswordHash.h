#pragma once
// Passwords are kept as salted argon2id hashes (libsodium's encoded form,
// which fits USUARIO.SENHA). Rows from older databases may still hold the
// plain text; they are recognised and rehashed at sign-in.

#include <QString>

namespace PasswordHash {

QString hash(const QString& password);
bool isHash(const QString& stored);
// True when `password` is the one stored (hashed or, in an old row, plain).
bool matches(const QString& stored, const QString& password);

} // namespace PasswordHash
