#pragma once
// The record of the imports, so that the last one can be undone: one row
// per import with the range of IDs it took from the registry's generator
// (an import reserves them in one block, so the range holds its rows and
// nothing else). Each object is created only when the database lacks it.

#include <QString>
#include <QVector>

class FbConnection;

namespace EstruturaImportacao {

struct Objeto {
    enum Tipo { Tabela, Gerador } tipo;
    QString nome;
    QString comando;
};

const QVector<Objeto>& objetos();

// Whether the database has the object (system tables, names trimmed).
bool existe(FbConnection& conexao, const Objeto& objeto);

// Creates what is missing, each statement committed on its own; for the
// command-line tool, which runs without the start-up upgrade.
void criarFaltantes(FbConnection& conexao);

} // namespace EstruturaImportacao
