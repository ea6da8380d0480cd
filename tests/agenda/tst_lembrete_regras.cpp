// The reminders' and repeated bookings' rules without a window or a
// database: phone numbers for WhatsApp, the link's text encoding, the
// template's fields, names in a message, the next working day and the dates
// of a series.

#include "agenda/AgendaRules.h"
#include "agenda/LembreteRegras.h"

#include <QLocale>
#include <QtTest>

using namespace Lembrete;

class TestLembreteRegras : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void telefone_data()
    {
        QTest::addColumn<QString>("ddd");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("numero"); // empty: "Telefone inválido"
        QTest::newRow("mobile with DDD field") << "11" << "99876-5432" << "5511998765432";
        QTest::newRow("mobile, DDD inside") << "" << "(11) 99876-5432" << "5511998765432";
        QTest::newRow("DDD in both") << "21" << "11 99876 5432" << "5511998765432";
        QTest::newRow("landline") << "31" << "3222-1100" << "553132221100";
        QTest::newRow("landline, DDD inside") << "" << "(31) 3222.1100" << "553132221100";
        QTest::newRow("+55 typed") << "" << "+55 (11) 99876-5432" << "5511998765432";
        QTest::newRow("55 typed without +") << "" << "55 11 99876-5432" << "5511998765432";
        QTest::newRow("trunk zero") << "" << "(011) 99876-5432" << "5511998765432";
        QTest::newRow("DDD with zero") << "011" << "99876-5432" << "5511998765432";
        QTest::newRow("DDD in parentheses") << "(48)" << "98765 4321" << "5548987654321";
        QTest::newRow("no DDD anywhere") << "" << "99876-5432" << "";
        QTest::newRow("old mobile without the 9") << "11" << "9876-5432" << "";
        QTest::newRow("too short") << "11" << "98765" << "";
        QTest::newRow("too long") << "11" << "998765432101" << "";
        QTest::newRow("mobile not starting with 9") << "11" << "89876-5432" << "";
        QTest::newRow("landline starting with 1") << "11" << "1234-5678" << "";
        QTest::newRow("DDD ending in 0") << "10" << "99876-5432" << "";
        // Area codes of no area: the message would go nowhere.
        QTest::newRow("DDD 23, landline") << "23" << "3222-1234" << "";
        QTest::newRow("DDD 52 inside") << "" << "(52) 99876-5432" << "";
        QTest::newRow("DDD 20") << "20" << "99876-5432" << "";
        QTest::newRow("DDD 25") << "25" << "99876-5432" << "";
        QTest::newRow("DDD 36") << "36" << "99876-5432" << "";
        QTest::newRow("DDD 56") << "56" << "99876-5432" << "";
        QTest::newRow("DDD 72") << "72" << "99876-5432" << "";
        QTest::newRow("DDD 90") << "90" << "99876-5432" << "";
        QTest::newRow("DDD 23 with +55") << "" << "+55 23 99876-5432" << "";
        QTest::newRow("DDD 23 field, 21 inside") << "23" << "(21) 99876-5432" << "5521998765432";
        QTest::newRow("DDD 55 (RS)") << "55" << "99876-5432" << "5555998765432";
        QTest::newRow("DDD 99 (MA)") << "99" << "3222-1234" << "559932221234";
        QTest::newRow("DDD 79 (SE)") << "" << "(79) 99876-5432" << "5579998765432";
        QTest::newRow("letters") << "11" << "9987A-5432" << "";
        QTest::newRow("extension") << "11" << "3222-1100 ramal 2" << "";
        QTest::newRow("letters in DDD") << "1a" << "99876-5432" << "";
        QTest::newRow("foreign number") << "" << "+1 212 555 0100" << "";
        QTest::newRow("Portugal") << "" << "+351 912 345 678" << "";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("blanks") << "  " << "   " << "";
        QTest::newRow("plus alone") << "" << "+" << "";
        QTest::newRow("fullwidth digits") << "11" << QStringLiteral("\uFF19\uFF19\uFF18\uFF17\uFF16\uFF15\uFF14\uFF13\uFF12") << "";
        QTest::newRow("10000 digits") << "11" << QString(10000, QLatin1Char('9')) << "";
    }
    void telefone()
    {
        QFETCH(QString, ddd);
        QFETCH(QString, telefone);
        QFETCH(QString, numero);
        QCOMPARE(normalizarTelefone(ddd, telefone), numero);
        if (numero.isEmpty())
            QCOMPARE(telefoneLegivel(ddd, telefone), (ddd.trimmed().isEmpty() ? telefone.trimmed()
                                                      : telefone.trimmed().isEmpty()
                                                          ? ddd.trimmed()
                                                          : ddd.trimmed() + QStringLiteral(" - ") + telefone.trimmed()));
    }

    // Every two-digit code tried: exactly the 67 in use take a number.
    void sessentaESeteDdds()
    {
        QStringList aceitos;
        for (int d = 0; d <= 99; ++d) {
            const QString ddd = QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
            if (!normalizarTelefone(ddd, QStringLiteral("99876-5432")).isEmpty())
                aceitos << ddd;
        }
        QCOMPARE(aceitos.size(), 67);
        for (const char* fora : {"10", "20", "23", "25", "26", "29", "30", "36", "39", "40", "50", "52", "56", "57",
                                 "58", "59", "60", "70", "72", "76", "78", "80", "90"})
            QVERIFY2(!aceitos.contains(QLatin1String(fora)), fora);
    }

    void telefoneLegivelFormata()
    {
        QCOMPARE(telefoneLegivel("11", "998765432"), QStringLiteral("(11) 99876-5432"));
        QCOMPARE(telefoneLegivel("", "3132221100"), QStringLiteral("(31) 3222-1100"));
    }

    void codificacao_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("codificado");
        QTest::newRow("plain") << "Ola" << QByteArray("Ola");
        QTest::newRow("blank") << "a b" << QByteArray("a%20b");
        QTest::newRow("accents") << QStringLiteral("Olá, João! às") << QByteArray("Ol%C3%A1%2C%20Jo%C3%A3o%21%20%C3%A0s");
        QTest::newRow("ampersand") << "A&B" << QByteArray("A%26B");
        QTest::newRow("question mark") << "sim?" << QByteArray("sim%3F");
        QTest::newRow("hash") << "#1" << QByteArray("%231");
        QTest::newRow("plus and equals") << "a+b=c" << QByteArray("a%2Bb%3Dc");
        QTest::newRow("percent") << "50%" << QByteArray("50%25");
        QTest::newRow("line break") << "a\nb" << QByteArray("a%0Ab");
        QTest::newRow("windows line break") << "a\r\nb" << QByteArray("a%0Ab");
        QTest::newRow("old mac line break") << "a\rb" << QByteArray("a%0Ab");
        QTest::newRow("control characters dropped") << QStringLiteral("a\x01") + QChar(0) + QStringLiteral("b\tc")
                                                     << QByteArray("ab%09c");
        QTest::newRow("emoji") << QStringLiteral("oi 😀") << QByteArray("oi%20%F0%9F%98%80");
        QTest::newRow("unreserved kept") << "a-b_c.d~e" << QByteArray("a-b_c.d~e");
    }
    void codificacao()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, codificado);
        QCOMPARE(codificarParaUrl(texto), codificado);
        // The link keeps the encoding: nothing of the text can end the query
        // or start another parameter.
        const QUrl link = linkWhatsApp(QStringLiteral("5511998765432"), texto);
        QVERIFY(link.isValid());
        QCOMPARE(link.toEncoded(), QByteArray("https://wa.me/5511998765432?text=") + codificado);
        QCOMPARE(link.host(), QStringLiteral("wa.me"));
        QCOMPARE(link.path(), QStringLiteral("/5511998765432"));
        QVERIFY(!link.hasFragment());
    }

    void email_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valido");
        QTest::newRow("plain") << "ana@salao.com.br" << true;
        QTest::newRow("plus and dots") << "ana.maria+agenda@exemplo.com" << true;
        QTest::newRow("no at") << "ana.salao.com" << false;
        QTest::newRow("two ats") << "ana@x@salao.com" << false;
        QTest::newRow("no domain dot") << "ana@salao" << false;
        QTest::newRow("blank inside") << "ana @salao.com" << false;
        QTest::newRow("extra header") << "ana@salao.com?bcc=outro@x.com" << false;
        QTest::newRow("ampersand") << "ana@salao.com&body=x" << false;
        QTest::newRow("two addresses") << "ana@salao.com;bia@salao.com" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("too long") << QString(250, QLatin1Char('a')) + "@x.com" << false;
    }
    void email()
    {
        QFETCH(QString, email);
        QFETCH(bool, valido);
        QCOMPARE(emailValido(email), valido);
    }

    void linkDeEmail()
    {
        const QUrl link = linkEmail(QStringLiteral("ana@salao.com"), QStringLiteral("Lembrete: 15/12 às 09:00"),
                                    QStringLiteral("Olá & até\nlogo?"));
        QCOMPARE(link.toEncoded(), QByteArray("mailto:ana@salao.com?subject=Lembrete%3A%2015%2F12%20%C3%A0s%2009%3A00"
                                              "&body=Ol%C3%A1%20%26%20at%C3%A9%0Alogo%3F"));
        QCOMPARE(link.scheme(), QStringLiteral("mailto"));
    }

    void modelo_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("desconhecidos");
        QTest::newRow("default")
            << modeloPadrao()
            << QStringLiteral("Olá, Ana Cabelos! Lembrando do seu horário em SALAO BELEZA terça-feira, 15/12/2026, às "
                              "09:00. Responda SIM para confirmar.")
            << QStringList();
        QTest::newRow("the professional") << "{cliente}, com {profissional}" << "Ana Cabelos, com Julia Prado"
                                          << QStringList();
        QTest::newRow("every field") << "{cliente}|{data}|{hora}|{dia_semana}|{empresa}|{telefone_empresa}"
                                     << QStringLiteral("Ana Cabelos|15/12/2026|09:00|terça-feira|SALAO BELEZA|(11) "
                                                       "3222-1100")
                                     << QStringList();
        QTest::newRow("case ignored") << "{Cliente} {HORA}" << "Ana Cabelos 09:00" << QStringList();
        QTest::newRow("unknown kept as typed")
            << "{nome}, {cliente}! {nome} {x y}" << "{nome}, Ana Cabelos! {nome} {x y}"
            << QStringList{QStringLiteral("{nome}"), QStringLiteral("{x y}")};
        QTest::newRow("empty braces") << "a {} b" << "a {} b" << QStringList{QStringLiteral("{}")};
        QTest::newRow("unclosed brace") << "{cliente" << "{cliente" << QStringList();
        QTest::newRow("nested braces") << "{{cliente}}" << "{Ana Cabelos}" << QStringList();
        QTest::newRow("no fields") << "Até amanhã!" << "Até amanhã!" << QStringList();
        QTest::newRow("line breaks kept") << "{cliente}\n{hora}" << "Ana Cabelos\n09:00" << QStringList();
    }
    void modelo()
    {
        QFETCH(QString, modelo);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, desconhecidos);
        const Campos campos{nomeParaMensagem(QStringLiteral("ANA CABELOS")), QDate(2026, 12, 15), QTime(9, 0, 30),
                            QStringLiteral("SALAO BELEZA"), QStringLiteral("(11) 3222-1100"),
                            nomeParaMensagem(QStringLiteral("JULIA PRADO"))};
        QCOMPARE(preencherModelo(modelo, campos), mensagem);
        QCOMPARE(camposDesconhecidos(modelo), desconhecidos);
    }

    // A value is put in once: a name that holds a field stays as it is.
    void valoresNaoSaoRelidos()
    {
        const Campos campos{QStringLiteral("{hora} & #1?"), QDate(2026, 12, 15), QTime(9, 0), QStringLiteral("{cliente}"), {}, {}};
        QCOMPARE(preencherModelo(QStringLiteral("{cliente}/{empresa}"), campos), QStringLiteral("{hora} & #1?/{cliente}"));
    }

    void nome_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("upper case") << "ANA MARIA DA SILVA" << "Ana Maria da Silva";
        QTest::newRow("accents") << QStringLiteral("JOÃO D'ÁVILA E SÁ") << QStringLiteral("João D'Ávila e Sá");
        QTest::newRow("hyphen") << "ANA-CLARA DOS SANTOS" << "Ana-Clara dos Santos";
        QTest::newRow("mixed case kept") << "Ana da Silva" << "Ana da Silva";
        QTest::newRow("blanks") << "  BIA   SOUZA " << "Bia Souza";
        QTest::newRow("particle first") << "DA COSTA" << "Da Costa";
        QTest::newRow("empty") << "" << "";
    }
    void nome()
    {
        QFETCH(QString, nome);
        QFETCH(QString, mensagem);
        QCOMPARE(nomeParaMensagem(nome), mensagem);
    }

    void proximoDia_data()
    {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<bool>("domingoComAgendamentos");
        QTest::addColumn<QDate>("dia");
        QTest::newRow("monday -> tuesday") << QDate(2026, 12, 14) << false << QDate(2026, 12, 15);
        QTest::newRow("friday -> saturday") << QDate(2026, 12, 18) << false << QDate(2026, 12, 19);
        QTest::newRow("saturday -> monday") << QDate(2026, 12, 19) << false << QDate(2026, 12, 21);
        QTest::newRow("saturday -> sunday with bookings") << QDate(2026, 12, 19) << true << QDate(2026, 12, 20);
        QTest::newRow("sunday -> monday") << QDate(2026, 12, 20) << false << QDate(2026, 12, 21);
    }
    void proximoDia()
    {
        QFETCH(QDate, hoje);
        QFETCH(bool, domingoComAgendamentos);
        QFETCH(QDate, dia);
        QCOMPARE(proximoDiaDeExpediente(hoje, [&](const QDate&) { return domingoComAgendamentos; }), dia);
    }

    void serie_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<int>("repeticao");
        QTest::addColumn<int>("vezes");
        QTest::addColumn<QDate>("ate");
        QTest::addColumn<QList<QDate>>("datas");
        QTest::addColumn<bool>("cortada");
        const QDate d(2026, 12, 15);
        QTest::newRow("weekly 3") << d << int(Repeticao::Semanal) << 3 << QDate()
                                  << QList<QDate>{d, d.addDays(7), d.addDays(14)} << false;
        QTest::newRow("fortnightly 3") << d << int(Repeticao::Quinzenal) << 3 << QDate()
                                       << QList<QDate>{d, d.addDays(14), d.addDays(28)} << false;
        QTest::newRow("every 4 weeks 2") << d << int(Repeticao::QuatroSemanas) << 2 << QDate()
                                         << QList<QDate>{d, d.addDays(28)} << false;
        QTest::newRow("monthly keeps the day after a short month")
            << QDate(2027, 1, 31) << int(Repeticao::Mensal) << 4 << QDate()
            << QList<QDate>{QDate(2027, 1, 31), QDate(2027, 2, 28), QDate(2027, 3, 31), QDate(2027, 4, 30)} << false;
        QTest::newRow("until a date, inclusive")
            << d << int(Repeticao::Quinzenal) << 0 << d.addDays(28) << QList<QDate>{d, d.addDays(14), d.addDays(28)}
            << false;
        QTest::newRow("until the first date") << d << int(Repeticao::Semanal) << 0 << d << QList<QDate>{d} << false;
        QTest::newRow("until before the start") << d << int(Repeticao::Semanal) << 0 << d.addDays(-1) << QList<QDate>{}
                                                << false;
        QTest::newRow("none") << d << int(Repeticao::Semanal) << 0 << QDate() << QList<QDate>{} << false;
        QTest::newRow("negative") << d << int(Repeticao::Semanal) << -5 << QDate() << QList<QDate>{} << false;
        QList<QDate> semanas;
        for (int i = 0; i < 52; ++i)
            semanas << d.addDays(7 * i);
        QTest::newRow("52 weeks") << d << int(Repeticao::Semanal) << 52 << QDate() << semanas << false;
        QTest::newRow("more than 52 asked") << d << int(Repeticao::Semanal) << 9999 << QDate() << semanas << true;
        QTest::newRow("until ten years on") << d << int(Repeticao::Semanal) << 0 << d.addYears(10) << semanas << true;
    }
    void serie()
    {
        QFETCH(QDate, inicio);
        QFETCH(int, repeticao);
        QFETCH(int, vezes);
        QFETCH(QDate, ate);
        QFETCH(QList<QDate>, datas);
        QFETCH(bool, cortada);
        QCOMPARE(datasDaSerie(inicio, Repeticao(repeticao), vezes, ate), datas);
        QCOMPARE(serieCortada(inicio, Repeticao(repeticao), vezes, ate), cortada);
    }

    // Six months every two weeks from mid-December: 13 dates, one step.
    void seisMesesACadaDuasSemanas()
    {
        const QVector<QDate> d = datasDaSerie(QDate(2026, 12, 15), Repeticao::Quinzenal, 0, QDate(2027, 6, 15));
        QCOMPARE(d.size(), 14);
        QCOMPARE(d.last(), QDate(2026, 12, 15).addDays(14 * 13));
    }
};

QTEST_MAIN(TestLembreteRegras)
#include "tst_lembrete_regras.moc"
