#pragma once
// Moving this workstation's data between its own file (the embedded
// engine) and a Firebird server, both ways, in two steps:
//   transferir (may run off the GUI thread, cancellable): refuses when the
//     target exists or another program/workstation uses the source, copies
//     the data through the engine's services (backup here, restore there)
//     and checks that every table has the same number of rows on both sides;
//   trocar (the GUI thread, no way back): switches Config.ini and, for a
//     move to the server, renames the local file
//     "DADOS-levado-para-servidor-<data-hora>.FDB", untouched.
// A note in Config.ini ("MUDANÇA DE BANCO") lasts from before the first
// write until the end: a program killed at any point leaves it, and the
// next start (retomarInterrompida) finishes a move whose Config.ini already
// names the new database, or else undoes it (the new copy removed) and the
// workstation goes on with its database as it was. Config.ini is rewritten
// whole in one step, and only after the counts matched.

#include "backup/FbServico.h"
#include "session/AppConfig.h"
#include "session/ConexaoServidor.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>

class FbConnection;

class MudancaBanco {
public:
    enum class Sentido { ParaServidor, ParaEsteComputador };
    // Progress of the work: what is being done and how far (0..100, or -1
    // when not known).
    using Progresso = std::function<void(const QString& etapa, int percentual)>;

    // `sessao`: the session's connection (open on the current database), or
    // nullptr when there is none.
    MudancaBanco(const AppConfig& config, FbConnection* sessao);
    ~MudancaBanco();
    MudancaBanco(const MudancaBanco&) = delete;
    MudancaBanco& operator=(const MudancaBanco&) = delete;

    // Local file → server: `servidor` names the new database.
    void transferirParaServidor(const ConexaoServidor::Dados& servidor, const Progresso& progresso = {},
                                const std::atomic_bool* cancelar = nullptr);
    // Server → this computer's file (the default path beside Config.ini).
    void transferirParaEsteComputador(const Progresso& progresso = {}, const std::atomic_bool* cancelar = nullptr);
    // Switches. Gives the text to tell (where the data is, what was kept).
    QString trocar(const QDateTime& agora);

    // Where the data would go on a move back to this computer.
    static QString bancoLocalPadrao(const AppConfig& config);
    // The name the local file gets once its data are on the server.
    static QString nomeLevado(const QString& banco, const QDateTime& agora);

    // Finishes or undoes a move a killed program left; gives what to tell
    // (empty when there was nothing). Runs at start, before connecting.
    static QString retomarInterrompida(const AppConfig& config);

    // Runs after each step that leaves something on disk ("restaurado",
    // "configurado", "renomeado"): tests stop the program there.
    void setDepoisDaEtapa(std::function<void(const QString&)> f) { m_depoisDaEtapa = std::move(f); }

private:
    void verificarOutros(const QString& banco, const QString& usuario, const QString& senha);
    void desfazer() noexcept;
    void etapa(const QString& nome);

    const AppConfig m_config;
    FbConnection* m_sessao;
    Sentido m_sentido = Sentido::ParaServidor;
    QString m_origem;
    QString m_destino;
    QString m_copia;       // the backup file on its way
    QString m_novoLocal;   // the restored file before it takes its name
    ConexaoServidor::Dados m_servidor;
    bool m_transferido = false;
    bool m_criouDestino = false;
    std::function<void(const QString&)> m_depoisDaEtapa;
};
