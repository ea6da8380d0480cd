#pragma once
// Repeated bookings in the database: the preview of a series (which dates
// are free, taken, past or without the slot), booking the free dates in one
// transaction linked as a series, and changing "this and the following"
// bookings of a series. Bookings that already have an order are never
// touched by a series change.

#include "agenda/AgendaRules.h"

#include <QDateTime>
#include <QSet>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class FbConnection;
class FbTransaction;

namespace AgendaSerie {

// The booking a series repeats.
struct Base {
    qint64 idAgenda = 0;
    int idCliente = 0;
    QString cliente;
    int idHora = 0;
    QTime hora;
    QDate data;
    // The series it already belongs to (0: none yet; the series takes the
    // base booking's number).
    qint64 idSerie = 0;
    // A booking of the agenda by professional repeats with its professional
    // (0: none), its length and its service.
    bool porProfissional = false;
    int idProfissional = 0;
    QTime horaFim;
    int idProduto = 0;
    qint64 serie() const { return idSerie ? idSerie : idAgenda; }
};
std::optional<Base> agendamento(FbConnection& c, qint64 idAgenda);

enum class Situacao { EsteAgendamento, Livre, Ocupada, Passada, SemHorario };

struct ItemPrevia {
    QDate data;
    Situacao situacao = Situacao::Livre;
    QString ocupante; // who holds the slot, when taken
    bool operator==(const ItemPrevia&) const = default;
};
QString textoSituacao(const ItemPrevia& item);

// Each date with its situation, as the database holds it now.
QVector<ItemPrevia> previa(FbConnection& c, const Base& base, const QVector<QDate>& datas, const QDateTime& agora,
                           FbTransaction* transacao = nullptr);
int livres(const QVector<ItemPrevia>& itens);

// Books the free dates of `vista` (the preview the user saw), except those
// the user left out, for the base booking's customer and slot, with `idEmp`
// and `idUsuario`, and links the base booking to the series: all in one
// transaction. The slot is locked and the dates are read again inside it;
// when any date to be booked (or kept) differs from `vista` (another
// workstation booked it meanwhile) nothing is written and the new preview is
// given back. Throws DbError when the database refuses a row (nothing is
// written then either).
struct Resultado {
    int agendados = 0;
    std::optional<QVector<ItemPrevia>> mudou;
};
Resultado agendarLivres(FbConnection& c, const Base& base, const QVector<ItemPrevia>& vista, const QDateTime& agora,
                        int idEmp, int idUsuario, const std::function<int()>& novoId,
                        const QSet<QDate>& deixadas = {});

// A booking of the series after (date, time) of the one being changed, as
// it was read: a series change writes it only while it is still so.
struct Seguinte {
    qint64 id = 0;
    QDate data;
    QTime hora;
    bool temPedido = false;
    int idHora = 0;
    int idCliente = 0;
    qint64 idSerie = 0;
    // A booking by professional (its own time, HORA_INICIO to HORA_FIM):
    // whose it is and how long it takes; 0 minutes for a slot-only one.
    int idProfissional = 0;
    int minutos = 0;
};
// The later bookings of series `idSerie` that are still the customer's: a
// booking given to someone else is no longer part of it, whatever it holds.
QVector<Seguinte> seguintes(FbConnection& c, qint64 idSerie, int idCliente, const QDate& data, const QTime& hora,
                            qint64 exceto);
int comPedido(const QVector<Seguinte>& s);

// The question before changing a booking of a series: names the customer,
// how many of their later bookings there are and from when to when.
QString pergunta(const QString& cliente, const QVector<Seguinte>& s, const QString& acao);
// The customer's name as the agenda shows it.
QString nomeDoCliente(FbConnection& c, int idCliente);

// Deletes the following bookings without an order, inside the caller's
// transaction; gives how many went. Throws DbError, naming the booking, when
// one is no longer as it was read (changed, given an order or removed by
// another workstation): the caller's transaction then writes nothing.
int excluirSeguintes(FbTransaction& t, const QVector<Seguinte>& s);

// Where the following bookings go when one of the series moves: as many
// days on as the moved one, into its new slot, for its (new) customer.
struct Mudanca {
    int dias = 0;
    int idHora = 0;
    QTime hora;
    int idCliente = 0;
    qint64 idMovido = 0; // the booking moved by hand, leaving its place
    qint64 serie = 0;    // the series they belong to afterwards (serieAposMudanca)
    // For bookings by professional: the slot length, and the name a refusal
    // gives the professional.
    int minutosDoHorario = 30;
    std::function<QString(int)> nomeProfissional = {};
};
// The series of a booking after it moves to `clienteDepois`: the same while
// the customer stays; none when it alone goes to another customer; a series
// of their own, numbered after the moved one, when the following ones go to
// the new customer with it.
QVariant serieAposMudanca(const QVariant& serieAntes, int clienteAntes, int clienteDepois, bool comSeguintes,
                          qint64 idMovido);
// Dates the following bookings without an order would land on that already
// hold another booking (not one of the series being moved).
QVector<QDate> conflitosDaMudanca(FbConnection& c, const QVector<Seguinte>& s, const Mudanca& m);
// Moves the following bookings without an order inside the caller's
// transaction; gives how many moved. Throws DbError like excluirSeguintes,
// and when a booking by professional would overlap another booking of the
// same professional at its new date (checked after the professional's turn
// of that day is taken, so no other workstation books in between).
int moverSeguintes(FbTransaction& t, const QVector<Seguinte>& s, const Mudanca& m);

} // namespace AgendaSerie
