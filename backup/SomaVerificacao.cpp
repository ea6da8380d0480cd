#include "backup/SomaVerificacao.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace SomaVerificacao {

QString arquivoDaSoma(const QString& copia)
{
    return copia + QStringLiteral(".sha256");
}

QByteArray calcular(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result().toHex();
}

bool gravar(const QString& arquivo, const QString& nomeFinal, const QString& destino)
{
    const QByteArray soma = calcular(arquivo);
    if (soma.isEmpty())
        return false;
    QSaveFile f(destino);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(soma + "  " + nomeFinal.toUtf8() + '\n');
    return f.commit();
}

Estado conferir(const QString& copia)
{
    QFile f(arquivoDaSoma(copia));
    if (!f.open(QIODevice::ReadOnly))
        return Estado::SemSoma;
    // Only the digits count: both files may have been renamed together.
    static const QRegularExpression linha(QStringLiteral("^([0-9a-fA-F]{64})\\b"));
    const auto m = linha.match(QString::fromUtf8(f.read(4096)));
    if (!m.hasMatch())
        return Estado::NaoConfere;
    return calcular(copia) == m.captured(1).toLower().toLatin1() ? Estado::Confere : Estado::NaoConfere;
}

} // namespace SomaVerificacao
