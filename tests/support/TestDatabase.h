#pragma once
// Test fixtures: a database file per test, copied from one of two templates
// built once per run, and a data module connected to it. The upgraded
// template is what every start but the first finds: a new database whose
// structure the data module has already brought up to date, so a test does
// not pay the first start's dozens of reconnects. Tests of that first start
// ask for the fresh one.

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class Tdm;
class FbConnection;

// Pins the locale the tests read and write dates and money in.
void pinTestLocale();

enum class Template { Fresh, Upgraded };

// Builds the upgraded template at `target`: a session starts on a copy of the
// fresh template, at its default clock. False when the copy can't be written.
bool buildUpgradedTemplate(const QString& target);

class TestDatabase {
public:
    explicit TestDatabase(Template from = Template::Upgraded);
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    // Writes Config.ini in the folder, naming this database.
    void writeConfig() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// A data module on a fresh database, started as the application starts it
// (structure upgrade included), with the clock pinned.
class TestSession {
public:
    explicit TestSession(const QDateTime& now = defaultNow(), Template from = Template::Upgraded);
    ~TestSession();
    static QDateTime defaultNow() { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); }

    Tdm& dm() { return *m_dm; }
    FbConnection& connection();
    TestDatabase& database() { return m_db; }
    // Runs a statement directly (fixtures).
    void exec(const QString& sql);
    // Signs in as a user with a company, as the login would leave the session.
    void signIn(int userId = 1, int companyId = 0);
    // Registers a company and returns its ID.
    int addCompany(const QString& fantasia = QStringLiteral("SALAO BELEZA"));

private:
    TestDatabase m_db;
    std::unique_ptr<Tdm> m_dm;
};

// The sales screens' customers: 1 ANA CABELOS (phone 11 99876-5432) and
// 2 BRUNO BARBEARIA, both active.
void addSalonCustomers(TestSession& session);

// A booking of the agenda, as the screen would have written it (user 1);
// `serie` and `pedido` 0 leave ID_SERIE and ID_PEDIDO empty.
struct Agendamento {
    int id;
    int cliente;
    QDate dia;
    int idHora;
    QString hora;
    int serie = 0;
    int pedido = 0;
};
void addAppointment(TestSession& session, int empresa, const Agendamento& a);

// Value of a single-value query (fixtures and checks).
QVariant scalar(FbConnection& connection, const QString& sql);

// A value as plain text to compare: a decimal in the engine's literal form
// ("1234.50"), a null as `null`, anything else as Qt writes it.
QString plainText(const QVariant& value, const QString& null = {});
