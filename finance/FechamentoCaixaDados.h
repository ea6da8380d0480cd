#pragma once
// Reading and writing the daily cash closings (tables FECHAMENTO_CAIXA and
// FECHAMENTO_CAIXA_MEIO). A day's figures come from the installments the
// cash-flow ledger counts as settled that day: STATUS 'PG' with that payment
// date, of a receivable or a payable, the amount paid or else the amount
// due. A closing belongs to the company chosen at login and counts that
// company's accounts; accounts without a company (old ones entered by hand)
// show on a line of their own in every company's closing, outside every
// drawer. One closing holds per company and day; reopening keeps it,
// marked, with its reason.

#include "finance/FechamentoCaixaRegras.h"

#include <QDate>
#include <QTime>
#include <QVariant>
#include <optional>
#include <stdexcept>

class FbConnection;
class FbTransaction;

namespace FechamentoCaixaDados {

struct Fechamento {
    qint64 id = 0;
    QDate dia;
    int idEmp = 0;
    int idUsuario = 0;
    QString usuario;          // name of who closed it
    QDate dataFechamento;
    QTime horaFechamento;
    Decimal saldoInicial;
    QString obs;
    QVector<FechamentoCaixaRegras::Meio> meios;
    bool reaberto = false;
    QString motivoReabertura;
    QString usuarioReabertura;
    QDate dataReabertura;
    QTime horaReabertura;
    QDate alteradoData;       // a settlement of the day changed after closing (invalid: none)
    QTime alteradoHora;
};

// The day's settled installments of the company and of the accounts
// without a company, summed by means and kind (in `transacao` when given).
QVector<FechamentoCaixaRegras::Movimento> lerMovimentos(FbConnection& connection, const QDate& dia, int idEmp,
                                                        FbTransaction* transacao = nullptr);

// The cash counted at the company's last closing before `dia` that holds;
// zero when there is none.
Decimal saldoInicial(FbConnection& connection, const QDate& dia, int idEmp, FbTransaction* transacao = nullptr);

// The day's figures as the database holds them now: the opening cash and
// the lines (nothing counted).
struct Figuras {
    Decimal saldoInicial;
    QVector<FechamentoCaixaRegras::Meio> linhas;
    // Same opening cash and lines, counts aside.
    bool iguais(const Figuras& outras) const;
};
Figuras figuras(FbConnection& connection, const QDate& dia, int idEmp, FbTransaction* transacao = nullptr);

// Refusal of gravar: the day's figures are no longer those the closing was
// made from (another workstation settled or reversed meanwhile).
class FigurasMudaram : public std::runtime_error {
public:
    FigurasMudaram();
};

// The closing of that day that holds, if any.
std::optional<Fechamento> vigente(FbConnection& connection, const QDate& dia, int idEmp);
// The reopened closings of that day, oldest first.
QVector<Fechamento> reabertos(FbConnection& connection, const QDate& dia, int idEmp);

// Stores a closing with its lines in one transaction and gives its ID. The
// transaction holds off every other workstation's change of installments
// and accounts while it reads the day's figures again and stores them, so
// what is stored is the day as committed at that moment; when they differ
// from the closing's (its opening cash and lines), it throws FigurasMudaram
// and stores nothing. Refuses (DbError) a day that another closing already
// holds.
qint64 gravar(FbConnection& connection, const Fechamento& fechamento);

// Reopens the closing: it stays stored, marked reopened with the reason,
// who and when. Refuses (DbError) one already reopened.
void reabrir(FbConnection& connection, qint64 id, const QString& motivo, int idUsuario, const QDate& data,
             const QTime& hora);

// Whether a closing holds on `dia` for an account of company `idEmp` (null:
// an account without company, counted by every company).
bool diaFechado(FbConnection& connection, const QDate& dia, const QVariant& idEmp);

// "FANTASIA - RAZAOSOCIAL" of a company (empty when it does not exist).
QString nomeEmpresa(FbConnection& connection, int idEmp);

} // namespace FechamentoCaixaDados
