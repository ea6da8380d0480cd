// The main window: the login run at its creation, the title with the
// version date, the menu tree, opening screens and the updater.

#include "session/AppExit.h"
#include "session/AppVersion.h"
#include "session/Tdm.h"
#include "app/TfrmPrincipal.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <pthread.h>

namespace {
// Swaps the window's static login hook for one that returns a fixed answer, and puts the earlier
// hook back when the object dies. The default member initializer saves that hook before the
// constructor body replaces it. The window runs the login while it is built, so each test declares
// this before its TfrmPrincipal.
struct LoginAnswer {
    std::function<bool(QWidget*)> previous = TfrmPrincipal::executarLogin;
    explicit LoginAnswer(bool ok)
    {
        TfrmPrincipal::executarLogin = [ok](QWidget*) { return ok; };
    }
    ~LoginAnswer() { TfrmPrincipal::executarLogin = previous; }
};

// Flattens a menu into one line per action, going into submenus recursively. A separator gives
// "-". A submenu gives its bracketed title, then its own actions indented two spaces deeper. For
// example, a submenu "Financeiro" holding "Dashboard", listed at indent "  ", gives "
// [Financeiro]" and then "    Dashboard".
QStringList menuText(const QMenu* menu, const QString& indent = {})
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << indent + QStringLiteral("-");
        else if (a->menu())
            out << indent + QLatin1Char('[') + a->text() + QLatin1Char(']') << menuText(a->menu(), indent + QStringLiteral("  "));
        else
            out << indent + a->text();
    }
    return out;
}
} // namespace

class TestPrincipal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so an exit request left by a cancelled login or a started
    // updater does not carry into the next test.
    void init() { AppExit::reset(); }

    void titleShowsTheVersionDateAfterSignIn()
    {
        TestSession s;
        LoginAnswer ok(true);
        TfrmPrincipal w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Lumerio | Controle de Sua Agenda | Data da Versão - 01/09/2025"));
        // A successful login must leave the exit flag untouched.
        QVERIFY(!AppExit::requested());
    }

    void cancelledLoginEndsTheApplication()
    {
        TestSession s;
        LoginAnswer cancel(false);
        TfrmPrincipal w;
        // The window is still built after a refused login: the exit is only requested, and the
        // title then lacks the version date.
        QVERIFY(AppExit::requested());
        QCOMPARE(w.windowTitle(), QStringLiteral("Lumerio | Controle de Sua Agenda"));
    }

    void menuTree()
    {
        TestSession s;
        LoginAnswer ok(true);
        TfrmPrincipal w;
        QStringList tree;
        // Top-level menus are listed unindented, and their actions start at two spaces, matching
        // the layout of the expected list.
        for (QAction* top : w.menuBar()->actions())
            tree << QLatin1Char('[') + top->text() + QLatin1Char(']') << menuText(top->menu(), QStringLiteral("  "));
        const QStringList expected = {
            "[Cadastro]", "  Clientes", "  Fornecedor", "  -", "  Agenda", "  Produtos", "  -", "  Importar...",
            "[Vendas]", "  Pedidos", "  Pedidos Emitidos",
            "[Financeiro]", "  Contas a Receber", "  Contas a Pagar", "  Fluxo de Caixa", "  Fechamento de Caixa",
            "[Relatórios]", "  [Financeiro]", "    Dashboard", "  -", "  [ Vendas]", "    Produtos Mais Vendidos",
            "    Vendas por Cliente", "    Vendas Mensal", "  Comissões",
            "[Administrador]", "  Empresa", "  Cadastro de Usuários",
            "[Configurações]", "  Atualizar",
            "[Cópia de Segurança]", "  Fazer Cópia de Segurança…", "  Restaurar Cópia de Segurança…",
            "[Ferramentas]", "  Conexão com o banco de dados…",
            "[Ajuda]", "  Sobre o Lumerio"};
        // QStringList comparison goes element by element, so reordering, renaming or regrouping
        // any item or separator fails here.
        QCOMPARE(tree, expected);
        // The text comparison says nothing about object names, so the actions other code looks up
        // by name are checked on their own. QVERIFY2 prints the name that was not found.
        for (const char* name : {"acClientes", "acAgenda", "acEmpresa", "acAtualizar", "acFluxoDeCaixa", "acSobre"})
            QVERIFY2(w.findChild<QAction*>(name), name);
    }

    // The About box: the program's version beside the structure's date, and
    // where this copy keeps its configuration and database.
    void aboutShowsVersionAndStructureDate()
    {
        TestSession s;
        LoginAnswer ok(true);
        TfrmPrincipal w;
        // Collects the boxes the window shows while this object lives, for shown() and lastText()
        // to read back.
        RecordingMessageService boxes;
        w.findChild<QAction*>(QStringLiteral("acSobre"))->trigger();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().kind, MessageService::Kind::Information);
        // The expected text takes three substitutions in order: the program version, the config
        // file path and the database path.
        QCOMPARE(boxes.lastText(),
                 QStringLiteral("Lumerio versão %1\nEstrutura do banco de dados: 01/09/2025\n\n"
                                "Configuração: %2\nBanco de dados: %3")
                     .arg(AppVersion::number(), s.dm().config().path(), s.database().path()));
    }

    void opensScreensByTheScreenSizeRule_data()
    {
        // Each row gives a fake display size and whether a screen opened on it must come up
        // maximized. Only the smallest row, 1366x768, expects maximized.
        QTest::addColumn<QSize>("display");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("1366x768") << QSize(1366, 768) << true;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false;
        QTest::newRow("1600x1200") << QSize(1600, 1200) << false;
    }
    void opensScreensByTheScreenSizeRule()
    {
        QFETCH(QSize, display);
        QFETCH(bool, maximized);
        TestSession s;
        LoginAnswer ok(true);
        // The screen-size hook is replaced only while the window is built and is restored right
        // after. The test therefore relies on the window taking the size during construction.
        const auto previous = TfrmPrincipal::tamanhoDaTela;
        TfrmPrincipal::tamanhoDaTela = [display] { return display; };
        TfrmPrincipal w;
        TfrmPrincipal::tamanhoDaTela = previous;
        QPointer<QDialog> shown;
        bool wasMaximized = false;
        // abrirModal receives a factory that returns an owned dialog, plus the prefix used if
        // showing it fails.
        w.abrirModal(
            [&] {
                auto d = std::make_unique<QDialog>();
                shown = d.get();
                // A zero-delay timer fires once the dialog's modal loop is running, so the state
                // read here is the one the dialog was shown with. accept() then ends the loop.
                // With the dialog as the timer's context, the call is dropped if the dialog is
                // already gone.
                QTimer::singleShot(0, d.get(), [&, dlg = d.get()] {
                    wasMaximized = dlg->windowState() & Qt::WindowMaximized;
                    dlg->accept();
                });
                return d;
            },
            QStringLiteral("Erro ao abrir: "));
        QCOMPARE(wasMaximized, maximized);
        // QPointer clears itself when the QDialog is deleted, so this shows abrirModal frees the
        // dialog after exec returns.
        QVERIFY(shown.isNull()); // destroyed when it closed
    }

    void errorWhileShowingIsReportedWithThePrefix()
    {
        TestSession s;
        LoginAnswer ok(true);
        TfrmPrincipal w;
        RecordingMessageService boxes;
        // exec throws, which checks that abrirModal catches the exception and reports the prefix
        // followed by what() in a plain box.
        struct Failing : QDialog {
            int exec() override { throw std::runtime_error("falhou"); }
        };
        w.abrirModal([] { return std::make_unique<Failing>(); }, QStringLiteral("Erro ao abrir Cadastro de Clientes: "));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro ao abrir Cadastro de Clientes: falhou")});
        QCOMPARE(boxes.shown().first().kind, MessageService::Kind::Plain);
    }

    void updater()
    {
        TestSession s;
        LoginAnswer ok(true);
        TfrmPrincipal w;
        const QString updater = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Att.exe"));
        // Removing the file first makes the second call below reach the "not found" branch.
        QFile::remove(updater);
        RecordingMessageService boxes;

        // The confirmation is refused here, so nothing else may be shown or requested. The next
        // call passes the question and reaches the file check.
        boxes.answerNext(false);
        w.acAtualizarExecute();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Deseja Encerrar o sistema agora para atualizar?")});
        QVERIFY(!AppExit::requested());

        boxes.clear();
        w.acAtualizarExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("Atualizador não encontrado!"));
        QCOMPARE(boxes.shown().last().kind, MessageService::Kind::Warning);
        QVERIFY(!AppExit::requested());

        // An updater that can't be started is reported; the application goes on.
        QFile broken(updater);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.close();
        // An empty file with no execute permission exists but cannot be started, which drives the
        // start-failure branch.
        broken.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        boxes.clear();
        w.acAtualizarExecute();
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Não foi possível iniciar o atualizador: ")));
        QVERIFY(!AppExit::requested());
        QFile::remove(updater);

        // A present updater is started without arguments and the application ends.
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("started"));
        QFile script(updater);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script records its argument count ($#) in the marker file, proving both that it ran
        // and that it got no arguments.
        script.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        w.acAtualizarExecute();
        QVERIFY(AppExit::requested());
        // Yields an empty array while the detached script has not written the marker yet, so
        // QTRY_COMPARE keeps polling instead of failing on the first try.
        auto argumentCount = [&marker] {
            QFile m(marker);
            return m.open(QIODevice::ReadOnly) ? m.readAll().trimmed() : QByteArray();
        };
        QTRY_COMPARE(argumentCount(), QByteArray("0"));
        QFile::remove(updater);
    }
    // An installed program is updated by the system's package manager: the
    // menu says so, asks nothing, starts nothing and the application goes on.
    void updaterOfInstalledProgram()
    {
        TestSession s;
        LoginAnswer ok(true);
        TfrmPrincipal w;
        const auto anterior = TfrmPrincipal::programaInstalado;
        // The scope guard restores the hook even when a failed QVERIFY returns early from this
        // function.
        const auto restaura = qScopeGuard([&anterior] { TfrmPrincipal::programaInstalado = anterior; });
        TfrmPrincipal::programaInstalado = [] { return true; };
        const QString updater = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Att.exe"));
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("started"));
        QFile script(updater);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto removeUpdater = qScopeGuard([&updater] { QFile::remove(updater); });
        RecordingMessageService boxes;
        w.acAtualizarExecute();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().kind, MessageService::Kind::Information);
        QVERIFY2(boxes.lastText().contains(QStringLiteral("atualizações do sistema (apt)")), qPrintable(boxes.lastText()));
        QVERIFY(!AppExit::requested());
        // Gives a wrongly started script time to create its marker before its absence is checked.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(marker));
    }
    // The program blocks SIGTERM/SIGINT to read them itself; the updater it
    // starts must not inherit that mask, or it could never be ended by them.
    void updaterStartsWithSignalsUnblocked()
    {
        TestSession s;
        LoginAnswer ok(true);
        TfrmPrincipal w;
        RecordingMessageService boxes;
        sigset_t blocked, previous;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        sigaddset(&blocked, SIGINT);
        // Blocks both signals on this thread. The guard below restores the earlier mask however
        // the test ends.
        QCOMPARE(::pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
        const auto restore = qScopeGuard([&previous] { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); });

        // Returns the hex field after "SigBlk:" in a /proc status text; mid(7) skips those seven
        // characters. If no such line exists, it returns empty, so the toULongLong below fails and
        // read stays false.
        auto blockedMask = [](const QByteArray& status) {
            for (const QByteArray& line : status.split('\n'))
                if (line.startsWith("SigBlk:"))
                    return line.mid(7).trimmed();
            return QByteArray();
        };
        QFile own(QStringLiteral("/proc/self/status"));
        QVERIFY(own.open(QIODevice::ReadOnly));
        bool read = false;
        const qulonglong ownMask = blockedMask(own.readAll()).toULongLong(&read, 16);
        QVERIFY(read);
        // Signal n is bit n-1 of the mask; SIGINT, signal 2, is bit 1, value 0x2. Checking our own
        // mask first proves the block took effect, so a clear mask in the child is meaningful.
        QVERIFY(ownMask & (1ull << (SIGTERM - 1)));
        QVERIFY(ownMask & (1ull << (SIGINT - 1)));

        const QString updater = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Att.exe"));
        QTemporaryDir dir;
        const QString status = dir.filePath(QStringLiteral("status"));
        QFile script(updater);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Read by the shell itself: a command it forks would see the mask
        // the shell holds while forking, not the one it was started with.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "while read -r linha; do\n"
                                    "  case \"$linha\" in SigBlk:*) echo \"$linha\" > '%1.tmp';; esac\n"
                                    "done < /proc/$$/status\n"
                                    "mv '%1.tmp' '%1'\n")
                         .arg(status)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto removeUpdater = qScopeGuard([&updater] { QFile::remove(updater); });

        w.acAtualizarExecute();
        QVERIFY(AppExit::requested());
        // The script writes to a .tmp file and only then renames it, so once this name exists the
        // file holds the whole line.
        QTRY_VERIFY(QFile::exists(status));
        QFile child(status);
        QVERIFY(child.open(QIODevice::ReadOnly));
        // read is reused; toULongLong resets it on every call.
        const qulonglong childMask = blockedMask(child.readAll()).toULongLong(&read, 16);
        QVERIFY(read);
        // arg(childMask, 0, 16) prints the mask in hex, the same form as the status file.
        QVERIFY2(!(childMask & (1ull << (SIGTERM - 1))), qPrintable(QStringLiteral("SIGTERM blocked in the updater: %1").arg(childMask, 0, 16)));
        QVERIFY2(!(childMask & (1ull << (SIGINT - 1))), "SIGINT blocked in the updater");
    }
};

// QTEST_MAIN supplies main, which runs init before each private slot in turn.
QTEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
