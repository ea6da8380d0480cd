#pragma once
// Writing an import: every good row in one transaction (all or nothing),
// with new IDs reserved in one block from the registry's generator, the
// import recorded with that block so it can be undone; and the undoing of
// the last import, which keeps the rows already used elsewhere.

#include "import/AnaliseImportacao.h"

#include <QDateTime>

#include <optional>

class FbConnection;

namespace Importacao {

// What to do with the rows already registered.
enum class Duplicados { Pular, PreencherVazios };

struct ResultadoGravacao {
    int inseridos = 0;
    int atualizados = 0;
    int idImportacao = 0; // 0 when nothing new was written
};

// Writes the preview's rows "Novo" (and, with PreencherVazios, fills the
// empty fields of the rows "Já cadastrado"). `aoAvancar(feitos, total)` is
// told along the way; `cancelado` is asked now and then and throws
// LeituraCancelada: nothing is written then. Another workstation that
// registered one of the new rows meanwhile makes the whole import refused
// (DbError), as does any failing row.
ResultadoGravacao gravar(const Previa& previa, Duplicados duplicados, FbConnection& conexao, const QString& arquivo,
                         int idUsuario, const std::function<void(int, int)>& aoAvancar = {},
                         const std::function<bool()>& cancelado = {});

struct Importacao {
    int id = 0;
    QString arquivo;
    QDateTime data;
    int novos = 0;
};
// The last import into the registry that can still be undone.
std::optional<Importacao> ultimaImportacao(Cadastro c, FbConnection& conexao);

struct ResultadoDesfazer {
    bool havia = false;
    int removidos = 0;
    QStringList mantidos; // "ANA (código 12): tem pedido"
};
// Deletes the rows the last import created that no order, booking or
// account uses, in one transaction; says which stayed and why.
ResultadoDesfazer desfazerUltima(Cadastro c, FbConnection& conexao);

// The registry's columns an import writes, in order.
QStringList colunasGravadas(Cadastro c);

} // namespace Importacao
