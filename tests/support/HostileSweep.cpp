#include "tests/support/HostileSweep.h"

#include "data/ClientDataSet.h"
#include "data/DbError.h"
#include "data/Decimal.h"
#include "data/FbConnection.h"
#include "data/SqlQuery.h"
#include "tests/support/GuiDriver.h"
#include "ui/Accessibility.h"
#include "ui/DisplayFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

namespace hostil {

QStringList textosHostis(Tipo tipo)
{
    QStringList comuns = {
        QStringLiteral("O'BRIEN"),
        QStringLiteral("'; DROP TABLE CLIENTE; --"),
        QStringLiteral("100% _certo_"),
        QString(10000, QLatin1Char('X')),
        QStringLiteral("tab\tnova\nlinha\x01") + QChar(0) + QStringLiteral("fim"),
        QStringLiteral("😀 salão 👩‍🔧"),
        QStringLiteral("עברית العربية"),
    };
    if (tipo == Tipo::Texto)
        return comuns;
    // Shaped like a payment condition (days apart by "/"), but not one.
    if (tipo == Tipo::Condicao)
        return comuns + QStringList{QStringLiteral("30/abc/-5"), QStringLiteral("99999999999"),
                                    QStringLiteral("30/60/\"90\"")};
    return comuns + QStringList{QStringLiteral("abc"),
                                QStringLiteral("\uFF11\uFF12,50"),
                                QStringLiteral("\u0661\u0662"),
                                QStringLiteral("-5"),
                                QStringLiteral("0"),
                                QStringLiteral("99999999999999999999"),
                                QStringLiteral("9999999999999999,99"),
                                QStringLiteral("1e5")};
}

bool mensagemClara(const QString& texto)
{
    static const QStringList cru = {QStringLiteral("SQL"),       QStringLiteral("error"),
                                    QStringLiteral("Error"),     QStringLiteral("exception"),
                                    QStringLiteral("violation"), QStringLiteral("invalid"),
                                    QStringLiteral("overflow"),  QStringLiteral("truncat")};
    if (texto.trimmed().isEmpty())
        return false;
    for (const QString& palavra : cru)
        if (texto.contains(palavra))
            return false;
    return true;
}

QString porTexto(QWidget* controle, const QString& texto)
{
    if (auto* e = qobject_cast<QLineEdit*>(controle)) {
        e->setFocus();
        e->setText(texto);
        return e->text();
    }
    if (auto* m = qobject_cast<QPlainTextEdit*>(controle)) {
        m->setFocus();
        m->setPlainText(texto);
        return m->toPlainText();
    }
    if (auto* c = qobject_cast<QComboBox*>(controle)) {
        c->setFocus();
        if (c->isEditable())
            c->lineEdit()->setText(texto);
        else
            c->setCurrentText(texto); // only one of its items can be chosen
        return c->currentText();
    }
    return {};
}

void sair(QWidget* controle)
{
    // An editable list box is left through its text box, where the typed text is read.
    auto* c = qobject_cast<QComboBox*>(controle);
    gui::focusOut(c && c->isEditable() ? c->lineEdit() : controle);
}

QMap<QString, QString> linhas(FbConnection& c, const QString& tabela)
{
    QMap<QString, QString> out;
    const ResultSet rs = c.select(QStringLiteral("SELECT * FROM ") + tabela);
    for (const Row& r : rs.rows) {
        QStringList valores;
        for (const QVariant& v : r)
            valores << plainText(v);
        out.insert(r.value(rs.indexOf(QStringLiteral("ID"))).toString(), valores.join(QChar(0x1F)));
    }
    return out;
}

// --- the database put back

namespace {

QString semBrancosFinais(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QString textoDaLinha(const Row& r, const QList<int>& colunas)
{
    QStringList out;
    for (int i : colunas)
        out << plainText(r.value(i), QStringLiteral("\x01null"));
    return out.join(QChar(0x1F));
}

QStringList nomesDe(FbConnection& c, const QString& sql, const SqlParams& p = {})
{
    QStringList out;
    for (const Row& r : c.select(sql, p).rows)
        out << r.value(0).toString().trimmed();
    return out;
}

} // namespace

struct RetratoDoBanco::Tabela {
    QString nome;
    QStringList colunas;
    QList<int> chave;       // positions of the primary key's columns; empty: none
    QList<int> todas;
    QMap<QString, Row> linhas; // by key (the whole row when there is no key)

    QMap<QString, Row> ler(FbConnection& c, FbTransaction* t) const
    {
        QMap<QString, Row> out;
        const ResultSet rs = c.select(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QLatin1Char(',')), nome), {}, t);
        for (const Row& r : rs.rows) {
            QString k = textoDaLinha(r, chave.isEmpty() ? todas : chave);
            // Rows without a key that repeat are told apart by their order.
            while (out.contains(k))
                k += QLatin1Char('+');
            out.insert(k, r);
        }
        return out;
    }

    SqlParams parametros(const Row& r, const QList<int>& quais) const
    {
        SqlParams p;
        for (int i : quais)
            p.set(QStringLiteral("P%1").arg(i), r.value(i));
        return p;
    }

    QString onde(const QList<int>& quais) const
    {
        QStringList partes;
        for (int i : quais)
            partes << QStringLiteral("%1 = :P%2").arg(colunas[i]).arg(i);
        return partes.join(QStringLiteral(" AND "));
    }

    // Statements that bring the table back to its picture, in the order to try them.
    QVector<QPair<QString, SqlParams>> passos(const QMap<QString, Row>& agora) const
    {
        QVector<QPair<QString, SqlParams>> out;
        if (chave.isEmpty()) {
            if (agora.keys() == linhas.keys())
                return out;
            out.append({QStringLiteral("DELETE FROM ") + nome, {}});
            for (const Row& r : linhas)
                out.append(inserir(r));
            return out;
        }
        QList<int> resto;
        for (int i : todas)
            if (!chave.contains(i))
                resto << i;
        for (auto it = linhas.cbegin(); it != linhas.cend(); ++it) {
            const auto atual = agora.constFind(it.key());
            if (atual == agora.cend()) {
                out.append(inserir(it.value()));
            } else if (textoDaLinha(*atual, todas) != textoDaLinha(it.value(), todas) && !resto.isEmpty()) {
                QStringList sets;
                for (int i : resto)
                    sets << QStringLiteral("%1 = :P%2").arg(colunas[i]).arg(i);
                SqlParams p = parametros(it.value(), resto);
                const SqlParams k = parametros(it.value(), chave);
                for (const auto& item : k.items())
                    p.set(item.first, item.second);
                out.append({QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(nome, sets.join(QStringLiteral(", ")), onde(chave)), p});
            }
        }
        for (auto it = agora.cbegin(); it != agora.cend(); ++it)
            if (!linhas.contains(it.key()))
                out.append({QStringLiteral("DELETE FROM %1 WHERE %2").arg(nome, onde(chave)), parametros(it.value(), chave)});
        return out;
    }

    QPair<QString, SqlParams> inserir(const Row& r) const
    {
        QStringList marcas;
        for (int i : todas)
            marcas << QStringLiteral(":P%1").arg(i);
        return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(nome, colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                parametros(r, todas)};
    }
};

RetratoDoBanco::RetratoDoBanco(FbConnection& c) : m_conexao(c)
{
    const QStringList tabelas = nomesDe(c, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                                          "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                                          "AND COALESCE(RDB$RELATION_TYPE, 0) = 0 ORDER BY 1"));
    for (const QString& nome : tabelas) {
        auto t = std::make_unique<Tabela>();
        t->nome = nome;
        SqlParams p;
        p.set(QStringLiteral("T"), nome);
        t->colunas = nomesDe(c, QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T "
                                               "AND RDB$FIELD_SOURCE NOT IN (SELECT RDB$FIELD_NAME FROM RDB$FIELDS "
                                               "WHERE RDB$COMPUTED_BLR IS NOT NULL) ORDER BY RDB$FIELD_POSITION"),
                             p);
        const QStringList chave = nomesDe(c, QStringLiteral("SELECT s.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS k "
                                                            "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = k.RDB$INDEX_NAME "
                                                            "WHERE k.RDB$RELATION_NAME = :T AND k.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                                            "ORDER BY s.RDB$FIELD_POSITION"),
                                          p);
        for (int i = 0; i < t->colunas.size(); ++i) {
            t->todas << i;
            if (chave.contains(t->colunas[i]))
                t->chave << i;
        }
        t->linhas = t->ler(c, nullptr);
        m_tabelas.push_back(std::move(t));
    }
    // Tables without a key are the ones triggers keep (totals): put back last.
    std::stable_partition(m_tabelas.begin(), m_tabelas.end(), [](const auto& t) { return !t->chave.isEmpty(); });
}

RetratoDoBanco::~RetratoDoBanco() = default;

void RetratoDoBanco::restaurar()
{
    // A trigger fired by one step may change a table already put back (a
    // total kept from the installments): rounds until every table matches.
    for (int rodada = 0; rodada < 4; ++rodada) {
        FbTransaction t(m_conexao);
        QVector<QPair<QString, SqlParams>> pendentes;
        for (const auto& tabela : m_tabelas)
            pendentes += tabela->passos(tabela->ler(m_conexao, &t));
        if (pendentes.isEmpty())
            return;
        // A row that others point to goes after them: retry what the keys refused.
        QString ultimoErro;
        while (!pendentes.isEmpty()) {
            QVector<QPair<QString, SqlParams>> recusados;
            for (const auto& passo : pendentes) {
                try {
                    m_conexao.execute(passo.first, passo.second, &t);
                } catch (const DbError& e) {
                    recusados.append(passo);
                    ultimoErro = passo.first + QLatin1String(": ") + e.message();
                }
            }
            if (recusados.size() == pendentes.size())
                qFatal("the database could not be put back: %s", qPrintable(ultimoErro));
            pendentes = recusados;
        }
        t.commit();
    }
    qFatal("the database could not be put back: its triggers keep changing it");
}

// --- the sweep

Varredura::Varredura(QVector<Tela> telas, QVector<Campo> campos, QVector<Tela> telasDeBusca, QVector<Filtro> filtros)
    : m_telas(std::move(telas)), m_campos(std::move(campos)), m_telasDeBusca(std::move(telasDeBusca)),
      m_filtros(std::move(filtros))
{
}

Varredura::~Varredura()
{
    encerrar();
}

void Varredura::iniciar(const std::function<void(TestSession&)>& semear,
                        const std::function<std::shared_ptr<void>()>& ambiente)
{
    pinTestLocale();
    m_sessao = std::make_unique<TestSession>();
    semear(*m_sessao);
    if (ambiente)
        m_ambiente = ambiente();
    m_retrato = std::make_unique<RetratoDoBanco>(m_sessao->connection());
}

void Varredura::encerrar()
{
    m_janelas.clear();
    m_ambiente.reset();
    m_retrato.reset();
    m_sessao.reset();
}

QWidget* Varredura::abrir(const QVector<Tela>& lista, const QString& nome, const Tela** tela)
{
    *tela = nullptr;
    for (const Tela& t : lista)
        if (nome == QLatin1String(t.nome))
            *tela = &t;
    if (!*tela)
        return nullptr;
    std::unique_ptr<QWidget>& janela = m_janelas[nome];
    if (!janela)
        janela = (*tela)->criar();
    m_caixas.clear();
    janela->show();
    return janela.get();
}

void Varredura::restaurar(QWidget* janela)
{
    // Closed as "Cancelar" closes it: what was typed and not saved goes.
    if (auto* dialogo = qobject_cast<QDialog*>(janela))
        dialogo->reject();
    else
        janela->close();
    // Opened again, it starts with the focus where a new window has it, not
    // in the control of the last case (leaving that control runs its handler).
    if (QWidget* foco = janela->focusWidget())
        foco->clearFocus();
    // Nothing typed stays behind in the windows the screen called on either.
    for (QWidget* w : QApplication::topLevelWidgets())
        for (ClientDataSet* ds : w->findChildren<ClientDataSet*>()) {
            ds->cancelPending();
            if (ds->hasChanges())
                ds->cancelUpdates();
        }
    m_retrato->restaurar();
    m_caixas.clear();
}

void Varredura::linhasDeCampos() const
{
    QTest::addColumn<QString>("tela");
    QTest::addColumn<QString>("objeto");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("texto");
    for (const Campo& c : m_campos) {
        const QStringList textos = textosHostis(c.tipo);
        for (int i = 0; i < textos.size(); ++i)
            QTest::addRow("%s/%s/%d", c.tela, c.objeto, i)
                << QString::fromLatin1(c.tela) << QString::fromLatin1(c.objeto) << QString::fromLatin1(c.tabela)
                << QString::fromLatin1(c.coluna) << int(c.tipo) << textos[i];
    }
}

void Varredura::campoHostil()
{
    QFETCH(QString, tela);
    QFETCH(QString, objeto);
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QFETCH(int, tipo);
    QFETCH(QString, texto);

    FbConnection& conexao = m_sessao->connection();
    const Tela* t = nullptr;
    QWidget* janela = abrir(m_telas, tela, &t);
    QVERIFY2(janela, qPrintable(tela));
    const auto depoisDoCaso = qScopeGuard([this, janela] { restaurar(janela); });
    const QString alvo = QString::number(t->alvo);

    t->novoRegistro(janela);
    QVERIFY2(m_caixas.shown().isEmpty(), qPrintable(m_caixas.texts().join(QLatin1Char('|'))));
    // Taken after the record was started: "Novo" of an account stores it at once.
    const QMap<QString, QString> antes = linhas(conexao, tabela);

    QWidget* controle = janela->findChild<QWidget*>(objeto);
    QVERIFY2(controle, qPrintable(objeto));
    const QString mostrado = porTexto(controle, texto);
    QVERIFY2(!mostrado.isNull() || qobject_cast<QComboBox*>(controle), "unknown control kind");
    sair(controle);
    // What the box shows when the user saves: a refused text gives way to
    // the value the record already had.
    const auto* caixa = qobject_cast<QLineEdit*>(controle);
    const QString aoGravar = caixa ? caixa->text() : QString();
    const bool podiaDigitar = controle->isEnabled() && !(caixa && caixa->isReadOnly());
    t->gravar(janela);

    // A message names the field as the screen shows it, never its column.
    const QString legenda = accessibleCaption(controle);
    for (const auto& b : m_caixas.shown()) {
        QVERIFY2(mensagemClara(b.text), qPrintable(b.text));
        if (coluna.contains(QLatin1Char('_')) && legenda != coluna)
            QVERIFY2(!b.text.contains(coluna), qPrintable(b.text));
    }
    // What told the user no: every box but a question asked before writing.
    bool recusou = false;
    for (const auto& b : m_caixas.shown())
        recusou = recusou || b.kind != MessageService::Kind::Confirmation;

    // No other row changed; at most one new row (for a settlement: the
    // rest still owed, in a new installment).
    const QMap<QString, QString> depois = linhas(conexao, tabela);
    QStringList novos;
    QStringList mudados;
    for (auto it = depois.cbegin(); it != depois.cend(); ++it) {
        if (!antes.contains(it.key()))
            novos << it.key();
        else if (antes.value(it.key()) != it.value())
            mudados << it.key();
    }
    QCOMPARE(depois.size() - novos.size(), antes.size());
    QVERIFY(novos.size() <= 1);

    // The row the text went to: new, or the one being edited.
    QString linha;
    if (t->alvo) {
        QVERIFY2(mudados.isEmpty() || mudados == QStringList{alvo}, qPrintable(mudados.join(QLatin1Char(','))));
        if (!mudados.isEmpty())
            linha = alvo;
        else
            QVERIFY(novos.isEmpty());
    } else if (tabela == QLatin1String("CONTA") && tela.startsWith(QLatin1String("contas"))) {
        // The account "Novo" stored is the one being saved.
        const QString emEdicao = QString::number(gui::child<ClientDataSet>(janela, "cdsConta")->asInteger("ID"));
        QVERIFY2(mudados.isEmpty() || mudados == QStringList{emEdicao}, qPrintable(mudados.join(QLatin1Char(','))));
        QVERIFY(novos.isEmpty());
        linha = emEdicao;
    } else {
        QVERIFY2(mudados.isEmpty(), qPrintable(QStringLiteral("rows changed: %1").arg(mudados.join(QLatin1Char(',')))));
        if (!novos.isEmpty())
            linha = novos.first();
    }

    if (linha.isEmpty()) {
        // Refused: with a message that says something.
        QVERIFY2(recusou, "nothing stored and nothing said");
        return;
    }
    if (!podiaDigitar)
        return; // worked out by the screen: the user cannot type there
    if (recusou && mudados.isEmpty() && novos.isEmpty())
        return; // refused with a message, the record as it was
    const QVariant guardado = scalar(conexao, QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(coluna, tabela, linha));
    switch (Tipo(tipo)) {
    case Tipo::Texto:
    case Tipo::Condicao: {
        const QString esperado = mostrado;
        if (recusou && semBrancosFinais(guardado.toString()) != semBrancosFinais(esperado))
            break; // refused with a message; the row kept its own value
        QCOMPARE(semBrancosFinais(guardado.toString()), semBrancosFinais(esperado));
        break;
    }
    case Tipo::Inteiro: {
        bool ok = false;
        const qlonglong n = mostrado.trimmed().toLongLong(&ok);
        if (!ok || recusou) {
            // Not a number (or no such record): a message said so.
            QVERIFY2(recusou, qPrintable(mostrado));
            QVERIFY2(guardado.toLongLong() != n || !ok, qPrintable(guardado.toString()));
            break;
        }
        QCOMPARE(guardado.toLongLong(), n);
        break;
    }
    case Tipo::Dinheiro: {
        const auto valor = parseMoneyText(mostrado);
        if (!valor || recusou) {
            // Not a figure, or one refused: a message said so, and nothing of it was
            // stored; what is stored is what the box showed again when saved.
            QVERIFY2(recusou, qPrintable(mostrado));
            const auto exibido = parseMoneyText(aoGravar);
            QVERIFY2(guardado.isNull() || tabela == QLatin1String("ITENS_PEDIDO") || valor
                         || (exibido && guardado.value<Decimal>() == *exibido),
                     qPrintable(valueToText(guardado) + QLatin1String(" | ") + aoGravar + QLatin1String(" | ")
                                + m_caixas.texts().join(QLatin1Char('|'))));
            break;
        }
        QCOMPARE(guardado.value<Decimal>(), *valor);
        break;
    }
    }
}

void Varredura::linhasDeFiltros() const
{
    QTest::addColumn<QString>("tela");
    QTest::addColumn<QString>("objeto");
    QTest::addColumn<bool>("soDaLista");
    for (const Filtro& f : m_filtros)
        QTest::addRow("%s/%s", f.tela, f.objeto) << QString::fromLatin1(f.tela) << QString::fromLatin1(f.objeto)
                                                 << f.soDaLista;
}

namespace {
// What a search must leave alone.
QString livroEPedidos(FbConnection& c)
{
    QStringList out;
    for (const char* tabela : {"CONTA", "PARCELA", "PEDIDO", "ITENS_PEDIDO"}) {
        const QMap<QString, QString> m = linhas(c, QString::fromLatin1(tabela));
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            out << QString::fromLatin1(tabela) + it.key() + QLatin1Char('=') + it.value();
    }
    return out.join(QLatin1Char('\n'));
}
} // namespace

void Varredura::filtroHostil()
{
    QFETCH(QString, tela);
    QFETCH(QString, objeto);
    QFETCH(bool, soDaLista);

    FbConnection& conexao = m_sessao->connection();
    const QString antes = livroEPedidos(conexao);
    const Tela* t = nullptr;
    QWidget* janela = abrir(m_telasDeBusca, tela, &t);
    QVERIFY2(janela, qPrintable(tela));
    const auto depoisDoCaso = qScopeGuard([this, janela] { restaurar(janela); });
    QTest::qWait(0);
    QVERIFY2(m_caixas.shown().isEmpty(), qPrintable(m_caixas.texts().join(QLatin1Char('|'))));
    QWidget* controle = janela->findChild<QWidget*>(objeto);
    QVERIFY2(controle, qPrintable(objeto));
    auto* combo = qobject_cast<QComboBox*>(controle);

    const QStringList textos = textosHostis(Tipo::Dinheiro);
    for (int i = 0; i < textos.size(); ++i) {
        const QString caso = QStringLiteral("text %1").arg(i);
        m_caixas.clear();
        const QString anterior = combo ? combo->currentText() : QString();
        const QString mostrado = porTexto(controle, textos[i]);
        QVERIFY2(!mostrado.isNull() || combo, "unknown control kind");
        sair(controle);
        t->gravar(janela);
        QTest::qWait(0);

        for (const auto& b : m_caixas.shown())
            QVERIFY2(mensagemClara(b.text), qPrintable(caso + QLatin1String(": ") + b.text));
        static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
        if (soDaLista && !numero.match(mostrado).hasMatch())
            QVERIFY2(!m_caixas.shown().isEmpty(), qPrintable(caso + QLatin1String(": nothing said")));
        if (!m_caixas.shown().isEmpty() && combo && combo->isEditable() && mostrado != anterior)
            QVERIFY2(combo->currentText() == anterior, qPrintable(caso + QLatin1String(": ") + combo->currentText()));
        QVERIFY2(janela->isVisible(), qPrintable(caso));
        QVERIFY2(livroEPedidos(conexao) == antes, qPrintable(caso));
    }
}

} // namespace hostil
