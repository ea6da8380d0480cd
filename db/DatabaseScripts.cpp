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
