#pragma once
// What the reminders read and write in the database: the bookings of a day
// with their customers' contacts and whether the reminder went out, the
// company's reminder text, and the record of a reminder sent. And sending
// one: the link opened on the desktop, then, once the user says the message
// went, the record. Each reminder is signed by the booking's own company,
// whichever company is signed in.

#include "agenda/LembreteRegras.h"

#include <QDateTime>
#include <QVector>
#include <optional>

class FbConnection;
class QWidget;

namespace AgendaLembretes {

// One booking as the reminders see it.
struct Linha {
    qint64 idAgenda = 0;
    int idEmp = 0; // the booking's company (0: none recorded)
    QDate data;
    QTime hora;
    QString cliente;
    QString ddd;
    QString telefone;
    QString email;
    // When the reminder went out for this day and time (null: not sent).
    QDateTime enviadoEm;
    QString meio;
    QString profissional;

    // The number for WhatsApp, empty when the phone is not usable.
    QString numero() const { return Lembrete::normalizarTelefone(ddd, telefone); }
    bool temEmail() const { return Lembrete::emailValido(email.trimmed()); }
    bool enviado() const { return enviadoEm.isValid(); }
};

// How a booking's reminder goes out.
enum class Meio { WhatsApp, Email, Nenhum };
Meio meioDe(const Linha& linha);
// "WhatsApp" or "E-mail" (as stored in AGENDA_LEMBRETE.MEIO and shown).
QString nomeDoMeio(Meio meio);
// Why a booking's reminder has nowhere to go: "Telefone inválido" (a phone
// that can't be used, no e-mail), "E-mail inválido" (an e-mail that can't
// be used, no phone) or "Sem contato válido" (neither, or both unusable).
// Empty when it can go.
QString semContato(const Linha& linha);
// "Enviado em 14/12/2026 às 10:05 (WhatsApp)", "Não enviado" or semContato().
QString situacao(const Linha& linha);

// Bookings of a day, by time.
QVector<Linha> doDia(FbConnection& c, const QDate& dia);
std::optional<Linha> doAgendamento(FbConnection& c, qint64 idAgenda);
bool diaTemAgendamentos(FbConnection& c, const QDate& dia);

// The company's name and phone, as the message shows them.
struct Empresa {
    QString fantasia;
    QString telefone;
};
Empresa empresa(FbConnection& c, int idEmp);

// The most characters a template holds.
constexpr int kTamanhoModelo = 2000;
// The company's saved template, or the default one.
QString modelo(FbConnection& c, int idEmp);
// Saves the company's template; throws DbError when it is too long.
void salvarModelo(FbConnection& c, int idEmp, const QString& texto);

Lembrete::Campos campos(const Linha& linha, const Empresa& empresa);

// Who signs a booking's reminder: the booking's company (the signed-in one
// for a booking without it), with its name, phone and template.
struct Remetente {
    int idEmp = 0;
    Empresa empresa;
    QString modelo;
};
int empresaDo(const Linha& linha, int idEmpLogada);
Remetente remetente(FbConnection& c, int idEmp);

// Opens the booking's WhatsApp link (or the e-mail one when there is no
// usable phone) with the message written; says why when it cannot. The
// channel opened, or nothing.
std::optional<Meio> abrir(const Linha& linha, const Remetente& remetente, QWidget* parent);
// Records that the reminder went out now through `meio`; says why when the
// record fails.
bool registrar(FbConnection& c, const Linha& linha, Meio meio, QWidget* parent);

// "O lembrete de ANA já foi enviado em 13/12/2026 às 10:00. Deseja enviar de novo?"
QString perguntaReenvio(const Linha& linha);

// Sends one reminder from the agenda: asks first when it already went out
// for this day and time, opens the link, asks whether the message went and
// records it only then. True when recorded.
bool enviar(FbConnection& c, const Linha& linha, const Remetente& remetente, QWidget* parent);

} // namespace AgendaLembretes
