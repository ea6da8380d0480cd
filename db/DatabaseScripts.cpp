#include "db/DatabaseScripts.h"

#include "data/DbError.h"
#include "data/FbConnection.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

static void initResources()
{
    Q_INIT_RESOURCE(db);
}

namespace DatabaseScripts {

static QString readResource(const QString& name)
{
    initResources();
    QFile f(QStringLiteral(":/db/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Recurso interno ausente: %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

QString schema() { return readResource(QStringLiteral("schema.sql")); }
QString procedureCaixa() { return readResource(QStringLiteral("procedures/caixa.sql")).trimmed(); }
QString procedureCaixaTipoRecebimento()
{
    return readResource(QStringLiteral("procedures/caixa_tipo_recebimento.sql")).trimmed();
}

QString procedureCaixaMarker() { return QStringLiteral("V_SALDO + COALESCE(VALOR, 0)"); }

QVector<CashTotalObject> cashTotalObjects()
{
    auto script = [](const char* file) { return readResource(QLatin1String(file)).trimmed(); };
    return {
        {CashTotalObject::Table, QStringLiteral("CAIXA_TOTAL"), script("procedures/caixa_total.sql")},
        {CashTotalObject::Index, QStringLiteral("IX_CAIXA_TOTAL_TIPO"),
         QStringLiteral("CREATE INDEX IX_CAIXA_TOTAL_TIPO ON CAIXA_TOTAL (TIPO_RECEBIMENTO)")},
        // what falls due on a day, and the accounts of a customer
        {CashTotalObject::Index, QStringLiteral("IX_PARCELA_DATA_VENC"),
         QStringLiteral("CREATE INDEX IX_PARCELA_DATA_VENC ON PARCELA (DATA_VENC)")},
        {CashTotalObject::Index, QStringLiteral("IX_CONTA_ID_EMPRESA"),
         QStringLiteral("CREATE INDEX IX_CONTA_ID_EMPRESA ON CONTA (ID_EMPRESA)")},
        {CashTotalObject::Procedure, QStringLiteral("CAIXA_TOTAL_COMPACTAR"), script("procedures/caixa_total_compactar.sql")},
        // reads the account's kind under a lock (older versions drifted when
        // two workstations changed the installment and the kind at once)
        {CashTotalObject::Trigger, QStringLiteral("PARCELA_CAIXA_TOTAL"), script("procedures/caixa_total_parcela.sql"),
         QStringLiteral("WITH LOCK INTO :TIPO_CONTA")},
        // one row per installment (older versions summed past the column
        // and refused the change of the account)
        {CashTotalObject::Trigger, QStringLiteral("CONTA_CAIXA_TOTAL"), script("procedures/caixa_total_conta.sql"),
         QStringLiteral("CAIXA_TOTAL_SEM_ESTOURO")},
        {CashTotalObject::Trigger, QStringLiteral("CONTA_CAIXA_TOTAL_EXCLUSAO"),
         script("procedures/caixa_total_conta_exclusao.sql"), QStringLiteral("CAIXA_TOTAL_SEM_ESTOURO")},
    };
}

QString cashTotalFill() { return readResource(QStringLiteral("procedures/caixa_total_carga.sql")).trimmed(); }

void installCashTotals(FbConnection& connection)
{
    for (const CashTotalObject& o : cashTotalObjects())
        connection.executeDirect(o.statement);
    fillCashTotals(connection);
}

void fillCashTotals(FbConnection& connection)
{
    FbTransaction snapshot(connection, FbTransaction::Isolation::Snapshot);
    connection.execute(cashTotalFill(), {}, &snapshot);
    snapshot.commit();
}

QString ledgerOrderKey(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("((CASE WHEN %1DATA_PAGTO IS NULL THEN 4000000 ELSE 0 END + "
                          "COALESCE(DATEDIFF(DAY FROM DATE '0001-01-01' TO COALESCE(%1DATA_PAGTO, %1DATA_VENC)) + 1, 0))"
                          " * 4294967296 + (%1ID + 2147483648))")
        .arg(a);
}

qint64 ledgerOrderKeyOfDay(bool open, qint64 julianDay, bool noDate)
{
    static const qint64 firstDay = QDate(1, 1, 1).toJulianDay();
    const qint64 day = noDate ? 0 : julianDay - firstDay + 1;
    return ((open ? 4000000 : 0) + day) * (qint64(1) << 32);
}

QVector<CashTotalObject> cashDayObjects()
{
    auto script = [](const char* file) { return readResource(QLatin1String(file)).trimmed(); };
    const QString semEstouro = QStringLiteral("CAIXA_DIA_SEM_ESTOURO");
    return {
        {CashTotalObject::Table, QStringLiteral("CAIXA_DIA"), script("procedures/caixa_dia.sql")},
        {CashTotalObject::Table, QStringLiteral("CAIXA_DIA_CONTADO"), script("procedures/caixa_dia_contado.sql")},
        {CashTotalObject::Index, QStringLiteral("IX_CAIXA_DIA"),
         QStringLiteral("CREATE INDEX IX_CAIXA_DIA ON CAIXA_DIA (ABERTA, DIA)")},
        {CashTotalObject::Index, QStringLiteral("IX_CAIXA_DIA_NOVO"),
         QStringLiteral("CREATE INDEX IX_CAIXA_DIA_NOVO ON CAIXA_DIA (NOVO)")},
        {CashTotalObject::Index, QStringLiteral("IX_PARCELA_CAIXA_ORDEM"),
         QStringLiteral("CREATE INDEX IX_PARCELA_CAIXA_ORDEM ON PARCELA COMPUTED BY (%1)").arg(ledgerOrderKey({}))},
        // Older versions summed past the column and refused the write.
        {CashTotalObject::Procedure, QStringLiteral("CAIXA_DIA_COMPACTAR"), script("procedures/caixa_dia_compactar.sql"),
         semEstouro},
        {CashTotalObject::Trigger, QStringLiteral("PARCELA_CAIXA_DIA"), script("procedures/caixa_dia_parcela.sql"),
         semEstouro},
        {CashTotalObject::Trigger, QStringLiteral("CONTA_CAIXA_DIA"), script("procedures/caixa_dia_conta.sql"), semEstouro},
        {CashTotalObject::Trigger, QStringLiteral("CONTA_CAIXA_DIA_EXCLUSAO"),
         script("procedures/caixa_dia_conta_exclusao.sql"), semEstouro},
    };
}

void fillCashDays(FbConnection& connection)
{
    FbTransaction snapshot(connection, FbTransaction::Isolation::Snapshot);
    connection.execute(readResource(QStringLiteral("procedures/caixa_dia_carga.sql")).trimmed(), {}, &snapshot);
    snapshot.commit();
}

bool cashDaysCounted(FbConnection& connection)
{
    const ResultSet rs = connection.select(
        QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CAIXA_DIA_CONTADO'"));
    if (rs.rows.isEmpty())
        return false;
    // A change the totals could not hold (ABERTA = -1) asks for a count too.
    return !connection.select(QStringLiteral("SELECT FIRST 1 1 FROM CAIXA_DIA_CONTADO")).rows.isEmpty()
           && connection.select(QStringLiteral("SELECT FIRST 1 1 FROM CAIXA_DIA WHERE ABERTA = -1")).rows.isEmpty();
}

namespace {
// Whether the object exists in its current version.
bool cashDayObjectCurrent(FbConnection& c, const CashTotalObject& o)
{
    QString sql;
    switch (o.kind) {
    case CashTotalObject::Table: sql = QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME"); break;
    case CashTotalObject::Index: sql = QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NOME"); break;
    case CashTotalObject::Trigger:
        sql = QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :NOME "
                             "AND RDB$TRIGGER_SOURCE CONTAINING :MARCA");
        break;
    case CashTotalObject::Procedure:
        sql = QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :NOME "
                             "AND RDB$PROCEDURE_SOURCE CONTAINING :MARCA");
        break;
    }
    SqlParams params;
    params.set(QStringLiteral("NOME"), o.name);
    if (o.kind == CashTotalObject::Trigger || o.kind == CashTotalObject::Procedure)
        params.set(QStringLiteral("MARCA"), o.marker);
    return !c.select(sql, params).rows.isEmpty();
}
} // namespace

bool upgradeCashDays(FbConnection& connection, const std::function<void()>& beforeFirstChange)
{
    bool changed = false;
    auto firstChange = [&] {
        if (changed)
            return;
        changed = true;
        if (beforeFirstChange)
            beforeFirstChange();
        // Whatever is created or replaced, the totals are counted again
        // afterwards: the mark goes first, so a start cut short after this
        // point still counts.
        if (!connection.select(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CAIXA_DIA_CONTADO'"))
                 .rows.isEmpty())
            connection.executeDirect(QStringLiteral("DELETE FROM CAIXA_DIA_CONTADO"));
    };
    for (const CashTotalObject& o : cashDayObjects()) {
        if (cashDayObjectCurrent(connection, o))
            continue;
        firstChange();
        connection.executeDirect(o.statement);
    }
    if (changed || !cashDaysCounted(connection)) {
        firstChange();
        fillCashDays(connection);
    }
    return changed;
}

void installCashDays(FbConnection& connection)
{
    for (const CashTotalObject& o : cashDayObjects())
        connection.executeDirect(o.statement);
    fillCashDays(connection);
}

QStringList splitStatements(const QString& script)
{
    QStringList out;
    QString current;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("--")) || (t.isEmpty() && current.trimmed().isEmpty()))
            continue;
        current += line + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

void createDatabase(const QString& path)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("Já existe um arquivo em %1; ele não será sobrescrito.").arg(path));
    FbConnection connection;
    connection.createDatabase(path);
    for (const QString& statement : splitStatements(schema()))
        connection.executeDirect(statement);
    connection.close();
}

} // namespace DatabaseScripts
