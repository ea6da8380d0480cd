#pragma once
// A private Firebird server for a test: its own root (configuration,
// security database with a password made up for this run, lock folder)
// and a free port on this machine. It can be stopped and started again
// (a server that goes away in the middle of a piece of work).

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class ServidorDeTeste {
public:
    ServidorDeTeste() = default;
    ~ServidorDeTeste() { desligar(); }
    ServidorDeTeste(const ServidorDeTeste&) = delete;
    ServidorDeTeste& operator=(const ServidorDeTeste&) = delete;

    // Prepares the root and starts the server; false with the reason.
    bool iniciar(QString* erro);
    // Starts it again after desligar() (same root, port and password).
    bool ligar(QString* erro);
    // Stops it at once (SIGKILL), as a machine switched off.
    void desligar();

    int porta() const { return m_porta; }
    QString senha() const { return m_senha; }
    QString pasta() const { return m_raiz.path(); }
    bool aceita() const;

private:
    QProcessEnvironment ambiente() const;
    QTemporaryDir m_raiz;
    QProcess m_servidor;
    int m_porta = 0;
    QString m_senha;
};
