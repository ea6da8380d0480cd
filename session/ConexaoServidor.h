#pragma once
// A Firebird server as the connection window names it (machine, port, path
// of the database on it, user and password), and the test of it: whether
// the server answers, takes the password and serves a Lumerio database this
// program can use, said in Portuguese. The test never waits more than a
// few seconds for a machine that does not answer, and may run off the GUI
// thread (it touches neither the session nor `dm`).

#include <QDate>
#include <QString>

namespace ConexaoServidor {

struct Dados {
    QString maquina;   // name or address ("localhost", "192.168.0.10", "::1")
    QString porta = QStringLiteral("3050");
    QString caminho;   // the database as the server sees it (a path or an alias)
    QString usuario = QStringLiteral("SYSDBA");
    QString senha;

    // "maquina/porta:caminho", the form Config.ini keeps.
    QString endereco() const;
    enum class Campo { Maquina, Porta, Caminho, Usuario, Senha };
    // The first field that can't be right, in Portuguese (and which, in
    // `campo`); empty when all can.
    QString problema(Campo* campo = nullptr) const;
    // Reads the fields back from a connection string of a server (the
    // password is not part of it).
    static Dados de(const QString& endereco, const QString& usuario);
};

enum class Situacao {
    Pronto,           // a Lumerio database of this structure
    EstruturaAntiga,  // usable: the next start brings it up to date
    EstruturaNova,    // made by a newer Lumerio: refused
    NaoExiste,        // no database at that path
    OutroAplicativo,  // a database, but not Lumerio's
    SenhaRecusada,
    Inalcancavel,     // the machine or the port does not answer
    Falhou,           // anything else (the engine's reason in the text)
};

struct Resultado {
    Situacao situacao = Situacao::Falhou;
    QString mensagem;
    QDate estrutura;  // the database's structure date, when it has one
    bool usavel() const { return situacao == Situacao::Pronto || situacao == Situacao::EstruturaAntiga; }
};

// Seconds given to a machine to answer before it is taken as unreachable.
constexpr int EsperaSegundos = 4;
// Seconds given to a machine that took the connection to answer as a
// Firebird server.
constexpr int EsperaRespostaSegundos = 5;

Resultado testar(const Dados& dados);

// Whether the machine answers on the port (within EsperaSegundos).
bool responde(const QString& maquina, const QString& porta);

} // namespace ConexaoServidor
