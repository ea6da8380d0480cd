#include "backup/FbServico.h"

#include "data/DatabaseAddress.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/MotorEmbarcado.h"

#include <QFile>
#include <QStringList>
#include <firebird/Interface.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <thread>

using namespace Firebird;

namespace FbServico {

namespace {

enum class Acao { Copia, Restauracao };

// The engine is shut down at the end of the application (MotorEmbarcado),
// so a service still closing its files is waited for in order.
IMaster* master()
{
    return MotorEmbarcado::master();
}

// The embedded engine's restore asks for "the next volume" of a cut file on
// this process's standard input, and would wait there for a person at a
// terminal. Nothing in Lumerio reads it: it is pointed at /dev/null once.
void semEntradaPadrao()
{
    static const bool feito = [] {
        const int nulo = ::open("/dev/null", O_RDONLY);
        if (nulo >= 0) {
            ::dup2(nulo, STDIN_FILENO);
            ::close(nulo);
        }
        return true;
    }();
    (void)feito;
}

QString textoDoErro(const FbException& e)
{
    char buffer[2048];
    master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, e.getStatus());
    return QString::fromUtf8(buffer).trimmed();
}

// The engine's wording of the failures a user meets, said in Portuguese.
// What goes wrong around the work (disk, rights, server, another program)
// reads the same for a copy and a restore; what the engine says while
// reading a backup is about the file itself.
QString mensagemDoMotor(const QString& texto, Acao acao)
{
    struct Caso {
        const char* trecho;
        const char* mensagem;
    };
    static const Caso ambiente[] = {
        {"already opened with engine instance", "o banco de dados está aberto por outro programa (feche o Lumerio e tente de novo)"},
        {"No space left", "não há espaço livre no disco"},
        {"free disk space exhausted", "não há espaço livre no disco"},
        {"Permission denied", "sem permissão para gravar ou ler no local escolhido"},
        {"cannot open backup file", "não foi possível abrir o arquivo da cópia"},
        {"No such file or directory", "o arquivo ou a pasta não existe"},
        {"cannot open", "não foi possível abrir o arquivo"},
        {"already exists", "já existe um arquivo com esse nome"},
        {"Your user name and password are not defined", "usuário ou senha do banco de dados recusados"},
        {"Unable to complete network request", "o servidor do banco de dados não respondeu"},
        {"object in use", "o banco de dados está em uso por outra estação"},
        {"might be in use", "o banco de dados está em uso por outra estação"},
    };
    static const Caso leitura[] = {
        {"expected backup description record", "o arquivo não é uma cópia de segurança do Lumerio"},
        {"expected backup version", "o arquivo não é uma cópia de segurança do Lumerio"},
        {"expected backup start time", "o arquivo não é uma cópia de segurança do Lumerio"},
        {"unsupported on-disk structure", "a cópia de segurança foi feita por uma versão mais nova do banco de dados"},
        {"database format", "a cópia de segurança foi feita por uma versão mais nova do banco de dados"},
        {"unexpected end of file", "a cópia de segurança está incompleta (o arquivo termina antes do fim da cópia)"},
        {"Unexpected I/O error while reading from backup file",
         "a cópia de segurança está incompleta (o arquivo termina antes do fim da cópia)"},
    };
    for (const Caso& c : ambiente)
        if (texto.contains(QLatin1String(c.trecho), Qt::CaseInsensitive))
            return QString::fromUtf8(c.mensagem);
    if (acao == Acao::Restauracao) {
        for (const Caso& c : leitura)
            if (texto.contains(QLatin1String(c.trecho), Qt::CaseInsensitive))
                return QString::fromUtf8(c.mensagem);
        // Anything else the engine stumbles on inside the file ("do not
        // recognize record type", "string truncated", a bad attribute…).
        return textoDanificada();
    }
    return QStringLiteral("o banco de dados recusou a cópia (%1)").arg(texto.simplified());
}

[[noreturn]] void falhar(const FbException& e, Acao acao)
{
    throw DbError(mensagemDoMotor(textoDoErro(e), acao));
}

class Servico {
public:
    Servico(const DatabaseAddress& endereco, const Credenciais& credenciais, Acao acao) : m_acao(acao)
    {
        ThrowStatusWrapper st(master()->getStatus());
        IXpbBuilder* spb = nullptr;
        IProvider* provedor = master()->getDispatcher();
        try {
            spb = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
            spb->insertString(&st, isc_spb_user_name, credenciais.usuario.toUtf8().constData());
            if (!credenciais.senha.isEmpty())
                spb->insertString(&st, isc_spb_password, credenciais.senha.toUtf8().constData());
            const QByteArray nome = endereco.withPath(QStringLiteral("service_mgr")).toUtf8();
            m_servico = provedor->attachServiceManager(&st, nome.constData(), spb->getBufferLength(&st),
                                                        spb->getBuffer(&st));
        } catch (const FbException& e) {
            if (spb)
                spb->dispose();
            provedor->release();
            st.dispose();
            falhar(e, m_acao);
        }
        spb->dispose();
        provedor->release();
        st.dispose();
    }
    ~Servico()
    {
        if (!m_servico)
            return;
        ThrowStatusWrapper st(master()->getStatus());
        try {
            m_servico->detach(&st);
        } catch (const FbException&) {
            m_servico->release();
        }
        st.dispose();
    }
    Servico(const Servico&) = delete;
    Servico& operator=(const Servico&) = delete;

    // Starts the action the builder describes and reads its lines until the
    // end, the first error, or a cancellation.
    // `marcaDeFim`: the line the engine writes when the work got to its
    // end. A restore of a cut file ends without an error, but without it.
    void executar(const std::function<void(IXpbBuilder*, ThrowStatusWrapper&)>& montar, const Linha& linha,
                  const std::atomic_bool* cancelar, const QString& marcaDeFim, const QString& semFim)
    {
        iniciarE(montar, [&](ThrowStatusWrapper& st) {
            bool chegouAoFim = false;
            lerAteOFim(
                st,
                [&](const QString& texto) {
                    if (texto.contains(marcaDeFim))
                        chegouAoFim = true;
                    if (linha)
                        linha(texto);
                },
                cancelar);
            if (!chegouAoFim)
                throw DbError(semFim);
        });
    }

    // Starts the action and trades its bytes with this process: `entrada`
    // gives the next bytes the engine asks for (a backup being restored;
    // 0 at its end), `saida` takes the bytes it writes (a backup being
    // made). Verbose lines, when asked for, reach `linha`.
    using Entrada = std::function<qint64(char* destino, qint64 maximo)>;
    using Saida = std::function<void(const char* dados, qint64 tamanho)>;
    void executarComFluxo(const std::function<void(IXpbBuilder*, ThrowStatusWrapper&)>& montar, const Entrada& entrada,
                          const Saida& saida, const Linha& linha, const std::atomic_bool* cancelar)
    {
        iniciarE(montar, [&](ThrowStatusWrapper& st) { trocarBytes(st, entrada, saida, linha, cancelar); });
    }

private:
    // Starts the action the builder describes, then does `trabalho` with
    // it; the engine's failures become the reason in Portuguese.
    void iniciarE(const std::function<void(IXpbBuilder*, ThrowStatusWrapper&)>& montar,
                  const std::function<void(ThrowStatusWrapper&)>& trabalho)
    {
        ThrowStatusWrapper st(master()->getStatus());
        IXpbBuilder* spb = nullptr;
        try {
            spb = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
            montar(spb, st);
            m_servico->start(&st, spb->getBufferLength(&st), spb->getBuffer(&st));
            spb->dispose();
            spb = nullptr;
            trabalho(st);
        } catch (const FbException& e) {
            if (spb)
                spb->dispose();
            st.dispose();
            falhar(e, m_acao);
        } catch (...) {
            if (spb)
                spb->dispose();
            st.dispose();
            throw;
        }
        st.dispose();
    }

    // Leaving the service while it runs makes the engine stop it and
    // remove what it had written.
    void pararSeCancelado(const std::atomic_bool* cancelar)
    {
        if (!cancelar || !cancelar->load())
            return;
        ThrowStatusWrapper st2(master()->getStatus());
        try {
            m_servico->detach(&st2);
            m_servico = nullptr;
        } catch (const FbException&) {
        }
        st2.dispose();
        throw DbError(textoCancelado());
    }

    void trocarBytes(ThrowStatusWrapper& st, const Entrada& entrada, const Saida& saida, const Linha& linha,
                     const std::atomic_bool* cancelar)
    {
        std::vector<unsigned char> buffer(32768);
        std::vector<unsigned char> envio;
        std::vector<char> dados;
        unsigned pedidos = 0;   // bytes the engine asked for and has not had yet
        bool fimDaEntrada = false;
        for (;;) {
            pararSeCancelado(cancelar);
            envio.assign({isc_info_svc_timeout, 4, 0, 1, 0, 0, 0});
            if (pedidos > 0) {
                // The bytes asked for; none at all once the file is over,
                // which the engine takes as the end of the backup.
                dados.resize(std::min(pedidos, 30000u));
                const qint64 lidos = fimDaEntrada ? 0 : entrada(dados.data(), qint64(dados.size()));
                if (lidos <= 0)
                    fimDaEntrada = true;
                const unsigned n = lidos > 0 ? unsigned(lidos) : 0u;
                envio.push_back(isc_info_svc_line);
                envio.push_back(static_cast<unsigned char>(n & 0xFF));
                envio.push_back(static_cast<unsigned char>(n >> 8));
                envio.insert(envio.end(), dados.begin(), dados.begin() + n);
                pedidos = 0;
            }
            envio.push_back(isc_info_end);
            std::vector<unsigned char> pedido;
            if (entrada)
                pedido = {isc_info_svc_stdin, isc_info_svc_line};
            else
                pedido = {isc_info_svc_to_eof};
            m_servico->query(&st, unsigned(envio.size()), envio.data(), unsigned(pedido.size()), pedido.data(),
                             unsigned(buffer.size()), buffer.data());
            const unsigned char* p = buffer.data();
            const unsigned char* fim = p + buffer.size();
            bool vazio = true;       // nothing came in this answer
            bool semDadosAinda = false;
            while (p < fim && *p != isc_info_end) {
                const unsigned char tag = *p++;
                if (tag == isc_info_svc_line || tag == isc_info_svc_to_eof) {
                    const int tamanho = p[0] | (p[1] << 8);
                    p += 2;
                    if (tamanho > 0) {
                        vazio = false;
                        if (tag == isc_info_svc_to_eof)
                            saida(reinterpret_cast<const char*>(p), tamanho);
                        else if (linha)
                            linha(QString::fromUtf8(reinterpret_cast<const char*>(p), tamanho).trimmed());
                    }
                    p += tamanho;
                } else if (tag == isc_info_svc_stdin) {
                    pedidos = unsigned(p[0] | (p[1] << 8) | (p[2] << 16) | (unsigned(p[3]) << 24));
                    p += 4;
                } else if (tag == isc_info_svc_timeout || tag == isc_info_data_not_ready) {
                    semDadosAinda = true;
                } else if (tag == isc_info_truncated) {
                    vazio = false;
                } else {
                    break;
                }
            }
            // The end: the engine has nothing more to say and asks for
            // nothing (a pending request is never the end of a restore).
            if (vazio && pedidos == 0 && !semDadosAinda)
                break;
        }
        esperarTerminar(st);
    }

    void lerAteOFim(ThrowStatusWrapper& st, const Linha& linha, const std::atomic_bool* cancelar)
    {
        // A one-second wait per question, so that a cancellation is seen
        // even while the engine is quiet on a large table.
        const unsigned char envio[] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0};
        const unsigned char pedido[] = {isc_info_svc_line};
        std::vector<unsigned char> buffer(16384);
        for (;;) {
            pararSeCancelado(cancelar);
            m_servico->query(&st, sizeof envio, envio, sizeof pedido, pedido, unsigned(buffer.size()),
                             buffer.data());
            const unsigned char* p = buffer.data();
            const unsigned char* fim = p + buffer.size();
            bool linhaVazia = false;
            bool semDadosAinda = false;
            while (p < fim && *p != isc_info_end) {
                const unsigned char tag = *p++;
                if (tag == isc_info_svc_line) {
                    const int tamanho = p[0] | (p[1] << 8);
                    p += 2;
                    if (tamanho == 0)
                        linhaVazia = true;
                    else if (linha)
                        linha(QString::fromUtf8(reinterpret_cast<const char*>(p), tamanho).trimmed());
                    p += tamanho;
                } else if (tag == isc_info_svc_timeout || tag == isc_info_data_not_ready) {
                    // The wait ran out with nothing to say: an empty line
                    // then is not the end of the output.
                    semDadosAinda = true;
                } else if (tag == isc_info_truncated) {
                    continue;
                } else {
                    break;
                }
            }
            if (linhaVazia && !semDadosAinda)
                break;
        }
        esperarTerminar(st);
    }

    // The last line comes before the engine has closed its files: wait for
    // the service to say it is no longer running.
    void esperarTerminar(ThrowStatusWrapper& st)
    {
        const unsigned char pedido[] = {isc_info_svc_running};
        unsigned char buffer[32];
        for (int i = 0; i < 500; ++i) {
            m_servico->query(&st, 0, nullptr, sizeof pedido, pedido, sizeof buffer, buffer);
            if (buffer[0] != isc_info_svc_running)
                return;
            const int rodando = buffer[1] | (buffer[2] << 8) | (buffer[3] << 16) | (buffer[4] << 24);
            if (rodando == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    IService* m_servico = nullptr;
    Acao m_acao;
};

} // namespace

QString textoCancelado()
{
    return QStringLiteral("Operação cancelada pelo usuário.");
}

QString textoDanificada()
{
    return QStringLiteral("a cópia de segurança está danificada (o conteúdo do arquivo foi alterado ou se "
                          "estragou); use outra cópia");
}

Destino destinoDe(const QString& banco)
{
    const DatabaseAddress a = DatabaseAddress::parse(banco);
    return {a.serverPrefix(), a.isLocal() ? banco.trimmed() : a.path};
}

void copiar(const QString& banco, const QString& arquivo, const Credenciais& credenciais, const Linha& linha,
            const std::atomic_bool* cancelar)
{
    const DatabaseAddress endereco = DatabaseAddress::parse(banco);
    const Destino d = destinoDe(banco);
    Servico servico(endereco, credenciais, Acao::Copia);
    servico.executar(
        [&](IXpbBuilder* spb, ThrowStatusWrapper& st) {
            spb->insertTag(&st, isc_action_svc_backup);
            spb->insertString(&st, isc_spb_dbname, d.caminho.toUtf8().constData());
            spb->insertString(&st, isc_spb_bkp_file, arquivo.toUtf8().constData());
            spb->insertTag(&st, isc_spb_verbose);
        },
        linha, cancelar, QStringLiteral("closing file, committing, and finishing"),
        QStringLiteral("a cópia não chegou ao fim; nenhum arquivo foi gravado"));
}

void restaurar(const QString& arquivo, const QString& banco, bool substituir, const Credenciais& credenciais,
               const Linha& linha, const std::atomic_bool* cancelar)
{
    const DatabaseAddress endereco = DatabaseAddress::parse(banco);
    const Destino d = destinoDe(banco);
    if (d.servidor.isEmpty())
        semEntradaPadrao();
    Servico servico(endereco, credenciais, Acao::Restauracao);
    servico.executar(
        [&](IXpbBuilder* spb, ThrowStatusWrapper& st) {
            spb->insertTag(&st, isc_action_svc_restore);
            spb->insertString(&st, isc_spb_bkp_file, arquivo.toUtf8().constData());
            spb->insertString(&st, isc_spb_dbname, d.caminho.toUtf8().constData());
            spb->insertInt(&st, isc_spb_options, substituir ? isc_spb_res_replace : isc_spb_res_create);
            spb->insertTag(&st, isc_spb_verbose);
        },
        linha, cancelar, QStringLiteral("finishing, closing, and going home"),
        QStringLiteral("a cópia de segurança está incompleta ou danificada (a restauração não chegou ao fim)"));
}

void enviarERestaurar(const QString& arquivoLocal, const QString& banco, const Credenciais& credenciais,
                      const Bytes& progresso, const std::atomic_bool* cancelar)
{
    QFile arquivo(arquivoLocal);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("não foi possível abrir o arquivo da cópia %1").arg(arquivoLocal));
    const qint64 total = arquivo.size();
    qint64 enviados = 0;
    bool chegouAoFim = false;
    const DatabaseAddress endereco = DatabaseAddress::parse(banco);
    Servico servico(endereco, credenciais, Acao::Restauracao);
    servico.executarComFluxo(
        [&](IXpbBuilder* spb, ThrowStatusWrapper& st) {
            spb->insertTag(&st, isc_action_svc_restore);
            spb->insertString(&st, isc_spb_bkp_file, "stdin");
            spb->insertString(&st, isc_spb_dbname, destinoDe(banco).caminho.toUtf8().constData());
            spb->insertInt(&st, isc_spb_options, isc_spb_res_create);
            spb->insertTag(&st, isc_spb_verbose);
        },
        [&](char* destino, qint64 maximo) {
            const qint64 n = arquivo.read(destino, maximo);
            if (n > 0) {
                enviados += n;
                if (progresso)
                    progresso(enviados, total);
            }
            return n;
        },
        {},
        [&](const QString& texto) {
            if (texto.contains(QStringLiteral("finishing, closing, and going home")))
                chegouAoFim = true;
        },
        cancelar);
    if (!chegouAoFim)
        throw DbError(QStringLiteral("a restauração no servidor não chegou ao fim"));
}

void receberCopia(const QString& banco, const QString& arquivoLocal, const Credenciais& credenciais,
                  const Bytes& progresso, const std::atomic_bool* cancelar)
{
    QFile arquivo(arquivoLocal);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("não foi possível gravar o arquivo %1").arg(arquivoLocal));
    qint64 recebidos = 0;
    bool gravou = true;
    try {
        const DatabaseAddress endereco = DatabaseAddress::parse(banco);
        Servico servico(endereco, credenciais, Acao::Copia);
        servico.executarComFluxo(
            [&](IXpbBuilder* spb, ThrowStatusWrapper& st) {
                spb->insertTag(&st, isc_action_svc_backup);
                spb->insertString(&st, isc_spb_dbname, destinoDe(banco).caminho.toUtf8().constData());
                spb->insertString(&st, isc_spb_bkp_file, "stdout");
            },
            {},
            [&](const char* dados, qint64 tamanho) {
                gravou = gravou && arquivo.write(dados, tamanho) == tamanho;
                recebidos += tamanho;
                if (progresso)
                    progresso(recebidos, -1);
            },
            {}, cancelar);
        if (!gravou || !arquivo.flush() || recebidos == 0)
            throw DbError(QStringLiteral("não foi possível gravar a cópia recebida do servidor em %1").arg(arquivoLocal));
    } catch (...) {
        arquivo.close();
        QFile::remove(arquivoLocal);
        throw;
    }
    arquivo.close();
}

} // namespace FbServico
