#include "registries/ModeloPreviaImportacao.h"

#include "data/Decimal.h"

#include <QBrush>
#include <QColor>

using namespace Importacao;

void ModeloPreviaImportacao::mostrar(const Previa& previa, const TabelaLida&, const QStringList& mapa)
{
    beginResetModel();
    m_previa = previa;
    m_campos.clear();
    m_titulos.clear();
    for (const QString& campo : mapa) {
        if (campo.isEmpty() || m_campos.contains(campo))
            continue;
        m_campos << campo;
        const CampoDestino* d = campoPeloNome(previa.cadastro, campo);
        m_titulos << (d ? d->titulo : campo);
        if (campo == QLatin1String("TELEFONE") && !mapa.contains(QStringLiteral("DDD"))) {
            m_campos.insert(m_campos.size() - 1, QStringLiteral("DDD"));
            m_titulos.insert(m_titulos.size() - 1, QStringLiteral("DDD"));
        }
    }
    endResetModel();
}

void ModeloPreviaImportacao::limpar()
{
    beginResetModel();
    m_previa = {};
    m_campos.clear();
    m_titulos.clear();
    endResetModel();
}

int ModeloPreviaImportacao::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_previa.linhas.size());
}

int ModeloPreviaImportacao::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2 + int(m_campos.size());
}

QVariant ModeloPreviaImportacao::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_previa.linhas.size())
        return {};
    const LinhaAnalisada& l = m_previa.linhas[index.row()];
    if (role == Qt::ForegroundRole) {
        if (l.veredito == Veredito::ComErro)
            return QBrush(QColor(0xC0, 0x00, 0x00));
        if (l.veredito == Veredito::JaCadastrado)
            return QBrush(QColor(0x60, 0x60, 0x60));
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (index.column() == 0)
        return l.numero;
    if (index.column() == 1)
        return textoDoVeredito(l);
    const QVariant v = l.valores.value(m_campos.value(index.column() - 2));
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().format();
    return v.toString();
}

QVariant ModeloPreviaImportacao::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QStringLiteral("Linha");
    if (section == 1)
        return QStringLiteral("Situação");
    return m_titulos.value(section - 2);
}
