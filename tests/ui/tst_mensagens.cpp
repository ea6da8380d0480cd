// Ending without a person to answer: the message boxes open are closed as
// cancelled (a question answered No), and no box opened afterwards waits.

#include "ui/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace {
int visibleBoxes()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            ++n;
    return n;
}
} // namespace

class TestMensagens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { MessageService::resetEnding(); }

    // A question open, with another box open under it: both close, the
    // question is answered No, and the handler's next box does not wait.
    void endingClosesOpenBoxes()
    {
        bool resposta = true;
        int caixasDepois = -1;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [] {
                QCOMPARE(visibleBoxes(), 2);
                MessageService::endWithoutWaiting();
            });
            resposta = Msg::confirm(QStringLiteral("Deseja realmente excluir o registro selecionado?"));
            Msg::information(QStringLiteral("Registro excluído."));
            caixasDepois = visibleBoxes();
        });
        // Ends only when the box over it is gone.
        Msg::warning(QStringLiteral("Há alterações não gravadas."));
        QVERIFY(!resposta);
        QCOMPARE(caixasDepois, 0);
        QCOMPARE(visibleBoxes(), 0);
    }

    // While ending, no kind of box reaches the service: a question is No.
    void noBoxWhileEnding()
    {
        RecordingMessageService caixas;
        MessageService::endWithoutWaiting();
        QVERIFY(MessageService::endingWithoutWaiting());
        QVERIFY(!Msg::confirm(QStringLiteral("Gravar?")));
        Msg::information(QStringLiteral("a"));
        Msg::informationYes(QStringLiteral("b"));
        Msg::warning(QStringLiteral("c"));
        Msg::error(QStringLiteral("d"));
        Msg::plain(QStringLiteral("e"));
        Msg::reportError(std::runtime_error("f"));
        QVERIFY(caixas.shown().isEmpty());
        MessageService::resetEnding();
        QVERIFY(Msg::confirm(QStringLiteral("Gravar?")));
        QCOMPARE(caixas.shown().size(), 1);
    }
};

QTEST_MAIN(TestMensagens)
#include "tst_mensagens.moc"
