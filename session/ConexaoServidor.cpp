#include "session/ConexaoServidor.h"

#include "session/VersaoEstrutura.h"
#include "data/DatabaseAddress.h"
#include "data/DbError.h"
#include "data/FbConnection.h"

#include <QLocale>
#include <QRegularExpression>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ConexaoServidor {

namespace {

bool temControle(const QString& texto)
{
    for (const QChar c : texto)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return true;
    return false;
}

QString dataBr(const QDate& d)
{
    return QLocale().toString(d, QStringLiteral("dd/MM/yyyy"));
}

// An attachment that a silent machine can't hold up: the client library
// waits without end for a peer that took the connection but never
// answers, so it runs in a thread of its own, left behind (to finish, and
// free what it holds, whenever the library gives up) when it takes longer
// than EsperaRespostaSegundos.
struct Tentativa {
    std::mutex mutex;
    std::condition_variable pronta;
    bool terminou = false;
    QString erro;
    std::unique_ptr<FbConnection> conexao;
};

std::shared_ptr<Tentativa> conectarComPrazo(const Dados& d)
{
    auto t = std::make_shared<Tentativa>();
    std::thread([t, endereco = d.endereco(), usuario = d.usuario.trimmed(), senha = d.senha] {
        auto c = std::make_unique<FbConnection>();
        c->setDatabase(endereco);
        c->setUserName(usuario);
        c->setPassword(senha);
        QString erro;
        try {
            c->open();
        } catch (const std::exception& e) {
            erro = QString::fromStdString(e.what());
            if (erro.isEmpty())
                erro = QStringLiteral("?");
        }
        const std::lock_guard trava(t->mutex);
        t->erro = erro;
        t->conexao = std::move(c);
        t->terminou = true;
        t->pronta.notify_all();
    }).detach();
    std::unique_lock trava(t->mutex);
    t->pronta.wait_for(trava, std::chrono::seconds(EsperaRespostaSegundos), [&t] { return t->terminou; });
    return t;
}

} // namespace

QString Dados::endereco() const
{
    QString m = maquina.trimmed();
    if (m.contains(QLatin1Char(':')) && !m.startsWith(QLatin1Char('[')))
        m = QLatin1Char('[') + m + QLatin1Char(']');
    return m + QLatin1Char('/') + porta.trimmed() + QLatin1Char(':') + caminho.trimmed();
}

Dados Dados::de(const QString& endereco, const QString& usuario)
{
    const DatabaseAddress a = DatabaseAddress::parse(endereco);
    Dados d;
    d.maquina = a.host;
    if (d.maquina.startsWith(QLatin1Char('[')) && d.maquina.endsWith(QLatin1Char(']')))
        d.maquina = d.maquina.mid(1, d.maquina.size() - 2);
    d.porta = a.port.isEmpty() ? QStringLiteral("3050") : a.port;
    d.caminho = a.path;
    d.usuario = usuario;
    return d;
}

QString Dados::problema(Campo* campo) const
{
    const auto em = [campo](Campo c) {
        if (campo)
            *campo = c;
    };
    em(Campo::Maquina);
    const QString m = maquina.trimmed();
    static const QRegularExpression nomeValido(QStringLiteral("^[A-Za-z0-9._:-]+$"));
    if (m.isEmpty())
        return QStringLiteral("Informe o nome ou o endereço do servidor.");
    if (m.size() > 253 || !nomeValido.match(m).hasMatch())
        return QStringLiteral("O nome do servidor só pode ter letras sem acento, números, ponto, hífen e, num "
                              "endereço IPv6, dois-pontos.");
    em(Campo::Porta);
    bool ok = false;
    const int p = porta.trimmed().toInt(&ok);
    if (!ok || p < 1 || p > 65535)
        return QStringLiteral("A porta deve ser um número de 1 a 65535 (a do Firebird é 3050).");
    em(Campo::Caminho);
    const QString c = caminho.trimmed();
    static const QRegularExpression apelido(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    static const QRegularExpression windows(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (c.isEmpty())
        return QStringLiteral("Informe o caminho do banco de dados no servidor (por exemplo "
                              "/var/lib/lumerio/DADOS.FDB).");
    if (c.size() > 255 || temControle(c)
        || !(c.startsWith(QLatin1Char('/')) || windows.match(c).hasMatch() || apelido.match(c).hasMatch()))
        return QStringLiteral("O caminho do banco no servidor deve ser completo, como o servidor o vê (por "
                              "exemplo /var/lib/lumerio/DADOS.FDB), ou um apelido do servidor.");
    em(Campo::Usuario);
    const QString u = usuario.trimmed();
    if (u.isEmpty() || u.size() > 63 || temControle(u) || u.contains(QLatin1Char('"')))
        return QStringLiteral("Informe o usuário do servidor (até 63 caracteres; normalmente SYSDBA).");
    em(Campo::Senha);
    if (senha.size() > 255 || temControle(senha))
        return QStringLiteral("A senha do servidor tem caracteres inválidos ou é longa demais.");
    return {};
}

bool responde(const QString& maquina, const QString& porta)
{
    QString m = maquina.trimmed();
    if (m.startsWith(QLatin1Char('[')) && m.endsWith(QLatin1Char(']')))
        m = m.mid(1, m.size() - 2);
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    const QByteArray servico = porta.trimmed().isEmpty() ? QByteArray("3050") : porta.trimmed().toLatin1();
    if (::getaddrinfo(m.toUtf8().constData(), servico.constData(), &dica, &enderecos) != 0)
        return false;
    bool aceitou = false;
    for (addrinfo* a = enderecos; a && !aceitou; a = a->ai_next) {
        const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        if (::connect(s, a->ai_addr, a->ai_addrlen) == 0) {
            aceitou = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{s, POLLOUT, 0};
            if (::poll(&p, 1, EsperaSegundos * 1000) == 1) {
                int erro = 0;
                socklen_t tamanho = sizeof erro;
                aceitou = ::getsockopt(s, SOL_SOCKET, SO_ERROR, &erro, &tamanho) == 0 && erro == 0;
            }
        }
        ::close(s);
    }
    ::freeaddrinfo(enderecos);
    return aceitou;
}

Resultado testar(const Dados& d)
{
    Resultado r;
    if (const QString p = d.problema(); !p.isEmpty()) {
        r.mensagem = p;
        return r;
    }
    const QString maquina = d.maquina.trimmed();
    const QString caminho = d.caminho.trimmed();
    if (!responde(maquina, d.porta)) {
        r.situacao = Situacao::Inalcancavel;
        r.mensagem = QStringLiteral("O servidor %1 não respondeu na porta %2. Confira o nome ou o endereço e a "
                                    "porta, se o computador servidor está ligado e na rede e se o Firebird está "
                                    "funcionando nele.")
                         .arg(maquina, d.porta.trimmed());
        return r;
    }
    const std::shared_ptr<Tentativa> tentativa = conectarComPrazo(d);
    std::unique_lock trava(tentativa->mutex);
    if (!tentativa->terminou) {
        r.situacao = Situacao::Inalcancavel;
        r.mensagem = QStringLiteral("O servidor %1 aceitou a conexão na porta %2 mas não respondeu como um servidor "
                                    "Firebird em %3 segundos. Confira a porta e se o Firebird está funcionando nele.")
                         .arg(maquina, d.porta.trimmed())
                         .arg(EsperaRespostaSegundos);
        return r;
    }
    const std::unique_ptr<FbConnection> conexao = std::move(tentativa->conexao);
    const QString texto = tentativa->erro;
    trava.unlock();
    if (!texto.isEmpty()) {
        const auto tem = [&texto](const char* trecho) { return texto.contains(QLatin1String(trecho), Qt::CaseInsensitive); };
        if (tem("user name and password are not defined") || tem("login")) {
            r.situacao = Situacao::SenhaRecusada;
            r.mensagem = QStringLiteral("O servidor %1 recusou o usuário ou a senha. Confira a senha do servidor "
                                        "(a do usuário %2 do Firebird).")
                             .arg(maquina, d.usuario.trimmed());
        } else if (tem("No such file") || tem("Error while trying to open file") || tem("not found")
                   || tem("not exist")) {
            r.situacao = Situacao::NaoExiste;
            r.mensagem = QStringLiteral("Não existe banco de dados em %1 no servidor %2.").arg(caminho, maquina);
        } else if (tem("network request") || tem("connection") || tem("connect")) {
            r.situacao = Situacao::Inalcancavel;
            r.mensagem = QStringLiteral("O servidor %1 não respondeu como um servidor Firebird na porta %2.")
                             .arg(maquina, d.porta.trimmed());
        } else {
            r.mensagem = QStringLiteral("O servidor recusou a conexão: %1").arg(texto.simplified());
        }
        return r;
    }
    FbConnection& c = *conexao;
    try {
        const ResultSet tabelas = c.select(QStringLiteral(
            "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('UPDATES', 'EMPRESA')"));
        if (tabelas.rows.size() < 2) {
            r.situacao = Situacao::OutroAplicativo;
            r.mensagem = QStringLiteral("O banco de dados em %1 no servidor %2 não é do Lumerio (não tem as tabelas "
                                        "UPDATES e EMPRESA).")
                             .arg(caminho, maquina);
            return r;
        }
        r.estrutura = c.select(QStringLiteral("SELECT MAX(DATA) FROM UPDATES")).rows.value(0).value(0).toDate();
    } catch (const std::exception& e) {
        r.mensagem = QStringLiteral("O banco do servidor não pôde ser lido: %1").arg(QString::fromStdString(e.what()));
        return r;
    }
    const QDate conhecida = VersaoEstrutura::conhecida();
    if (r.estrutura.isValid() && r.estrutura > conhecida) {
        r.situacao = Situacao::EstruturaNova;
        r.mensagem = QStringLiteral("O banco do servidor tem uma estrutura mais nova (de %1) do que esta versão do "
                                    "Lumerio conhece (até %2). Atualize o Lumerio desta estação antes de usá-lo.")
                         .arg(dataBr(r.estrutura), dataBr(conhecida));
    } else if (!r.estrutura.isValid() || r.estrutura < conhecida) {
        r.situacao = Situacao::EstruturaAntiga;
        r.mensagem = QStringLiteral("Conexão bem-sucedida. O banco do servidor tem uma estrutura mais antiga (%1) do "
                                    "que esta versão do Lumerio; ela será atualizada na próxima entrada.")
                         .arg(r.estrutura.isValid() ? QStringLiteral("de ") + dataBr(r.estrutura)
                                                    : QStringLiteral("sem data"));
    } else {
        r.situacao = Situacao::Pronto;
        r.mensagem = QStringLiteral("Conexão bem-sucedida: o banco de dados do Lumerio em %1 no servidor %2 está "
                                    "pronto para uso.")
                         .arg(caminho, maquina);
    }
    return r;
}

} // namespace ConexaoServidor
