#pragma once
// The preview of an import: each row of the file checked as the registry
// would take it (check digits, a phone that can be Brazilian, a price that
// is a number, texts that fit their columns, a name) and compared with the
// rows already registered, read in one query, not one per row.

#include "import/CamposImportacao.h"
#include "import/TabelaLida.h"

#include <QHash>
#include <QVariant>

#include <functional>

class FbConnection;
class FbTransaction;

namespace Importacao {

enum class Veredito { Novo, JaCadastrado, ComErro };

struct LinhaAnalisada {
    qint64 numero = 0;       // the row in the file
    Veredito veredito = Veredito::Novo;
    QString motivo;          // why: "mesmo CPF/CNPJ", "CPF inválido (dígitos verificadores)"
    int idExistente = 0;     // the registered row it repeats
    QHash<QString, QVariant> valores; // column -> value as it will be stored
};

struct Previa {
    Cadastro cadastro = Cadastro::Clientes;
    QVector<LinhaAnalisada> linhas;
    int novos = 0;
    int jaCadastrados = 0;
    int comErro = 0;
};

// "Novo", "Já cadastrado (mesmo telefone)", "Com erro: ...".
QString textoDoVeredito(const LinhaAnalisada& linha);

// The keys of the rows already registered, by which a row is found again.
struct Existentes {
    QHash<QString, int> documentos; // CPF/CNPJ digits -> ID
    QHash<QString, int> telefones;  // "55" + DDD + number -> ID
    QHash<QString, int> codigosDeBarras;
};
// One read of the registry's keys.
Existentes lerExistentes(Cadastro c, FbConnection& conexao, FbTransaction* transacao = nullptr);

// Checks each row with the columns mapped to fields (`mapa`: one field name
// per column, "" ignores it). Throws LeituraCancelada when asked to stop.
Previa analisar(Cadastro c, const TabelaLida& tabela, const QStringList& mapa, const Existentes& existentes,
                const std::function<bool()>& cancelado = {});

// A row's values from its cells, or the reason it can't be stored.
struct Valores {
    QHash<QString, QVariant> campos;
    QString erro;
};
Valores valoresDaLinha(Cadastro c, const QStringList& celulas, const QStringList& mapa);

// The phone as it is stored: DDD "11" and TELEFONE "99876-5432"; false when
// it can't be a Brazilian number (`ddd` is the DDD column, when there is one).
bool separarTelefone(const QString& ddd, const QString& telefone, QString& dddGravado, QString& telefoneGravado);

} // namespace Importacao
