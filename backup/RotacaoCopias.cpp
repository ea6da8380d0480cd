#include "backup/RotacaoCopias.h"

#include "backup/NomesCopia.h"
#include "backup/SomaVerificacao.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace RotacaoCopias {

namespace {
int indiceMes(const QDate& d)
{
    return d.year() * 12 + d.month() - 1;
}

QVector<Copia> automaticasDa(const QString& pasta)
{
    QVector<Copia> copias;
    const QStringList nomes = QDir(pasta).entryList({QStringLiteral("LUMERIO-AUTO-*.fbk")}, QDir::Files);
    for (const QString& nome : nomes)
        if (NomesCopia::ehAutomatica(nome))
            copias.append({nome, *NomesCopia::momentoDoNome(nome)});
    return copias;
}
} // namespace

QStringList aApagar(const QVector<Copia>& automaticas, const QDate& hoje)
{
    QVector<Copia> ordenadas = automaticas;
    std::sort(ordenadas.begin(), ordenadas.end(), [](const Copia& a, const Copia& b) {
        return a.momento != b.momento ? a.momento > b.momento : a.nome > b.nome;
    });
    QSet<QString> manter;
    QSet<QDate> dias;
    QSet<int> meses;
    for (const Copia& c : ordenadas) {
        const QDate dia = c.momento.date();
        if (!dias.contains(dia) && dias.size() < DiasGuardados) {
            dias.insert(dia);
            manter.insert(c.nome);
        }
        const int mes = indiceMes(dia);
        if (!meses.contains(mes) && indiceMes(hoje) - mes < MesesGuardados) {
            meses.insert(mes);
            manter.insert(c.nome);
        }
    }
    QStringList apagar;
    for (const Copia& c : ordenadas)
        if (!manter.contains(c.nome))
            apagar << c.nome;
    return apagar;
}

QStringList aplicar(const QString& pasta, const QDate& hoje)
{
    QDir dir(pasta);
    QStringList apagadas;
    for (const QString& nome : aApagar(automaticasDa(pasta), hoje))
        if (QDir(pasta).remove(nome)) {
            apagadas << nome;
            dir.remove(SomaVerificacao::arquivoDaSoma(nome));
        }
    // A checksum whose automatic copy is gone (removed by hand, or the
    // program stopped between the two names) belongs to nothing.
    const QStringList somas = dir.entryList({QStringLiteral("LUMERIO-AUTO-*.fbk.sha256")}, QDir::Files);
    for (const QString& soma : somas) {
        const QString copia = soma.chopped(7);
        if (NomesCopia::ehAutomatica(copia) && !dir.exists(copia) && !dir.exists(NomesCopia::nomeTemporario(copia)))
            dir.remove(soma);
    }
    return apagadas;
}

bool copiaAutomaticaVencida(const QString& pasta, const QDateTime& agora)
{
    QDateTime ultima;
    for (const Copia& c : automaticasDa(pasta))
        if (!ultima.isValid() || c.momento > ultima)
            ultima = c.momento;
    return !ultima.isValid() || ultima.date() < agora.date();
}

} // namespace RotacaoCopias
