#pragma once
// The hostile-input sweep: every editable field of a set of screens gets
// quotes, wildcards, 10,000 characters, control characters and NUL, emoji
// and right-to-left text, letters and other scripts' digits in numbers,
// negative, zero and huge figures. Each text is either refused with a clear
// message, or stored exactly as the control shows it (read back from the
// database); no other row changes and nothing crashes.
//
// One database and one window per screen serve a whole program: after each
// case the window is closed as "Cancelar" closes it and every table is put
// back as it was seeded, so a case costs the typing and the save, not a
// database copy or a new window.
//
// A program describes its screens and fields in tables and hands them to a
// Varredura:
//
//   class TestHostilX : public QObject {
//       Q_OBJECT
//       hostil::Varredura varredura{telas(), campos()};
//   private Q_SLOTS:
//       void initTestCase() { varredura.iniciar(semear); }
//       void cleanupTestCase() { varredura.encerrar(); }
//       void campoHostil_data() { varredura.linhasDeCampos(); }
//       void campoHostil() { varredura.campoHostil(); }
//   };
//
// A field that only searches or filters (nothing of it is stored) goes in
// the Filtro table, with filtroHostil(): the ledger and the orders stay as
// they were, and a refused text is said so and the box shows the last good
// value again.

#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class FbConnection;

namespace hostil {

// Condicao: a payment condition, a text that is also read as days apart.
enum class Tipo { Texto, Condicao, Inteiro, Dinheiro };

// A screen: how to make it, bring a new record into editing, and save it.
// `alvo` is the seeded row the screen writes to, when it changes an existing
// row (a settlement) instead of adding one; 0 otherwise. The one window of
// a screen serves every case: closed as "Cancelar" and shown again, a screen
// must come back as it first opened.
struct Tela {
    const char* nome;
    std::function<std::unique_ptr<QWidget>()> criar;
    std::function<void(QWidget*)> novoRegistro;
    std::function<void(QWidget*)> gravar;
    int alvo = 0;
};

// An editable field: the table and column its text goes to.
struct Campo {
    const char* tela;
    const char* objeto;
    const char* tabela;
    const char* coluna;
    Tipo tipo;
};

// A field that searches or filters: nothing of it is stored. `soDaLista`:
// it takes only a value of its list (a month, a year), so any text that is
// not a number must be refused with a message.
struct Filtro {
    const char* tela;
    const char* objeto;
    bool soDaLista = false;
};

QStringList textosHostis(Tipo tipo);

// A box the user can act on: Portuguese words, not the database's or the
// library's own text.
bool mensagemClara(const QString& texto);

// Puts the text in as a paste or an assistive tool would; returns what the
// control shows then, or a null string for a control it cannot go in.
QString porTexto(QWidget* controle, const QString& texto);
// Leaves the control as Tab would.
void sair(QWidget* controle);

// Every row of a table (by ID) as text, to see that no other row changed.
QMap<QString, QString> linhas(FbConnection& c, const QString& tabela);

// Every table of the database as it was when taken; restaurar() deletes the
// rows added since, puts back the ones removed and the values changed, in
// one transaction. Triggers fire on the way; tables they keep are put back
// after them.
class RetratoDoBanco {
public:
    explicit RetratoDoBanco(FbConnection& c);
    ~RetratoDoBanco();
    void restaurar();

private:
    struct Tabela;
    FbConnection& m_conexao;
    std::vector<std::unique_ptr<Tabela>> m_tabelas;
};

class Varredura {
public:
    Varredura(QVector<Tela> telas, QVector<Campo> campos, QVector<Tela> telasDeBusca = {},
              QVector<Filtro> filtros = {});
    ~Varredura();

    // The one database of the program, seeded by `semear`; `ambiente` (if
    // given) makes what the screens call on (shared windows, links) and is
    // freed after the screens.
    void iniciar(const std::function<void(TestSession&)>& semear,
                 const std::function<std::shared_ptr<void>()>& ambiente = {});
    void encerrar();

    // The QTest data rows and the case of the field sweep.
    void linhasDeCampos() const;
    void campoHostil();
    // The same for the filters: one case per field takes every text in turn.
    void linhasDeFiltros() const;
    void filtroHostil();

    TestSession& sessao() { return *m_sessao; }
    RecordingMessageService& caixas() { return m_caixas; }

private:
    QWidget* abrir(const QVector<Tela>& lista, const QString& nome, const Tela** tela);
    void restaurar(QWidget* janela);

    QVector<Tela> m_telas;
    QVector<Campo> m_campos;
    QVector<Tela> m_telasDeBusca;
    QVector<Filtro> m_filtros;
    std::unique_ptr<TestSession> m_sessao;
    std::shared_ptr<void> m_ambiente;
    std::unique_ptr<RetratoDoBanco> m_retrato;
    std::map<QString, std::unique_ptr<QWidget>> m_janelas;
    RecordingMessageService m_caixas;
};

} // namespace hostil
