#pragma once
// What the customer and supplier registries share beyond the registry base:
// their construction from the table's name and their list query for the
// "EXIBIR INATIVOS" box.

#include "registries/TfrmBasico.h"

#include <QString>

class ClientDataSet;
class SqlQuery;

namespace CadastroPessoas {

// "SELECT * FROM <tabela> " with every row, or without the inactive ones
// (INATIVO <> 'T', which also leaves out rows without the flag).
QString consultaLista(const QString& tabela, bool exibirInativos);

// Reopens a list with another query; a search filter in force stays.
void reabrirLista(SqlQuery* consulta, ClientDataSet* lista, const QString& sql);

} // namespace CadastroPessoas

// A person registry on one table: the record read by ID, keys from
// GEN_<tabela>_ID, the list switched by "EXIBIR INATIVOS". Built without
// opening, like a concrete screen's Adiado constructor: the screen deriving
// from it runs inicializar().
class TfrmCadastroPessoas : public TfrmBasico {
    Q_OBJECT
protected:
    // `consultaInicial` lists the rows until the box is first clicked.
    TfrmCadastroPessoas(QWidget* parent, const QString& tabela, const QString& titulo,
                        const QString& consultaInicial, int largura);

    void cbExibirInativoClick() override;

    // A new screen of that kind, shown modally to pick a row (see ExecutarSelecao).
    template <typename Tela>
    static int selecionar()
    {
        Tela frm(nullptr);
        return ExecutarSelecao(frm);
    }

private:
    QString m_tabela;
};
