#include "tests/support/TestDatabase.h"

#include "session/AppExit.h"
#include "session/AppConfig.h"
#include "session/IniFile.h"
#include "session/Tdm.h"
#include "data/Clock.h"
#include "data/DbError.h"
#include "data/Decimal.h"
#include "db/DatabaseScripts.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

void pinTestLocale()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

static QString freshTemplatePath()
{
    const QString built = QStringLiteral(LUMERIO_TEMPLATE_DB);
    if (QFileInfo::exists(built))
        return built;
    // Run outside ctest: build a template of our own once.
    static QTemporaryDir own;
    const QString path = own.filePath(QStringLiteral("template.fdb"));
    if (!QFileInfo::exists(path))
        DatabaseScripts::createDatabase(path);
    return path;
}

static QString upgradedTemplatePath()
{
    const QString built = QStringLiteral(LUMERIO_UPGRADED_TEMPLATE_DB);
    if (QFileInfo::exists(built))
        return built;
    static QTemporaryDir own;
    const QString path = own.filePath(QStringLiteral("template-upgraded.fdb"));
    if (!QFileInfo::exists(path) && !buildUpgradedTemplate(path))
        qFatal("could not build the upgraded template database");
    return path;
}

bool buildUpgradedTemplate(const QString& target)
{
    // Under a temporary name first: a half-copied template is never found.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    QFile::remove(target);
    {
        // A session starts as every test does (it ends the program when the
        // data module does not start); the copy is taken once it is detached.
        TestSession session(TestSession::defaultNow(), Template::Fresh);
        session.dm().Conexao->close();
        if (!QFile::copy(session.database().path(), partial))
            return false;
    }
    return QFile::rename(partial, target);
}

TestDatabase::TestDatabase(Template from)
{
    pinTestLocale();
    m_path = m_dir.filePath(QStringLiteral("DADOS.FDB"));
    if (!QFile::copy(from == Template::Fresh ? freshTemplatePath() : upgradedTemplatePath(), m_path))
        qFatal("could not copy the template database");
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

void TestDatabase::writeConfig() const
{
    IniFile::write(AppConfig(folder()).path(), AppConfig::Section, AppConfig::DatabaseKey, m_path);
}

TestSession::TestSession(const QDateTime& now, Template from)
    : m_db(from)
{
    AppExit::reset();
    Clock::setFixed(now);
    m_db.writeConfig();
    m_dm = std::make_unique<Tdm>(m_db.folder());
    ::dm = m_dm.get();
    if (!m_dm->DataModuleCreate())
        qFatal("the data module did not start on a fresh database");
}

TestSession::~TestSession()
{
    m_dm.reset();
    ::dm = nullptr;
    Clock::release();
    AppExit::reset();
}

FbConnection& TestSession::connection()
{
    return *m_dm->Conexao;
}

void TestSession::exec(const QString& sql)
{
    m_dm->Conexao->executeDirect(sql);
}

void TestSession::signIn(int userId, int companyId)
{
    m_dm->ID_Usuario_Logado = userId;
    m_dm->ID_empresa_Logada = companyId;
}

int TestSession::addCompany(const QString& fantasia)
{
    const int id = m_dm->GerarNovoID(QStringLiteral("GEN_EMPRESA_ID"));
    SqlParams p;
    p.set(QStringLiteral("ID"), id);
    p.set(QStringLiteral("F"), fantasia);
    m_dm->Conexao->execute(QStringLiteral("INSERT INTO EMPRESA (ID, FANTASIA, RAZAOSOCIAL, TIPO) VALUES (:ID, :F, :F, 'PJ')"), p);
    m_dm->cdsEmpresa->refresh();
    return id;
}

void addSalonCustomers(TestSession& session)
{
    session.exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, INATIVO, DDD, TELEFONE) "
                                "VALUES (1, 'ANA CABELOS', 'ANA MARIA DA SILVA', 'F', '11', '99876-5432')"));
    session.exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, INATIVO) "
                                "VALUES (2, 'BRUNO BARBEARIA', 'BRUNO SOUZA ME', 'F')"));
}

void addAppointment(TestSession& session, int empresa, const Agendamento& a)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), a.id);
    p.set(QStringLiteral("CLIENTE"), a.cliente);
    p.set(QStringLiteral("EMP"), empresa);
    p.set(QStringLiteral("DATA"), a.dia);
    p.set(QStringLiteral("HORA"), QTime::fromString(a.hora, QStringLiteral("HH:mm")));
    p.set(QStringLiteral("ID_HORA"), a.idHora);
    p.set(QStringLiteral("SERIE"), a.serie ? QVariant(a.serie) : QVariant());
    p.set(QStringLiteral("PEDIDO"), a.pedido ? QVariant(a.pedido) : QVariant());
    session.connection().execute(QStringLiteral("INSERT INTO AGENDA (ID, ID_CLIENTE, ID_EMP, DATA, HORA, ID_HORA, "
                                                "ID_USUARIO, ID_SERIE, ID_PEDIDO) VALUES (:ID, :CLIENTE, :EMP, :DATA, "
                                                ":HORA, :ID_HORA, 1, :SERIE, :PEDIDO)"),
                                 p);
}

QString plainText(const QVariant& value, const QString& null)
{
    if (isNullValue(value))
        return null;
    if (value.typeId() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().toPlainString();
    return value.toString();
}

QVariant scalar(FbConnection& connection, const QString& sql)
{
    const ResultSet rs = connection.select(sql);
    if (rs.rows.isEmpty() || rs.columns.isEmpty())
        return {};
    return rs.rows.first().first();
}
