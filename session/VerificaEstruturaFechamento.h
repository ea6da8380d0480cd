#pragma once
// Structure step of 14.12.2026: the daily cash closing (tables, generators
// and the trigger that marks a closed day changed afterwards) and the PIX
// key and city of the company. Each object is created only when the
// database lacks it, so the step can run at every start.

#include <QString>
#include <QVector>

namespace VerificaEstruturaFechamento {

struct Objeto {
    enum Tipo { Tabela, Gerador, Gatilho, Coluna, Indice } tipo;
    QString tabela; // the table of a column
    QString nome;
    QString comando;
};

// Every object of the step, in the order they are created.
const QVector<Objeto>& objetos();

// Creates what is missing; a failure shows the upgrade's error box and asks
// the application to end, after the rest of the upgrade has run.
void FechamentoCaixa();

} // namespace VerificaEstruturaFechamento
