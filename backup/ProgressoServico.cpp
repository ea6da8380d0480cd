#include "backup/ProgressoServico.h"

#include <QLocale>
#include <QRegularExpression>

bool ProgressoServico::ler(const QString& linha)
{
    static const QRegularExpression tabela(QStringLiteral("(?:writing|restoring) table (\\S+)"));
    static const QRegularExpression dados(QStringLiteral("(?:writing|restoring) data for table (\\S+)"));
    static const QRegularExpression registros(QStringLiteral("(\\d+) records (?:written|restored)"));
    if (const auto m = dados.match(linha); m.hasMatch()) {
        if (m_dados)
            ++m_feitas;
        m_dados = true;
        m_atual = m.captured(1);
        m_registros = 0;
        return true;
    }
    if (const auto m = registros.match(linha); m.hasMatch()) {
        m_registros = m.captured(1).toLongLong();
        return true;
    }
    if (!m_dados) {
        if (const auto m = tabela.match(linha); m.hasMatch()) {
            ++m_total;
            return true;
        }
    }
    return false;
}

int ProgressoServico::percentual() const
{
    if (m_total <= 0)
        return 0;
    return qBound(0, m_feitas * 100 / m_total, 99);
}

QString ProgressoServico::texto(bool restaurando) const
{
    if (m_atual.isEmpty())
        return restaurando ? QStringLiteral("Preparando a restauração…") : QStringLiteral("Preparando a cópia…");
    return QStringLiteral("%1 a tabela %2 (%3 de %4): %5 %6")
        .arg(restaurando ? QStringLiteral("Restaurando") : QStringLiteral("Copiando"), m_atual)
        .arg(m_feitas + 1)
        .arg(qMax(m_total, m_feitas + 1))
        .arg(QLocale().toString(m_registros), m_registros == 1 ? QStringLiteral("registro") : QStringLiteral("registros"));
}
