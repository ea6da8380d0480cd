#include "backup/NomesCopia.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace NomesCopia {

namespace {
const QString Formato = QStringLiteral("yyyy-MM-dd-HHmm");

const QRegularExpression& padrao()
{
    static const QRegularExpression re(
        QStringLiteral("^LUMERIO-(AUTO-)?(\\d{4}-\\d{2}-\\d{2}-\\d{4})(-\\d+)?\\.fbk$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The folder part of a path, kept with a server prefix ("srv:/dados/X" gives "srv:/dados").
QString pastaDe(const QString& caminho)
{
    const int barra = int(std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\'))));
    return barra < 0 ? QStringLiteral(".") : caminho.left(barra);
}

QString nomeDe(const QString& caminho)
{
    const int barra = int(std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\'))));
    return caminho.mid(barra + 1);
}

QString separadorDe(const QString& caminho)
{
    return caminho.contains(QLatin1Char('\\')) && !caminho.contains(QLatin1Char('/')) ? QStringLiteral("\\")
                                                                                      : QStringLiteral("/");
}
} // namespace

QString nomeArquivo(const QDateTime& momento, Tipo tipo)
{
    return QStringLiteral("LUMERIO-") + (tipo == Tipo::Automatica ? QStringLiteral("AUTO-") : QString())
           + momento.toString(Formato) + QStringLiteral(".fbk");
}

std::optional<QDateTime> momentoDoNome(const QString& nome)
{
    const QRegularExpressionMatch m = padrao().match(nome);
    if (!m.hasMatch())
        return std::nullopt;
    const QDateTime momento = QDateTime::fromString(m.captured(2), Formato);
    if (!momento.isValid())
        return std::nullopt;
    return momento;
}

bool ehAutomatica(const QString& nome)
{
    const QRegularExpressionMatch m = padrao().match(nome);
    return m.hasMatch() && !m.captured(1).isEmpty() && momentoDoNome(nome).has_value();
}

QString nomeTemporario(const QString& caminhoFinal)
{
    return caminhoFinal + QStringLiteral(".parcial");
}

QString nomeAntesDaRestauracao(const QString& caminhoBanco, const QDateTime& momento)
{
    const QString nome = nomeDe(caminhoBanco);
    const int ponto = int(nome.lastIndexOf(QLatin1Char('.')));
    const QString base = ponto > 0 ? nome.left(ponto) : nome;
    const QString extensao = ponto > 0 ? nome.mid(ponto) : QStringLiteral(".FDB");
    return pastaDe(caminhoBanco) + separadorDe(caminhoBanco) + base + QStringLiteral("-antes-da-restauracao-")
           + momento.toString(Formato) + extensao;
}

QString nomeRestaurando(const QString& caminhoBanco)
{
    return caminhoBanco + QStringLiteral(".restaurando");
}

QString pastaPadrao(const QString& caminhoBanco)
{
    return pastaDe(caminhoBanco) + separadorDe(caminhoBanco) + QStringLiteral("copias");
}

QString tamanhoLegivel(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace NomesCopia
