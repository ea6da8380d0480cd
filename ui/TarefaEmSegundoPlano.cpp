#include "ui/TarefaEmSegundoPlano.h"

#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <exception>
#include <memory>

namespace TarefaEmSegundoPlano {

void executar(const std::function<void(const Linha& linha)>& trabalho, const Linha& aoReceberLinha)
{
    QObject receptor; // lives in the GUI thread: queued calls run there
    std::exception_ptr erro;
    const Linha paraGui = [&receptor, aoReceberLinha](const QString& texto) {
        QMetaObject::invokeMethod(&receptor, [aoReceberLinha, texto] {
            if (aoReceberLinha)
                aoReceberLinha(texto);
        }, Qt::QueuedConnection);
    };
    std::unique_ptr<QThread> linhaDeExecucao(QThread::create([&] {
        try {
            trabalho(paraGui);
        } catch (...) {
            erro = std::current_exception();
        }
    }));
    QEventLoop espera;
    QObject::connect(linhaDeExecucao.get(), &QThread::finished, &espera, &QEventLoop::quit, Qt::QueuedConnection);
    linhaDeExecucao->start();
    espera.exec();
    linhaDeExecucao->wait();
    if (erro)
        std::rethrow_exception(erro);
}

} // namespace TarefaEmSegundoPlano
