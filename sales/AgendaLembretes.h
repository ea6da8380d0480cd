#pragma once
// What the reminders read and write in the database: the bookings of a day
// with their customers' contacts and whether the reminder went out, the
// company's reminder text, and the record of a reminder sent. And sending
// one: the link opened on the desktop, then the record.

#include "sales/LembreteRegras.h"

#include <QDateTime>
#include <QVector>
#include <optional>

class FbConnection;
class QWidget;

namespace AgendaLembretes {

// One booking as the reminders see it.
struct Linha {
    qint64 idAgenda = 0;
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
// "Enviado em 14/12/2026 às 10:05 (WhatsApp)", "Não enviado" or "Telefone inválido".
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

// Sends one reminder: asks first when it already went out for this day and
// time (unless `jaPerguntado`), opens the WhatsApp link (or the e-mail one
// when there is no usable phone), and records the send. Says why when it
// cannot. True when the link was opened and recorded.
bool enviar(FbConnection& c, const Linha& linha, const QString& modelo, const Empresa& empresa, QWidget* parent,
            bool jaPerguntado = false);

} // namespace AgendaLembretes
