#include "finance/FechamentoCaixaDados.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/SqlQuery.h"
#include "ui/DisplayFormat.h"

namespace FechamentoCaixaDados {

using FechamentoCaixaRegras::Meio;
using FechamentoCaixaRegras::Movimento;

namespace {

// The company's accounts and those without company (entered by hand).
const char* kDaEmpresa = "(C.ID_EMP = :EMP OR C.ID_EMP IS NULL)";

// How long a closing waits for the writes of other workstations to end.
constexpr int kEsperaSegundos = 15;

QVariant opcional(const std::optional<Decimal>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

const char* kCabecalho =
    "SELECT F.ID, F.DATA, F.ID_EMP, F.ID_USUARIO, U.NOME, F.DATA_FECHAMENTO, F.HORA_FECHAMENTO, F.SALDO_INICIAL, "
    "F.OBS, F.REABERTO, F.MOTIVO_REABERTURA, R.NOME, F.DATA_REABERTURA, F.HORA_REABERTURA, F.ALTERADO_DATA, "
    "F.ALTERADO_HORA FROM FECHAMENTO_CAIXA F LEFT JOIN USUARIO U ON U.ID = F.ID_USUARIO "
    "LEFT JOIN USUARIO R ON R.ID = F.ID_USUARIO_REABERTURA ";

QVector<Fechamento> lerFechamentos(FbConnection& c, const QString& onde, const SqlParams& params)
{
    FbTransaction tr(c, FbTransaction::Isolation::ReadOnlySnapshot);
    const ResultSet rs = c.select(QString::fromLatin1(kCabecalho) + onde, params, &tr);
    QVector<Fechamento> out;
    for (const Row& r : rs.rows) {
        Fechamento f;
        f.id = variantToInteger(r[0]);
        f.dia = variantToDate(r[1]);
        f.idEmp = int(variantToInteger(r[2]));
        f.idUsuario = int(variantToInteger(r[3]));
        f.usuario = r[4].toString();
        f.dataFechamento = variantToDate(r[5]);
        f.horaFechamento = r[6].toTime();
        f.saldoInicial = variantToDecimal(r[7]);
        f.obs = r[8].toString();
        f.reaberto = r[9].toString().trimmed() == QLatin1String("T");
        f.motivoReabertura = r[10].toString();
        f.usuarioReabertura = r[11].toString();
        f.dataReabertura = variantToDate(r[12]);
        f.horaReabertura = r[13].toTime();
        f.alteradoData = variantToDate(r[14]);
        f.alteradoHora = r[15].toTime();
        SqlParams p;
        p.set(QStringLiteral("ID"), f.id);
        const ResultSet linhas = c.select(
            QStringLiteral("SELECT TIPO_RECEBIMENTO, RECEBIDO, TROCO, PAGO, ESPERADO, CONTADO FROM FECHAMENTO_CAIXA_MEIO "
                           "WHERE ID_FECHAMENTO = :ID ORDER BY ID"),
            p, &tr);
        for (const Row& l : linhas.rows) {
            Meio m;
            m.tipo = l[0].toString();
            m.recebido = variantToDecimal(l[1]);
            m.troco = variantToDecimal(l[2]);
            m.pago = variantToDecimal(l[3]);
            m.esperado = variantToDecimal(l[4]);
            if (!isNullValue(l[5]))
                m.contado = variantToDecimal(l[5]);
            f.meios.append(m);
        }
        out.append(f);
    }
    tr.commit();
    return out;
}

SqlParams diaEmpresa(const QDate& dia, int idEmp)
{
    SqlParams p;
    p.set(QStringLiteral("DIA"), dia);
    p.set(QStringLiteral("EMP"), idEmp);
    return p;
}

} // namespace

QVector<Movimento> lerMovimentos(FbConnection& c, const QDate& dia, int idEmp, FbTransaction* tr)
{
    // Through the payment-date index; the change is what a receivable paid
    // in cash got beyond its amount due.
    const ResultSet rs = c.select(
        QStringLiteral("SELECT P.TIPO_RECEBIMENTO, C.TIPO, IIF(C.ID_EMP IS NULL, 1, 0), "
                       "SUM(COALESCE(P.VALOR_PAGO, P.VALOR, 0)), "
                       "SUM(CASE WHEN C.TIPO = 'R' AND P.TIPO_RECEBIMENTO = 'DINHEIRO' AND P.VALOR_PAGO > P.VALOR "
                       "THEN P.VALOR_PAGO - P.VALOR ELSE 0 END) "
                       "FROM PARCELA P JOIN CONTA C ON C.ID = P.ID_CONTA "
                       "WHERE P.DATA_PAGTO = :DIA AND P.STATUS = 'PG' AND C.TIPO IN ('R', 'P') AND ")
            + QLatin1String(kDaEmpresa) + QStringLiteral(" GROUP BY 1, 2, 3"),
        diaEmpresa(dia, idEmp), tr);
    QVector<Movimento> out;
    for (const Row& r : rs.rows)
        out.append(Movimento{r[0].toString(), r[1].toString() == QLatin1String("R"), variantToDecimal(r[3]),
                             variantToDecimal(r[4]), variantToInteger(r[2]) == 1});
    return out;
}

Decimal saldoInicial(FbConnection& c, const QDate& dia, int idEmp, FbTransaction* tr)
{
    const ResultSet rs = c.select(
        QStringLiteral("SELECT FIRST 1 M.CONTADO FROM FECHAMENTO_CAIXA F JOIN FECHAMENTO_CAIXA_MEIO M "
                       "ON M.ID_FECHAMENTO = F.ID AND M.TIPO_RECEBIMENTO = 'DINHEIRO' "
                       "WHERE F.ID_EMP = :EMP AND F.DATA_VIGENTE < :DIA ORDER BY F.DATA_VIGENTE DESC"),
        diaEmpresa(dia, idEmp), tr);
    return rs.rows.isEmpty() ? Decimal() : variantToDecimal(rs.rows.first()[0]);
}

bool Figuras::iguais(const Figuras& outras) const
{
    return saldoInicial == outras.saldoInicial && FechamentoCaixaRegras::mesmasFiguras(linhas, outras.linhas);
}

Figuras figuras(FbConnection& c, const QDate& dia, int idEmp, FbTransaction* tr)
{
    Figuras f;
    f.saldoInicial = saldoInicial(c, dia, idEmp, tr);
    f.linhas = FechamentoCaixaRegras::montar(lerMovimentos(c, dia, idEmp, tr), f.saldoInicial);
    return f;
}

FigurasMudaram::FigurasMudaram()
    : std::runtime_error("Os valores do dia mudaram desde que foram mostrados. Confira e feche novamente.")
{
}

std::optional<Fechamento> vigente(FbConnection& c, const QDate& dia, int idEmp)
{
    const QVector<Fechamento> f =
        lerFechamentos(c, QStringLiteral("WHERE F.DATA_VIGENTE = :DIA AND F.ID_EMP = :EMP"), diaEmpresa(dia, idEmp));
    if (f.isEmpty())
        return std::nullopt;
    return f.first();
}

QVector<Fechamento> reabertos(FbConnection& c, const QDate& dia, int idEmp)
{
    return lerFechamentos(c, QStringLiteral("WHERE F.DATA = :DIA AND F.ID_EMP = :EMP AND F.REABERTO = 'T' ORDER BY F.ID"),
                          diaEmpresa(dia, idEmp));
}

qint64 gravar(FbConnection& c, const Fechamento& f)
{
    // A settlement committed while the user was asked is in the figures read
    // here; one still being written is waited for; one coming later waits
    // until this closing is stored and then marks it changed (the trigger).
    FbTransaction tr(c, {QStringLiteral("PARCELA"), QStringLiteral("CONTA")}, kEsperaSegundos);
    if (!figuras(c, f.dia, f.idEmp, &tr).iguais(Figuras{f.saldoInicial, f.meios}))
        throw FigurasMudaram();
    const qint64 id = variantToInteger(
        c.select(QStringLiteral("SELECT GEN_ID(GEN_FECHAMENTO_CAIXA_ID, 1) FROM RDB$DATABASE"), {}, &tr).rows.first()[0]);
    SqlParams p;
    p.set(QStringLiteral("ID"), id);
    p.set(QStringLiteral("EMP"), f.idEmp);
    p.set(QStringLiteral("DIA"), f.dia);
    p.set(QStringLiteral("USUARIO"), f.idUsuario > 0 ? QVariant(f.idUsuario) : QVariant());
    p.set(QStringLiteral("DATA_FECHAMENTO"), f.dataFechamento);
    p.set(QStringLiteral("HORA_FECHAMENTO"), f.horaFechamento);
    p.set(QStringLiteral("SALDO_INICIAL"), QVariant::fromValue(f.saldoInicial));
    p.set(QStringLiteral("OBS"), f.obs.isEmpty() ? QVariant() : QVariant(f.obs));
    try {
        c.execute(QStringLiteral("INSERT INTO FECHAMENTO_CAIXA (ID, ID_EMP, DATA, DATA_VIGENTE, ID_USUARIO, "
                                 "DATA_FECHAMENTO, HORA_FECHAMENTO, SALDO_INICIAL, OBS, REABERTO) VALUES (:ID, :EMP, "
                                 ":DIA, :DIA, :USUARIO, :DATA_FECHAMENTO, :HORA_FECHAMENTO, :SALDO_INICIAL, :OBS, 'F')"),
                  p, &tr);
    } catch (const DbError& e) {
        // The key is new, so a repeated unique value is the day's closing.
        if (e.message().contains(QLatin1String("UQ_FECHAMENTO_CAIXA_DIA")) || e.message().contains(QLatin1String("valor único")))
            throw DbError(QStringLiteral("O caixa de %1 já foi fechado (por outra estação?). "
                                         "Abra o dia novamente para ver o fechamento.")
                              .arg(shortDateText(f.dia)));
        throw;
    }
    for (const Meio& m : f.meios) {
        SqlParams l;
        l.set(QStringLiteral("FECHAMENTO"), id);
        l.set(QStringLiteral("TIPO"), m.tipo);
        l.set(QStringLiteral("RECEBIDO"), QVariant::fromValue(m.recebido));
        l.set(QStringLiteral("TROCO"), QVariant::fromValue(m.troco));
        l.set(QStringLiteral("PAGO"), QVariant::fromValue(m.pago));
        l.set(QStringLiteral("ESPERADO"), QVariant::fromValue(m.esperado));
        l.set(QStringLiteral("CONTADO"), opcional(m.contado));
        l.set(QStringLiteral("DIFERENCA"), opcional(m.diferenca()));
        c.execute(QStringLiteral("INSERT INTO FECHAMENTO_CAIXA_MEIO (ID, ID_FECHAMENTO, TIPO_RECEBIMENTO, RECEBIDO, "
                                 "TROCO, PAGO, ESPERADO, CONTADO, DIFERENCA) VALUES (GEN_ID(GEN_FECHAMENTO_CAIXA_MEIO_ID, "
                                 "1), :FECHAMENTO, :TIPO, :RECEBIDO, :TROCO, :PAGO, :ESPERADO, :CONTADO, :DIFERENCA)"),
                  l, &tr);
    }
    tr.commit();
    return id;
}

void reabrir(FbConnection& c, qint64 id, const QString& motivo, int idUsuario, const QDate& data, const QTime& hora)
{
    FbTransaction tr(c);
    SqlParams p;
    p.set(QStringLiteral("ID"), id);
    p.set(QStringLiteral("MOTIVO"), motivo);
    p.set(QStringLiteral("USUARIO"), idUsuario > 0 ? QVariant(idUsuario) : QVariant());
    p.set(QStringLiteral("DATA"), data);
    p.set(QStringLiteral("HORA"), hora);
    const qint64 n = c.execute(
        QStringLiteral("UPDATE FECHAMENTO_CAIXA SET DATA_VIGENTE = NULL, REABERTO = 'T', MOTIVO_REABERTURA = :MOTIVO, "
                       "ID_USUARIO_REABERTURA = :USUARIO, DATA_REABERTURA = :DATA, HORA_REABERTURA = :HORA "
                       "WHERE ID = :ID AND DATA_VIGENTE IS NOT NULL"),
        p, &tr);
    if (n != 1)
        throw DbError(QStringLiteral("Este fechamento já foi reaberto (por outra estação?)."));
    tr.commit();
}

bool diaFechado(FbConnection& c, const QDate& dia, const QVariant& idEmp)
{
    SqlParams p;
    p.set(QStringLiteral("DIA"), dia);
    QString sql = QStringLiteral("SELECT 1 FROM FECHAMENTO_CAIXA WHERE DATA_VIGENTE = :DIA");
    if (!isNullValue(idEmp)) {
        sql += QStringLiteral(" AND ID_EMP = :EMP");
        p.set(QStringLiteral("EMP"), idEmp);
    }
    return !c.select(sql, p).rows.isEmpty();
}

QString nomeEmpresa(FbConnection& c, int idEmp)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), idEmp);
    const ResultSet rs = c.select(QStringLiteral("SELECT FANTASIA, RAZAOSOCIAL FROM EMPRESA WHERE ID = :ID"), p);
    if (rs.rows.isEmpty())
        return {};
    QStringList partes;
    for (const QVariant& v : rs.rows.first())
        if (!v.toString().trimmed().isEmpty())
            partes << v.toString().trimmed();
    return partes.join(QStringLiteral(" - "));
}

} // namespace FechamentoCaixaDados
