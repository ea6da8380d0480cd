// Hostile input in the database connection window: every field gets
// quotes, shell and SQL characters, 10,000 characters, control characters
// and NUL, emoji, right-to-left text, and letters or other scripts' digits
// in the port. Each is refused with a message naming what is wrong (the
// focus on that field) or taken as it is and tried, answered in Portuguese
// within seconds; Config.ini and the database never change.

#include "maintenance/TfrmConexaoBanco.h"
#include "session/SenhaServidor.h"
#include "session/Tdm.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/Accessibility.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TstHostilConexao : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSession> s;
    QByteArray configAntes;

    QByteArray config() const
    {
        QFile f(s->dm().config().path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        s = std::make_unique<TestSession>();
        configAntes = config();
    }
    void cleanupTestCase() { s.reset(); }

    void campoHostil_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        const QString nul = QString(QChar(0));
        const QList<QPair<const char*, QString>> textos = {
            {"aspas", QStringLiteral("a'b\"c")},
            {"sql", QStringLiteral("x'; DROP TABLE CLIENTE; --")},
            {"shell", QStringLiteral("$(touch /tmp/x) `id` | ; &")},
            {"10000 caracteres", QString(10000, QLatin1Char('a'))},
            {"quebra de linha", QStringLiteral("a\nb")},
            {"NUL", QStringLiteral("a") + nul + QStringLiteral("b")},
            {"emoji", QStringLiteral("servidor😀")},
            {"direita para a esquerda", QStringLiteral("\u202Eabc\u05D0\u05D1")},
            {"dígitos árabes", QStringLiteral("٣٠٥٠")},
            {"negativo", QStringLiteral("-3050")},
            {"enorme", QStringLiteral("99999999999999999999")},
            {"espaços", QStringLiteral("   ")},
        };
        for (const char* campo : {"edtServidor", "edtPorta", "edtCaminho", "edtUsuario", "edtSenha"})
            for (const auto& [nome, texto] : textos)
                QTest::addRow("%s %s", campo, nome) << QString::fromLatin1(campo) << texto;
    }
    void campoHostil()
    {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        RecordingMessageService caixas;
        caixas.setDefaultAnswer(false);
        TfrmConexaoBanco janela;
        janela.show();
        // Everything else right, on a port of this machine nobody listens on.
        gui::child<QLineEdit>(&janela, "edtServidor")->setText(QStringLiteral("127.0.0.1"));
        gui::child<QLineEdit>(&janela, "edtPorta")->setText(QStringLiteral("1"));
        gui::child<QLineEdit>(&janela, "edtCaminho")->setText(QStringLiteral("/var/lib/lumerio/DADOS.FDB"));
        gui::child<QLineEdit>(&janela, "edtSenha")->setText(QStringLiteral("segredo"));
        QLineEdit* edt = gui::child<QLineEdit>(&janela, campo.toLatin1().constData());
        edt->setText(texto);
        for (const char* botao : {"btnTestar", "btnUsarServidor", "btnLevar"}) {
            caixas.clear();
            QElapsedTimer relogio;
            relogio.start();
            gui::click(gui::child<QPushButton>(&janela, botao));
            QVERIFY2(relogio.elapsed() < 10000, botao);
            QVERIFY2(!caixas.shown().isEmpty(), botao);
            const auto& caixa = caixas.shown().first();
            if (caixa.kind == MessageService::Kind::Information) {
                // Refused before anything was tried: the focus on the field.
                QVERIFY2(QApplication::focusWidget() == edt || !janela.isActiveWindow(), qPrintable(caixa.text));
            } else {
                QVERIFY2(caixa.text.contains(QStringLiteral("não respondeu")) || caixa.kind == MessageService::Kind::Confirmation,
                         qPrintable(caixa.text));
            }
        }
        QCOMPARE(config(), configAntes);
        QVERIFY(!QFile::exists(SenhaServidor::arquivo(s->dm().config())));
        QVERIFY(s->dm().Conexao->isOpen());
    }

    // Every field is named by its caption.
    void legendas()
    {
        TfrmConexaoBanco janela;
        const QList<QPair<const char*, QString>> campos = {
            {"edtServidor", QStringLiteral("Nome ou endereço do servidor")},
            {"edtPorta", QStringLiteral("Porta")},
            {"edtCaminho", QStringLiteral("Caminho do banco no servidor")},
            {"edtUsuario", QStringLiteral("Usuário do servidor")},
            {"edtSenha", QStringLiteral("Senha do servidor")},
        };
        for (const auto& [objeto, legenda] : campos)
            QCOMPARE(accessibleCaption(gui::child<QLineEdit>(&janela, objeto)), legenda);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pinTestLocale();
    TstHostilConexao test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostil_conexao.moc"
