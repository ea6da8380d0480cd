// lumerio-benchmark-contas: times the accounts window over a fresh database of
// 10,000 accounts and 100,000 installments (or the sizes given as arguments:
// accounts, then installments): opening the list, loading one account with
// its installments, generating a 12-installment account and settling one
// installment. Prints the median of several runs in ms and its ratio to a
// plain count of the installments.

#include "session/Tdm.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchTiming.h"
#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "finance/TfrmConta.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

// The window with its datasets in reach of the measurements.
class Bancada : public TfrmConta {
public:
    using TfrmConta::cdsConta;
    using TfrmConta::cdsListaConta;
    using TfrmConta::cdsParcela;
};

// Customers, suppliers, orders and accounts (four in five receivable, from an
// order), each account with the same number of installments, half settled.
void preencher(FbConnection& c, int contas, int parcelas)
{
    const int clientes = std::max(1, contas / 20);
    const int fornecedores = std::max(1, contas / 100);
    c.executeDirect(QStringLiteral("INSERT INTO EMPRESA (ID, FANTASIA, RAZAOSOCIAL, TIPO) VALUES (1, 'EMPRESA', "
                                   "'EMPRESA LTDA', 'PJ')"));
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, TIPO) VALUES (:I, 'CLIENTE ' || :I, "
        "  'CLIENTE ' || :I || ' DA SILVA', 'PF'); I = I + 1; END "
        "I = 1; WHILE (I <= %2) DO BEGIN "
        "  INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL, TIPO) VALUES (:I, 'FORNECEDOR ' || :I, "
        "  'FORNECEDOR ' || :I || ' LTDA', 'PJ'); I = I + 1; END "
        "END")
                        .arg(clientes)
                        .arg(fornecedores));
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE CLI INTEGER; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  IF (MOD(I, 5) <> 0) THEN BEGIN "
        "    CLI = MOD(I * 7, %2) + 1; "
        "    INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, DATA_EMISS, EMITIDO, CONDPAGTO) VALUES "
        "    (:I, :CLI, 1000, CURRENT_DATE - MOD(:I, 365), CURRENT_DATE - MOD(:I, 365), 'T', '30/60/90'); "
        "    INSERT INTO CONTA (ID, DESCRICAO, DATA, VALOR, VALOR_EM_ABERTO, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) "
        "    VALUES (:I, 'PEDIDO DE VENDA ' || :I, CURRENT_DATE - MOD(:I, 365), 1000, 500, :CLI, :I, 'R', 'CLI'); "
        "  END ELSE "
        "    INSERT INTO CONTA (ID, DESCRICAO, DATA, VALOR, VALOR_EM_ABERTO, ID_EMPRESA, TIPO, ORIGEM) VALUES "
        "    (:I, 'COMPRA ' || :I, CURRENT_DATE - MOD(:I, 365), 1000, 500, MOD(:I, %3) + 1, 'P', 'FOR'); "
        "  I = I + 1; END "
        "END")
                        .arg(contas)
                        .arg(clientes)
                        .arg(fornecedores));
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE V DATE; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  V = CURRENT_DATE - 180 + MOD(I * 13, 365); "
        "  IF (MOD(I, 2) = 0) THEN "
        "    INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO) "
        "    VALUES (:I, MOD(:I - 1, %2) + 1, 100, 100, :V, :V, 'PG', 'PIX'); "
        "  ELSE "
        "    INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (:I, MOD(:I - 1, %2) + 1, 100, :V); "
        "  I = I + 1; END "
        "END")
                        .arg(parcelas)
                        .arg(contas));
    c.executeDirect(QStringLiteral("ALTER SEQUENCE GEN_CONTA_ID RESTART WITH %1").arg(contas + 1));
    c.executeDirect(QStringLiteral("ALTER SEQUENCE GEN_PARCELA_ID RESTART WITH %1").arg(parcelas + 1));
    c.executeDirect(QStringLiteral("ALTER SEQUENCE GEN_PEDIDO_ID RESTART WITH %1").arg(contas + 1));
}

// Median of `runs` timings of `step`, run after `prepare` (not timed).
double mediana(int runs, const std::function<void()>& prepare, const std::function<void()>& step)
{
    return timeRuns(runs, step, prepare).median;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTextStream out(stdout);
    const int contas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int parcelas = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;

    BenchDatabase banco;
    if (!banco.aberto())
        return 1;
    Tdm& modulo = banco.modulo();
    modulo.ID_empresa_Logada = 1;
    QElapsedTimer fillTime;
    fillTime.start();
    preencher(*modulo.Conexao, contas, parcelas);
    out << contas << " contas, " << parcelas << " parcelas (preenchidas em " << fillTime.elapsed() << " ms)\n";

    RecordingMessageService mensagens; // answers Yes, records every box
    Bancada janela;
    frmConta = &janela;
    const int runs = 5;
    FbConnection& c = *modulo.Conexao;
    const double base = mediana(runs, {}, [&c] { c.select(QStringLiteral("SELECT COUNT(*) FROM PARCELA")); });

    const double lista = mediana(runs, {}, [&janela] { janela.cdsListaConta->refresh(); });
    const int linhasLista = janela.cdsListaConta->rowCount();
    const int alvo = contas / 2 + 1;
    const double conta = mediana(runs, [&janela] { janela.hide(); }, [&janela, alvo] {
        janela.Visualizar(QString(), QString::number(alvo), QStringLiteral("R"));
    });
    const int linhasParcela = janela.cdsParcela->rowCount();
    int pedido = contas + 1;
    // The orders whose accounts are generated, emitted as order emission leaves them.
    c.executeDirect(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I < %1 + %2) DO BEGIN "
                                   "INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, DATA_EMISS, EMITIDO, CONDPAGTO) "
                                   "VALUES (:I, 1, 1200, CURRENT_DATE, CURRENT_DATE, 'T', '30'); I = I + 1; END END")
                        .arg(pedido)
                        .arg(runs));
    const double gerar = mediana(runs, {}, [&janela, &pedido] {
        janela.GerarConta(pedido++, 1, 1, Decimal::fromInt(1200),
                          QStringLiteral("30/60/90/120/150/180/210/240/270/300/330/360"));
    });
    // Settling: an open installment of the account loaded above, opened with
    // Baixar beforehand; the save is what is timed.
    QVector<int> abertas;
    for (const Row& r : c.select(QStringLiteral("SELECT ID FROM PARCELA WHERE ID_CONTA = %1 AND STATUS IS NULL")
                                     .arg(alvo))
                            .rows)
        abertas << r.value(0).toInt();
    int proxima = 0;
    const double baixar = mediana(
        std::min<int>(runs, int(abertas.size())),
        [&] {
            janela.hide();
            janela.Baixar(QString::number(alvo), QString::number(abertas[proxima++]), QStringLiteral("R"));
            auto* pago = janela.findChild<QLineEdit*>(QStringLiteral("edtValorPago"));
            pago->setText(QStringLiteral("100,00"));
            auto* tipo = janela.findChild<QComboBox*>(QStringLiteral("cbTipoRecebimento"));
            tipo->setCurrentText(QStringLiteral("PIX"));
        },
        [&janela] { janela.findChild<QPushButton*>(QStringLiteral("btnGravarReceber"))->click(); });

    out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("operação"), -52).arg(QStringLiteral("mediana ms"), 11)
               .arg(QStringLiteral("x base"), 8);
    auto linha = [&](const QString& nome, double ms) {
        out << QStringLiteral("%1 %2 %3\n").arg(nome, -52).arg(ms, 11, 'f', 1).arg(ms / base, 8, 'f', 1);
    };
    linha(QStringLiteral("SELECT COUNT(*) FROM PARCELA (base)"), base);
    linha(QStringLiteral("abrir a lista de contas (%1 linhas)").arg(linhasLista), lista);
    linha(QStringLiteral("carregar uma conta com %1 parcelas (Visualizar)").arg(linhasParcela), conta);
    linha(QStringLiteral("gerar conta com 12 parcelas (GerarConta)"), gerar);
    linha(QStringLiteral("baixar uma parcela (Gravar da aba de recebimento)"), baixar);
    const QStringList textos = mensagens.texts();
    const bool erros = std::any_of(textos.begin(), textos.end(),
                                   [](const QString& t) { return t.startsWith(QLatin1String("Erro")); });
    if (erros)
        out << "mensagens: " << mensagens.texts().join(QStringLiteral(" | ")) << "\n";
    frmConta = nullptr;
    return 0;
}
