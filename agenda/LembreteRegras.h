#pragma once
// Rules of the appointment reminders that need no window and no database:
// the customer's phone as WhatsApp wants it, the reminder text from the
// company's template, and the links handed to the desktop (wa.me, mailto).

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <functional>

namespace Lembrete {

// The phone as digits with the country code 55 ("5511998765432"), from the
// registry's DDD and TELEFONE. Spaces, dots, dashes and parentheses are
// ignored; a "+55" or "55" in front, or a trunk 0 before the DDD, is
// accepted; a DDD typed inside TELEFONE wins over the DDD field. Empty when
// the number cannot be a Brazilian mobile (9 digits starting with 9) or
// landline (8 digits starting with 2 to 5) in an area code in use (the 67
// of ANATEL's list): no DDD or one of no area, too short or too long,
// letters, another country, an old 8-digit mobile.
QString normalizarTelefone(const QString& ddd, const QString& telefone);

// The text that stands for an unusable phone in the lists.
QString telefoneInvalido();

// The phone as people read it: "(11) 99876-5432"; the text as typed when it
// is not a valid number.
QString telefoneLegivel(const QString& ddd, const QString& telefone);

// Whether an e-mail address can go into a mailto link as it is: one "@",
// no blanks, no characters that would start another part of the link.
bool emailValido(const QString& email);

// Percent-encoding of a text for a link's query (UTF-8; only letters,
// digits and "-._~" stay as they are: blanks, accents, "&", "?", "#", line
// breaks and emoji are all encoded).
QByteArray codificarParaUrl(const QString& texto);

// https://wa.me/<numero>?text=<mensagem>
QUrl linkWhatsApp(const QString& numeroNormalizado, const QString& mensagem);
// mailto:<email>?subject=<assunto>&body=<corpo>
QUrl linkEmail(const QString& email, const QString& assunto, const QString& corpo);

// What a reminder is filled with.
struct Campos {
    QString cliente;
    QDate data;
    QTime hora;
    QString empresa;
    QString telefoneEmpresa;
    QString profissional; // who attends the booking; empty when nobody in particular
};

// The fields a template may hold, as typed: "{cliente}", "{data}", ...
QStringList camposConhecidos();
QString modeloPadrao();
// Fields of the template that are not known ("{nome}"), each once, in order.
QStringList camposDesconhecidos(const QString& modelo);
// The template with every known field replaced (case ignored); unknown
// fields stay as typed. Values are put in once: a name holding "{hora}"
// stays as it is.
QString preencherModelo(const QString& modelo, const Campos& campos);
// Subject of the e-mail reminder.
QString assuntoEmail(const Campos& campos);

// A registry name for a message: "ANA MARIA DA SILVA" reads "Ana Maria da
// Silva"; a name already in mixed case is kept.
QString nomeParaMensagem(const QString& nome);

// The day "Lembretes de Amanhã" lists: the day after `hoje`, skipping a
// Sunday that holds no bookings.
QDate proximoDiaDeExpediente(const QDate& hoje, const std::function<bool(const QDate&)>& temAgendamentos);

} // namespace Lembrete
