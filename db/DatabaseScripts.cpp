#include "db/DatabaseScripts.h"

#include "data/DbError.h"
#include "data/FbConnection.h"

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
        {CashTotalObject::Trigger, QStringLiteral("CONTA_CAIXA_TOTAL"), script("procedures/caixa_total_conta.sql")},
        {CashTotalObject::Trigger, QStringLiteral("CONTA_CAIXA_TOTAL_EXCLUSAO"),
         script("procedures/caixa_total_conta_exclusao.sql")},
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
