#include "session/PasswordHash.h"

#include "data/DbError.h"

#include <sodium.h>

namespace PasswordHash {

static void ensureInit()
{
    static const int ok = sodium_init();
    if (ok < 0)
        throw DbError(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia."));
}

QString hash(const QString& password)
{
    ensureInit();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw DbError(QStringLiteral("Memória insuficiente para proteger a senha."));
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool matches(const QString& stored, const QString& password)
{
    if (stored.isEmpty())
        return false;
    if (!isHash(stored))
        return stored == password;
    ensureInit();
    const QByteArray s = stored.toLatin1();
    const QByteArray p = password.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}

} // namespace PasswordHash
