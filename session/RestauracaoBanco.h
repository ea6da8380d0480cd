#pragma once
// Restoring a backup over the session's database, in two steps:
//   preparar: restores the file into a new database beside the current one,
//     checks that it is Lumerio's, not of a newer structure, opens, and takes
//     the structure upgrade; reads what it holds for the confirmation;
//   concluir: refuses while another workstation uses the database (asked
//     again at the point of no return), keeps the current database aside
//     ("DADOS-antes-da-restauracao-<data>.FDB"), puts the new one in its
//     place and reopens the connection.
// Any failure leaves the current database as it was, the session's
// connection open on it, and says why (DbError). A copy whose checksum does
// not match is refused as damaged before the engine reads it.
// What preparar made and concluir didn't use is removed on destruction.

#include "backup/FbServico.h"
#include "backup/ResumoBanco.h"

#include <QDateTime>
#include <QString>

class AppConfig;
class FbConnection;

class RestauracaoBanco {
public:
    // `conexao`: the session's open connection to the current database, or
    // nullptr when there is none (the command-line tool, a lost database).
    RestauracaoBanco(const AppConfig& config, FbConnection* conexao);
    ~RestauracaoBanco();
    RestauracaoBanco(const RestauracaoBanco&) = delete;
    RestauracaoBanco& operator=(const RestauracaoBanco&) = delete;

    // When the backup was made: from its name, or else from the file's date.
    static QDateTime dataDaCopia(const QString& arquivo);

    // Both halves of the first step, one after the other.
    ResumoBanco preparar(const QString& arquivo, const FbServico::Linha& linha = {},
                         const std::atomic_bool* cancelar = nullptr);
    // The engine's part (restore and reading), which may run off the GUI
    // thread: it touches neither the session's connection nor `dm`.
    ResumoBanco restaurarNovo(const QString& arquivo, const FbServico::Linha& linha = {},
                              const std::atomic_bool* cancelar = nullptr);
    // The checks against the current database and the structure upgrade,
    // on the thread that owns the session.
    void verificarNovo(const ResumoBanco& resumo);
    // Gives where the previous database was kept (empty when there was none).
    QString concluir(const QDateTime& agora, const FbServico::Linha& linha = {});

    // "Os dados atuais serão substituídos pelos da cópia de 13/12/2026 18:30. Deseja continuar?"
    static QString textoConfirmacao(const QDateTime& dataCopia);
    // The summary in plain words for the dialog and the tool.
    static QString textoResumo(const ResumoBanco& resumo);
    // What the person should know about the copy read (a copy without a
    // checksum); empty when nothing.
    QString aviso() const { return m_aviso; }

    // A restore over a server's database that a killed program left
    // unfinished: puts the database kept before it back. Gives what to tell
    // (empty when there was nothing to finish). Runs at start.
    static QString retomarInterrompida(const AppConfig& config);

private:
    void removerNovo();
    // Other attachments to the current database (0 when it doesn't open).
    qint64 outrasEstacoes();
    void verificarOutrasEstacoes();
    // After a failed restore over a server's database: -1 when the database
    // no longer opens whole, else how many others are attached to it.
    qint64 bancoIntactoComOutras();
    void reabrirSessao(bool reabrir) noexcept;
    void atualizarEstrutura();
    QString concluirLocal(const QDateTime& agora);
    QString concluirNoServidor(const QDateTime& agora, const FbServico::Linha& linha);

    const AppConfig& m_config;
    FbConnection* m_conexao;
    QString m_banco;
    QString m_novo;
    QString m_arquivo;
    QString m_aviso;
    bool m_preparado = false;
    bool m_local = true;
    bool m_isolada = false;  // the copy has no checksum: read in another process
};
