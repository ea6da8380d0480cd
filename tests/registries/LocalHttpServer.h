/*
 * Listens on a port the system picks, keeps each accepted socket and its bytes, and once a
 * request's header block is complete turns it into a Pedido, records it and writes the reply set
 * last by responder or responderCortado, then closes. After naoResponder, it records the request
 * but sends nothing and leaves the socket open. A reply has to be set before the client's request
 * arrives, because it is copied out at that moment. The destructor aborts sockets that are still
 * alive.
 */
#pragma once
// A web service on 127.0.0.1 for the lookup tests: answers every request
// with the answer it was given (or never answers), and keeps what it was
// asked.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class LocalHttpServer : public QTcpServer {
public:
    struct Pedido {
        QByteArray metodo;
        QByteArray caminho;
        QHash<QByteArray, QByteArray> cabecalhos; // names in lower case
    };

    LocalHttpServer()
    {
        connect(this, &QTcpServer::newConnection, this, &LocalHttpServer::aceitar);
        // Port 0 lets the system choose a free port, which base() reads back through serverPort().
        listen(QHostAddress::LocalHost, 0);
    }
    ~LocalHttpServer() override
    {
        // A QPointer becomes null once its socket has been deleted by deleteLater after
        // disconnecting, so only live sockets are aborted.
        for (const auto& s : std::as_const(m_abertos))
            if (s)
                s->abort();
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    void responder(int status, const QByteArray& corpo,
                   const QByteArray& tipo = QByteArrayLiteral("application/json; charset=utf-8"))
    {
        m_silencioso = false;
        // The reason phrase is always "X", whatever the status. For the body "{}" the header says
        // Content-Length: 2.
        m_resposta = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + tipo
                     + "\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n"
                     + corpo;
    }
    // A 200 answer whose connection closes before the promised body ends.
    void responderCortado(const QByteArray& inicio)
    {
        m_silencioso = false;
        // The length promises 1000 bytes more than are sent: "{" is announced as 1001, so the
        // client sees the connection close short.
        m_resposta = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                     + QByteArray::number(inicio.size() + 1000) + "\r\nConnection: close\r\n\r\n" + inicio;
    }
    // Takes the request and keeps the connection open without a word.
    void naoResponder() { m_silencioso = true; }

    const QList<Pedido>& pedidos() const { return m_pedidos; }

private:
    void aceitar()
    {
        while (QTcpSocket* s = nextPendingConnection()) {
            m_abertos.append(s);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { ler(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    }
    void ler(QTcpSocket* s)
    {
        // Bytes pile up per socket until the blank line that ends the headers. Any body is
        // ignored.
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        const qsizetype fim = buffer.indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        // Lines are split on '\n' and trimmed to drop the '\r'. For "GET /x HTTP/1.1", value()
        // gives GET and /x, or empty arrays if a part is missing.
        const QList<QByteArray> linhas = buffer.left(fim).split('\n');
        Pedido p;
        const QList<QByteArray> primeira = linhas.first().trimmed().split(' ');
        p.metodo = primeira.value(0);
        p.caminho = primeira.value(1);
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const qsizetype dois = linhas[i].indexOf(':');
            // Requiring a position above 0 skips lines with no colon or with an empty name.
            if (dois > 0)
                p.cabecalhos.insert(linhas[i].left(dois).trimmed().toLower(), linhas[i].mid(dois + 1).trimmed());
        }
        m_pedidos.append(p);
        m_buffers.remove(s);
        // A silent request is still recorded. Its socket stays open until the client drops it or
        // the destructor aborts it.
        if (m_silencioso)
            return;
        s->write(m_resposta);
        s->disconnectFromHost();
    }

    QByteArray m_resposta;
    bool m_silencioso = false;
    QList<Pedido> m_pedidos;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_abertos;
};
