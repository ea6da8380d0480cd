// lumerio-benchmark-profissionais: a salon of 12 professionals with a year
// of bookings (40,000) and 20,000 emitted orders of three items each, every
// item done by one of them (or the sizes given as arguments: bookings,
// orders). Times opening the agenda's day by professional, changing its day
// and opening the month's commission report, each next to a plain COUNT(*)
// of AGENDA measured in the same run.

#include "session/Tdm.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchTiming.h"
#include "data/FbConnection.h"
#include "reports/TfrmRelComissoes.h"
#include "agenda/TfrmAgendaDeHorarios.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QLocale>
#include <QTableView>
#include <QTextStream>

namespace {

void preencher(FbConnection& c, int agendamentos, int pedidos)
{
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
        "WHILE (I <= 12) DO BEGIN "
        "  INSERT INTO USUARIO (ID, NOME, VENDEDOR, ATENDE_AGENDA, INATIVO, COMISSAO) VALUES (100 + :I, "
        "  'PROFISSIONAL ' || :I, 'T', 'T', 'F', 30 + :I); I = I + 1; END "
        "I = 1; WHILE (I <= 2000) DO BEGIN "
        "  INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, DDD, TELEFONE, TIPO) VALUES (:I, 'CLIENTE ' || :I, "
        "  'CLIENTE ' || :I, '11', '9' || LPAD(:I, 8, '0'), 'PF'); I = I + 1; END "
        "I = 1; WHILE (I <= 40) DO BEGIN "
        "  INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, DURACAO, COMISSAO) VALUES (:I, 'SERVIÇO ' || :I, "
        "  20 + :I, 30 * (1 + MOD(:I, 3)), IIF(MOD(:I, 4) = 0, 25, NULL)); I = I + 1; END "
        "END"));
    // Bookings: a year around today, each professional's day filled slot by slot.
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE D DATE; DECLARE H INTEGER; DECLARE P INTEGER; "
        "DECLARE T TIME; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  D = CURRENT_DATE - 180 + MOD(I / 150, 365); P = MOD(I, 12) + 1; H = MOD(I / 12, 12) * 2 + 1; "
        "  T = CAST('07:00' AS TIME) + (H - 1) * 1800; "
        "  INSERT INTO AGENDA (ID, ID_CLIENTE, ID_EMP, DATA, HORA, HORA_INICIO, HORA_FIM, ID_HORA, ID_USUARIO, ID_PRODUTO) "
        "  VALUES (:I, MOD(:I, 2000) + 1, NULL, :D, :T, :T, :T + 1800, :H, 100 + :P, MOD(:I, 40) + 1); "
        "  I = I + 1; END END")
                        .arg(agendamentos));
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE D DATE; DECLARE K INTEGER; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  D = CURRENT_DATE - MOD(I * 7, 365); "
        "  INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, DATA_EMISS, EMITIDO) VALUES "
        "  (:I, MOD(:I, 2000) + 1, 90, :D, :D, 'T'); "
        "  K = 0; WHILE (K < 3) DO BEGIN "
        "    INSERT INTO ITENS_PEDIDO (ID, ID_PRODUTO, ID_PEDIDO, DESCRICAO, VALORUNIT, QTDE, VALORTOTAL, DATA_EMISS, "
        "    EMITIDO, ID_PROFISSIONAL) VALUES (:I * 3 + :K, MOD(:I * 3 + :K, 40) + 1, :I, 'ITEM', 30, 1, 30, :D, 'T', "
        "    101 + MOD(:I + :K, 12)); "
        "    K = K + 1; END "
        "  I = I + 1; END END")
                        .arg(pedidos));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTextStream out(stdout);
    const int agendamentos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 40000;
    const int pedidos = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20000;
    const int vezes = 5;

    BenchDatabase banco;
    if (!banco.aberto())
        return 1;
    Tdm& modulo = banco.modulo();
    QElapsedTimer enchimento;
    enchimento.start();
    preencher(*modulo.Conexao, agendamentos, pedidos);
    out << "12 profissionais, " << agendamentos << " agendamentos, " << pedidos << " pedidos, " << pedidos * 3
        << " itens (preenchidos em " << enchimento.elapsed() << " ms)\n";

    auto linha = [&](const QString& nome, const BenchTiming& t, double base) {
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(nome, -48)
                   .arg(t.best, 10, 'f', 1)
                   .arg(t.median, 11, 'f', 1)
                   .arg(base > 0 ? t.median / base : 1.0, 8, 'f', 1);
        out.flush();
    };
    out << QStringLiteral("%1 %2 %3 %4\n").arg(QStringLiteral("passo"), -48).arg(QStringLiteral("melhor ms"), 10)
               .arg(QStringLiteral("mediana ms"), 11).arg(QStringLiteral("x base"), 8);

    const BenchTiming base = timeRuns(vezes, [&] { modulo.Conexao->select(QStringLiteral("SELECT COUNT(*) FROM AGENDA")); });
    linha(QStringLiteral("SELECT COUNT(*) FROM AGENDA (base)"), base, base.median);

    linha(QStringLiteral("abrir a agenda (dia por profissional)"), timeRuns(vezes, [] {
              TfrmAgendaDeHorarios tela;
              tela.show();
              QApplication::processEvents();
              tela.close();
          }),
          base.median);
    {
        TfrmAgendaDeHorarios tela;
        tela.show();
        QApplication::processEvents();
        auto* calendario = tela.findChild<QCalendarWidget*>(QStringLiteral("Calendario"));
        auto* grade = tela.findChild<QTableView*>(QStringLiteral("dbAgendaProfissionais"));
        int dias = 0;
        linha(QStringLiteral("agenda: trocar o dia"), timeRuns(vezes, [&] {
                  calendario->setSelectedDate(calendario->selectedDate().addDays(++dias % 2 ? 1 : -1));
                  QApplication::processEvents();
              }),
              base.median);
        out << "colunas do dia: " << (grade ? grade->model()->columnCount() : 0) << "\n";
    }
    linha(QStringLiteral("abrir Comissões do mês"), timeRuns(vezes, [] {
              TfrmRelComissoes tela;
              tela.show();
              QApplication::processEvents();
              tela.close();
          }),
          base.median);
    return 0;
}
