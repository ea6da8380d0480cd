#pragma once
// The preview grid of an import: the row of the file, its verdict and the
// values as they will be stored, read on demand from the preview; rows with
// an error in red, rows already registered in grey.

#include "import/AnaliseImportacao.h"

#include <QAbstractTableModel>

class ModeloPreviaImportacao : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloPreviaImportacao(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void mostrar(const Importacao::Previa& previa, const Importacao::TabelaLida& tabela, const QStringList& mapa);
    void limpar();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Importacao::Previa m_previa;
    QStringList m_campos;  // fields shown, in the order of the file's columns
    QStringList m_titulos;
};
