/*
 * Writes a checked preview into the registry and undoes the last such write. gravar sorts the
 * preview's rows into new ones and, with PreencherVazios, already registered ones. Then, in one
 * FbTransaction, it checks again for rows taken meanwhile, inserts the new rows under a reserved
 * block of IDs, fills the empty fields of the others and records the block in IMPORTACAO.
 * desfazerUltima reads that record back and deletes the rows of the block that none of the
 * conditions of usos finds in use.
 */
#include "import/GravacaoImportacao.h"

#include "data/DbError.h"
#include "data/FbConnection.h"

#include <QFileInfo>

#include <map>

namespace Importacao {

namespace {

QString mensagemConcorrencia(int n)
{
    return QStringLiteral("Outra estação cadastrou %1 dos registros novos enquanto a prévia estava aberta. Nada foi "
                          "importado; confira a prévia de novo.")
        .arg(numeroLegivel(n));
}

// Columns whose emptiness decides a fill, and the ones filled with them.
struct Preenchimento {
    QString chave;
    QStringList colunas;
};

// DDD gets no fill of its own because it goes with TELEFONE, and CNPJ carries TIPO: each pair is
// written together or not at all, decided by whether TELEFONE or CNPJ is empty in the registry.
QVector<Preenchimento> preenchimentos(Cadastro c)
{
    QVector<Preenchimento> r;
    for (const CampoDestino& d : camposDoCadastro(c)) {
        if (d.nome == QLatin1String("DDD"))
            continue;
        if (d.nome == QLatin1String("TELEFONE"))
            r.append({d.nome, {QStringLiteral("DDD"), QStringLiteral("TELEFONE")}});
        else if (d.nome == QLatin1String("CNPJ"))
            r.append({d.nome, {QStringLiteral("CNPJ"), QStringLiteral("TIPO")}});
        else
            r.append({d.nome, {d.nome}});
    }
    return r;
}

// Numeric columns count as empty only when NULL; the others also when blank after TRIM.
bool ehNumero(const QString& coluna)
{
    return coluna == QLatin1String("VALORUNIT") || coluna == QLatin1String("CUSTO");
}

} // namespace

// ID must come first: gravar sets it from the reserved block and fills columns 1 onward from the
// row's values. Products add LUCRO, the others TIPO, and INATIVO always ends the list.
QStringList colunasGravadas(Cadastro c)
{
    QStringList r{QStringLiteral("ID")};
    for (const CampoDestino& d : camposDoCadastro(c))
        r << d.nome;
    if (c == Cadastro::Produtos)
        r << QStringLiteral("LUCRO");
    else
        r << QStringLiteral("TIPO");
    r << QStringLiteral("INATIVO");
    return r;
}

ResultadoGravacao gravar(const Previa& previa, Duplicados duplicados, FbConnection& conexao, const QString& arquivo,
                         int idUsuario, const std::function<void(int, int)>& aoAvancar,
                         const std::function<bool()>& cancelado)
{
    const Cadastro c = previa.cadastro;
    const QString tabela = tabelaDoCadastro(c);
    QVector<const LinhaAnalisada*> novos;
    QVector<const LinhaAnalisada*> repetidos;
    // Rows with any other verdict are left out, and JaCadastrado rows count only when filling;
    // progress runs from 1 to total over the inserts, then the fills.
    for (const LinhaAnalisada& l : previa.linhas) {
        if (l.veredito == Veredito::Novo)
            novos.append(&l);
        else if (l.veredito == Veredito::JaCadastrado && duplicados == Duplicados::PreencherVazios)
            repetidos.append(&l);
    }
    ResultadoGravacao resultado;
    const int total = int(novos.size() + repetidos.size());
    // With nothing to write, no transaction opens and idImportacao stays 0.
    if (total == 0)
        return resultado;

    FbTransaction tr(conexao);
    // Another workstation may have registered the same people since the
    // preview was read: checked again inside the writing transaction.
    const Existentes agora = lerExistentes(c, conexao, &tr);
    // Counts new rows now found in the registry: a product by EAN, anyone else by document or by
    // phone built as 55 + DDD + number without hyphens, e.g. DDD 11 and 9876-5432 give
    // 551198765432.
    int tomados = 0;
    for (const LinhaAnalisada* l : std::as_const(novos)) {
        if (c == Cadastro::Produtos) {
            tomados += agora.codigosDeBarras.contains(l->valores.value(QStringLiteral("EAN")).toString()) ? 1 : 0;
        } else {
            const QString doc = l->valores.value(QStringLiteral("CNPJ")).toString();
            const QString tel = l->valores.value(QStringLiteral("TELEFONE")).toString();
            QString n;
            if (!tel.isEmpty())
                n = QStringLiteral("55") + l->valores.value(QStringLiteral("DDD")).toString()
                    + QString(tel).remove(QLatin1Char('-'));
            tomados += ((!doc.isEmpty() && agora.documentos.contains(doc)) || (!n.isEmpty() && agora.telefones.contains(n)))
                           ? 1
                           : 0;
        }
    }
    // One such row refuses the whole import before anything is written.
    if (tomados > 0)
        throw DbError(mensagemConcorrencia(tomados));

    int feitos = 0;
    // Counts a row and reports it; cancellation is asked only every 128 rows (feitos 128, 256, …)
    // and on the last, and throwing it leaves the transaction uncommitted.
    auto avancar = [&] {
        ++feitos;
        if ((feitos & 127) == 0 || feitos == total) {
            if (cancelado && cancelado())
                throw LeituraCancelada();
        }
        if (aoAvancar)
            aoAvancar(feitos, total);
    };

    qint64 primeiro = 0;
    if (!novos.isEmpty()) {
        // One block of keys for the whole import.
        const ResultSet r = conexao.select(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                                               .arg(geradorDoCadastro(c))
                                               .arg(novos.size()),
                                           {}, &tr);
        // GEN_ID advances the generator by the number of new rows and returns the new value, the
        // block's last key: 3 rows with the generator at 100 return 103, so primeiro is 101 and
        // the IDs are 101, 102 and 103.
        const qint64 ultimo = r.rows.value(0).value(0).toLongLong();
        primeiro = ultimo - novos.size() + 1;
        const QStringList colunas = colunasGravadas(c);
        QStringList marcadores;
        for (const QString& col : colunas)
            marcadores << QLatin1Char(':') + col;
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(tabela, colunas.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", ")));
        // Prepared once for every row: the engine parses and plans it once.
        FbStatement inserir = conexao.prepare(insert, &tr);
        qint64 id = primeiro;
        for (const LinhaAnalisada* l : std::as_const(novos)) {
            SqlParams p;
            p.set(QStringLiteral("ID"), int(id++));
            // Starts at 1 to skip ID, which the line above sets.
            for (int i = 1; i < colunas.size(); ++i)
                p.set(colunas[i], l->valores.value(colunas[i]));
            inserir.execute(p, &tr);
            avancar();
        }
        resultado.inseridos = int(novos.size());
    }

    const QVector<Preenchimento> campos = preenchimentos(c);
    // Rows with the same fields share one prepared update.
    std::map<QString, FbStatement> atualizacoes;
    for (const LinhaAnalisada* l : std::as_const(repetidos)) {
        QStringList sets;
        SqlParams p;
        // For each fill whose key the row brings, each of its columns gets CASE WHEN key empty
        // THEN new value ELSE current value, so a filled field is never overwritten.
        for (const Preenchimento& f : campos) {
            if (!l->valores.contains(f.chave))
                continue;
            const QString vazio = ehNumero(f.chave) ? QStringLiteral("%1 IS NULL").arg(f.chave)
                                                    : QStringLiteral("(%1 IS NULL OR TRIM(%1) = '')").arg(f.chave);
            for (const QString& col : f.colunas) {
                sets << QStringLiteral("%1 = CASE WHEN %2 THEN :%1 ELSE %1 END").arg(col, vazio);
                p.set(col, l->valores.value(col));
            }
        }
        // A row bringing none of the keys runs no update but still counts toward progress.
        if (!sets.isEmpty()) {
            p.set(QStringLiteral("ID_EXISTENTE"), l->idExistente);
            const QString update =
                QStringLiteral("UPDATE %1 SET %2 WHERE ID = :ID_EXISTENTE").arg(tabela, sets.join(QStringLiteral(", ")));
            // The SQL text is the key: rows bringing the same fields build identical text and
            // share one prepared statement.
            auto preparada = atualizacoes.find(update);
            if (preparada == atualizacoes.end())
                preparada = atualizacoes.emplace(update, conexao.prepare(update, &tr)).first;
            const qint64 n = preparada->second.execute(p, &tr);
            resultado.atualizados += n > 0 ? 1 : 0;
        }
        avancar();
    }

    // Recorded only when rows were inserted, since undoing works on the ID block; a run that only
    // fills leaves no record.
    if (resultado.inseridos > 0) {
        const ResultSet r =
            conexao.select(QStringLiteral("SELECT GEN_ID(GEN_IMPORTACAO_ID, 1) FROM RDB$DATABASE"), {}, &tr);
        resultado.idImportacao = r.rows.value(0).value(0).toInt();
        SqlParams p;
        p.set(QStringLiteral("ID"), resultado.idImportacao);
        p.set(QStringLiteral("TABELA"), tabela);
        p.set(QStringLiteral("DATA"), QDateTime::currentDateTime());
        // Only the file name, cut to 255 characters; a user id of 0 or less is stored as NULL.
        p.set(QStringLiteral("ARQUIVO"), QFileInfo(arquivo).fileName().left(255));
        p.set(QStringLiteral("ID_USUARIO"), idUsuario > 0 ? QVariant(idUsuario) : QVariant());
        p.set(QStringLiteral("ID_INICIAL"), int(primeiro));
        p.set(QStringLiteral("ID_FINAL"), int(primeiro + resultado.inseridos - 1));
        p.set(QStringLiteral("NOVOS"), resultado.inseridos);
        p.set(QStringLiteral("ATUALIZADOS"), resultado.atualizados);
        conexao.execute(QStringLiteral("INSERT INTO IMPORTACAO (ID, TABELA, DATA, ARQUIVO, ID_USUARIO, ID_INICIAL, "
                                       "ID_FINAL, NOVOS, ATUALIZADOS, DESFEITA) VALUES (:ID, :TABELA, :DATA, :ARQUIVO, "
                                       ":ID_USUARIO, :ID_INICIAL, :ID_FINAL, :NOVOS, :ATUALIZADOS, 'F')"),
                        p, &tr);
    }
    // A last check before commit, so cancelling after the final row still writes nothing.
    if (cancelado && cancelado())
        throw LeituraCancelada();
    tr.commit();
    return resultado;
}

namespace {

struct Uso {
    QString descricao; // "pedido"
    QString condicao;  // EXISTS over the row X
};

// Each condition refers to the alias X that both queries of desfazerUltima give the registry
// table; CONTA rows are told apart by ORIGEM 'CLI' or 'FOR' on the same ID_EMPRESA.
QVector<Uso> usos(Cadastro c)
{
    switch (c) {
    case Cadastro::Clientes:
        return {{QStringLiteral("pedido"), QStringLiteral("EXISTS (SELECT 1 FROM PEDIDO P WHERE P.ID_CLIENTE = X.ID)")},
                {QStringLiteral("agendamento"),
                 QStringLiteral("EXISTS (SELECT 1 FROM AGENDA A WHERE A.ID_CLIENTE = X.ID)")},
                {QStringLiteral("conta"),
                 QStringLiteral("EXISTS (SELECT 1 FROM CONTA C WHERE C.ID_EMPRESA = X.ID AND C.ORIGEM = 'CLI')")}};
    case Cadastro::Fornecedores:
        return {{QStringLiteral("conta"),
                 QStringLiteral("EXISTS (SELECT 1 FROM CONTA C WHERE C.ID_EMPRESA = X.ID AND C.ORIGEM = 'FOR')")}};
    case Cadastro::Produtos:
        return {{QStringLiteral("pedido"),
                 QStringLiteral("EXISTS (SELECT 1 FROM ITENS_PEDIDO I WHERE I.ID_PRODUTO = X.ID)")}};
    }
    return {};
}

} // namespace

// The record with the highest ID among this table's imports not undone, the same one
// desfazerUltima acts on.
std::optional<Importacao> ultimaImportacao(Cadastro c, FbConnection& conexao)
{
    SqlParams p;
    p.set(QStringLiteral("TABELA"), tabelaDoCadastro(c));
    const ResultSet r = conexao.select(QStringLiteral("SELECT FIRST 1 ID, ARQUIVO, DATA, NOVOS FROM IMPORTACAO "
                                                      "WHERE TABELA = :TABELA AND DESFEITA = 'F' ORDER BY ID DESC"),
                                       p);
    if (r.rows.isEmpty())
        return std::nullopt;
    const Row& l = r.rows.first();
    return Importacao{l.value(0).toInt(), l.value(1).toString(), l.value(2).toDateTime(), l.value(3).toInt()};
}

ResultadoDesfazer desfazerUltima(Cadastro c, FbConnection& conexao)
{
    ResultadoDesfazer resultado;
    const QString tabela = tabelaDoCadastro(c);
    FbTransaction tr(conexao);
    SqlParams p;
    p.set(QStringLiteral("TABELA"), tabela);
    const ResultSet ultima = conexao.select(QStringLiteral("SELECT FIRST 1 ID, ID_INICIAL, ID_FINAL FROM IMPORTACAO "
                                                           "WHERE TABELA = :TABELA AND DESFEITA = 'F' ORDER BY ID DESC"),
                                            p, &tr);
    if (ultima.rows.isEmpty())
        return resultado;
    resultado.havia = true;
    const int id = ultima.rows[0].value(0).toInt();
    SqlParams faixa;
    faixa.set(QStringLiteral("INICIAL"), ultima.rows[0].value(1).toInt());
    faixa.set(QStringLiteral("FINAL"), ultima.rows[0].value(2).toInt());

    // Each use becomes an IIF column flagging it per row, and all of them joined with OR pick the
    // rows having at least one.
    const QVector<Uso> lista = usos(c);
    QStringList colunasUso;
    QStringList algumUso;
    for (const Uso& u : lista) {
        colunasUso << QStringLiteral("IIF(%1, 1, 0)").arg(u.condicao);
        algumUso << u.condicao;
    }
    const QString nome = c == Cadastro::Produtos ? QStringLiteral("DESCRICAO") : QStringLiteral("FANTASIA");
    // Lists the block's rows in use: ID, name, then one 0/1 flag per use, read as columns 2 onward
    // below.
    const ResultSet usados = conexao.select(
        QStringLiteral("SELECT X.ID, X.%1, %2 FROM %3 X WHERE X.ID BETWEEN :INICIAL AND :FINAL AND (%4) ORDER BY X.ID")
            .arg(nome, colunasUso.join(QStringLiteral(", ")), tabela, algumUso.join(QStringLiteral(" OR "))),
        faixa, &tr);
    for (const Row& r : usados.rows) {
        QStringList motivos;
        for (int i = 0; i < lista.size(); ++i)
            if (r.value(2 + i).toInt() == 1)
                motivos << lista[i].descricao;
        resultado.mantidos << QStringLiteral("%1 (código %2): tem %3")
                                  .arg(r.value(1).toString().trimmed(), r.value(0).toString(),
                                       motivos.join(QStringLiteral(", ")));
    }
    // The negated OR deletes exactly the block's rows not listed above; rows deleted earlier no
    // longer match.
    resultado.removidos = int(conexao.execute(
        QStringLiteral("DELETE FROM %1 X WHERE X.ID BETWEEN :INICIAL AND :FINAL AND NOT (%2)")
            .arg(tabela, algumUso.join(QStringLiteral(" OR "))),
        faixa, &tr));
    // Marked undone only when nothing stayed; otherwise it remains the last import, and a later
    // undo tries the kept rows again.
    if (resultado.mantidos.isEmpty()) {
        SqlParams i;
        i.set(QStringLiteral("ID"), id);
        conexao.execute(QStringLiteral("UPDATE IMPORTACAO SET DESFEITA = 'T' WHERE ID = :ID"), i, &tr);
    }
    tr.commit();
    return resultado;
}

} // namespace Importacao
