/*
 * Reads bookings joined with their customer's contacts, the professional and any reminder record.
 * It decides for each booking which channel a reminder can use (WhatsApp first, then e-mail) or
 * why none can. It also loads and saves each company's message template. Sending runs through
 * enviar: it asks before a resend, abrir builds the message and opens the link, the user confirms
 * the message went, and registrar writes the AGENDA_LEMBRETE row. Text columns are trimmed and
 * read null as empty throughout.
 */
#include "agenda/AgendaLembretes.h"

#include "data/Clock.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "ui/LinkOpener.h"
#include "ui/MessageService.h"

#include <QLocale>

namespace AgendaLembretes {

namespace {

// The column order must match the indexes read() uses, 0 (ID) through 10 (NOME). The professional
// joins only when HORA_INICIO is set, so other bookings get an empty professional. The reminder
// record must match the booking's current DATA and HORA, so once a booking moves it reads as not
// sent again.
const QString kSelect = QStringLiteral(
    "SELECT A.ID, A.DATA, A.HORA, C.FANTASIA, C.DDD, C.TELEFONE, C.EMAIL, L.ENVIADO_EM, L.MEIO, A.ID_EMP, U.NOME "
    "FROM AGENDA A "
    "JOIN CLIENTE C ON C.ID = A.ID_CLIENTE "
    "LEFT JOIN USUARIO U ON U.ID = A.ID_USUARIO AND A.HORA_INICIO IS NOT NULL "
    "LEFT JOIN AGENDA_LEMBRETE L ON L.ID_AGENDA = A.ID AND L.DATA = A.DATA AND L.HORA = A.HORA ");

// Null becomes an empty string, and any other value becomes trimmed text.
QString text(const Row& r, int i)
{
    return isNullValue(r.value(i)) ? QString() : r.value(i).toString().trimmed();
}

QVector<Linha> read(FbConnection& c, const QString& where, const SqlParams& params)
{
    // Callers supply only the WHERE clause. Ordering by time and then ID keeps bookings at the
    // same time in a stable order.
    const ResultSet rs = c.select(kSelect + where + QStringLiteral(" ORDER BY A.HORA, A.ID"), params);
    QVector<Linha> out;
    for (const Row& r : rs.rows) {
        Linha l;
        l.idAgenda = r.value(0).toLongLong();
        l.data = r.value(1).toDate();
        l.hora = r.value(2).toTime();
        l.cliente = text(r, 3);
        l.ddd = text(r, 4);
        l.telefone = text(r, 5);
        l.email = text(r, 6);
        // A null ENVIADO_EM becomes an invalid QDateTime, which enviado() reads as not sent.
        l.enviadoEm = isNullValue(r.value(7)) ? QDateTime() : r.value(7).toDateTime();
        l.meio = text(r, 8);
        // A null company becomes 0, which empresaDo replaces with the signed-in company.
        l.idEmp = isNullValue(r.value(9)) ? 0 : r.value(9).toInt();
        l.profissional = text(r, 10);
        out.append(l);
    }
    return out;
}

QString dataHora(const QDateTime& quando)
{
    return QLocale().toString(quando.date(), QLocale::ShortFormat) + QStringLiteral(" às ")
           + quando.time().toString(QStringLiteral("HH:mm"));
}

} // namespace

Meio meioDe(const Linha& linha)
{
    // A usable phone wins even when the e-mail is also valid; e-mail is only the fallback.
    if (!linha.numero().isEmpty())
        return Meio::WhatsApp;
    if (linha.temEmail())
        return Meio::Email;
    return Meio::Nenhum;
}

QString nomeDoMeio(Meio meio)
{
    switch (meio) {
    case Meio::WhatsApp: return QStringLiteral("WhatsApp");
    case Meio::Email: return QStringLiteral("E-mail");
    // Nenhum falls through to an empty name, so registrar is never called with it from enviar.
    case Meio::Nenhum: break;
    }
    return {};
}

QString semContato(const Linha& linha)
{
    // Past this point meioDe found no channel, so any phone or e-mail present is unusable. A phone
    // alone gives telefoneInvalido, an e-mail alone gives "E-mail inválido", and both present or
    // both empty give "Sem contato válido".
    if (meioDe(linha) != Meio::Nenhum)
        return {};
    const bool temTelefone = !linha.telefone.trimmed().isEmpty();
    const bool temEmail = !linha.email.trimmed().isEmpty();
    if (temTelefone && !temEmail)
        return Lembrete::telefoneInvalido();
    if (temEmail && !temTelefone)
        return QStringLiteral("E-mail inválido");
    return QStringLiteral("Sem contato válido");
}

QString situacao(const Linha& linha)
{
    // A sent booking reports the send even if its contact is no longer usable. The channel is
    // added in parentheses only when one was recorded.
    if (linha.enviado())
        return QStringLiteral("Enviado em %1%2")
            .arg(dataHora(linha.enviadoEm),
                 linha.meio.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(linha.meio));
    if (meioDe(linha) == Meio::Nenhum)
        return semContato(linha);
    return QStringLiteral("Não enviado");
}

QVector<Linha> doDia(FbConnection& c, const QDate& dia)
{
    SqlParams p;
    p.set(QStringLiteral("DATA"), dia);
    return read(c, QStringLiteral("WHERE A.DATA = :DATA"), p);
}

std::optional<Linha> doAgendamento(FbConnection& c, qint64 idAgenda)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), idAgenda);
    const QVector<Linha> l = read(c, QStringLiteral("WHERE A.ID = :ID"), p);
    if (l.isEmpty())
        return std::nullopt;
    return l.first();
}

bool diaTemAgendamentos(FbConnection& c, const QDate& dia)
{
    SqlParams p;
    p.set(QStringLiteral("DATA"), dia);
    // FIRST 1 stops at the first row, since only whether the day has any booking matters.
    return !c.select(QStringLiteral("SELECT FIRST 1 1 FROM AGENDA WHERE DATA = :DATA"), p).rows.isEmpty();
}

Empresa empresa(FbConnection& c, int idEmp)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), idEmp);
    const ResultSet rs = c.select(QStringLiteral("SELECT FANTASIA, DDD, TELEFONE FROM EMPRESA WHERE ID = :ID"), p);
    // An unknown company gives an empty name and phone.
    if (rs.rows.isEmpty())
        return {};
    const Row& r = rs.rows.first();
    return {text(r, 0), Lembrete::telefoneLegivel(text(r, 1), text(r, 2))};
}

QString modelo(FbConnection& c, int idEmp)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), idEmp);
    const ResultSet rs = c.select(QStringLiteral("SELECT MODELO FROM LEMBRETE_MODELO WHERE ID_EMP = :ID"), p);
    // A missing row, a null value or an empty template all fall back to the default, so saving an
    // empty text brings the default back.
    if (rs.rows.isEmpty() || isNullValue(rs.rows.first().value(0)) || rs.rows.first().value(0).toString().isEmpty())
        return Lembrete::modeloPadrao();
    return rs.rows.first().value(0).toString();
}

void salvarModelo(FbConnection& c, int idEmp, const QString& texto)
{
    // The length is checked before the database is touched and counts QString characters. Both
    // numbers in the message use locale formatting.
    if (texto.size() > kTamanhoModelo)
        throw DbError(QStringLiteral("O modelo pode ter no máximo %1 caracteres; este tem %2.")
                          .arg(QLocale().toString(kTamanhoModelo), QLocale().toString(texto.size())));
    SqlParams p;
    p.set(QStringLiteral("ID"), idEmp);
    p.set(QStringLiteral("MODELO"), texto);
    // Matching on ID_EMP keeps one template row per company; saving again overwrites it.
    c.execute(QStringLiteral("UPDATE OR INSERT INTO LEMBRETE_MODELO (ID_EMP, MODELO) VALUES (:ID, :MODELO) "
                             "MATCHING (ID_EMP)"),
              p);
}

Lembrete::Campos campos(const Linha& linha, const Empresa& e)
{
    return {Lembrete::nomeParaMensagem(linha.cliente), linha.data, linha.hora, e.fantasia, e.telefone,
            Lembrete::nomeParaMensagem(linha.profissional)};
}

// 0 means the booking has no company recorded.
int empresaDo(const Linha& linha, int idEmpLogada)
{
    return linha.idEmp ? linha.idEmp : idEmpLogada;
}

Remetente remetente(FbConnection& c, int idEmp)
{
    return {idEmp, empresa(c, idEmp), modelo(c, idEmp)};
}

namespace {
// What the customer's registry holds, to say why nothing can go.
QString porQueNaoVai(const Linha& linha)
{
    // Quoted registry text is trimmed and cut to 60 characters so the message stays short.
    const auto cortado = [](const QString& t) { return t.trimmed().left(60); };
    const QString telefone = Lembrete::telefoneLegivel(linha.ddd, linha.telefone);
    const QString motivo = semContato(linha);
    // The branches follow semContato's cases. The reason text identifies the phone-only case, an
    // empty phone with an e-mail means the e-mail is bad, an empty phone with no e-mail means
    // neither exists, and anything left has both present but unusable.
    if (motivo == Lembrete::telefoneInvalido())
        return QStringLiteral("%1 (\"%2\") e nenhum e-mail no cadastro do cliente").arg(motivo, cortado(telefone));
    if (linha.telefone.trimmed().isEmpty() && !linha.email.trimmed().isEmpty())
        return QStringLiteral("%1 (\"%2\") e nenhum telefone no cadastro do cliente").arg(motivo, cortado(linha.email));
    if (linha.telefone.trimmed().isEmpty())
        return QStringLiteral("%1: nenhum telefone ou e-mail no cadastro do cliente").arg(motivo);
    return QStringLiteral("%1: o telefone (\"%2\") e o e-mail (\"%3\") do cadastro do cliente não servem")
        .arg(motivo, cortado(telefone), cortado(linha.email));
}
} // namespace

std::optional<Meio> abrir(const Linha& linha, const Remetente& r, QWidget* parent)
{
    const Meio meio = meioDe(linha);
    // With no channel, the user is told what the customer's registry holds and nothing is opened.
    if (meio == Meio::Nenhum) {
        Msg::information(
            QStringLiteral("Não é possível enviar o lembrete de %1. %2.").arg(linha.cliente, porQueNaoVai(linha)),
            parent);
        return std::nullopt;
    }
    const Lembrete::Campos f = campos(linha, r.empresa);
    const QString mensagem = Lembrete::preencherModelo(r.modelo, f);
    // The e-mail address is trimmed before it goes into the link. The subject is built from the
    // same fields as the message.
    const QUrl link = meio == Meio::WhatsApp ? Lembrete::linkWhatsApp(linha.numero(), mensagem)
                                             : Lembrete::linkEmail(linha.email.trimmed(), Lembrete::assuntoEmail(f), mensagem);
    // When the link cannot open, nothing is recorded and nullopt stops enviar.
    if (!LinkOpener::open(link)) {
        Msg::information(meio == Meio::WhatsApp
                             ? QStringLiteral("Não foi possível abrir o WhatsApp. Verifique se há um navegador ou o "
                                              "WhatsApp instalado nesta estação.")
                             : QStringLiteral("Não foi possível abrir o programa de e-mail desta estação."),
                         parent);
        return std::nullopt;
    }
    return meio;
}

bool registrar(FbConnection& c, const Linha& linha, Meio meio, QWidget* parent)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), linha.idAgenda);
    p.set(QStringLiteral("DATA"), linha.data);
    p.set(QStringLiteral("HORA"), linha.hora);
    // The send time comes from Clock::now() on this side, not from the database.
    p.set(QStringLiteral("QUANDO"), Clock::now());
    p.set(QStringLiteral("MEIO"), nomeDoMeio(meio));
    try {
        // Matching on ID_AGENDA keeps one record per booking. A resend overwrites its date, time,
        // timestamp and channel.
        c.execute(QStringLiteral("UPDATE OR INSERT INTO AGENDA_LEMBRETE (ID_AGENDA, DATA, HORA, ENVIADO_EM, MEIO) "
                                 "VALUES (:ID, :DATA, :HORA, :QUANDO, :MEIO) MATCHING (ID_AGENDA)"),
                  p);
    } catch (const DbError& err) {
        // Only DbError is caught: it is shown and becomes false. Any other exception propagates.
        Msg::plain(QStringLiteral("Erro ao registrar o envio do lembrete: ") + err.message(), parent);
        return false;
    }
    return true;
}

QString perguntaReenvio(const Linha& linha)
{
    return QStringLiteral("O lembrete de %1 já foi enviado em %2. Deseja enviar de novo?")
        .arg(linha.cliente, dataHora(linha.enviadoEm));
}

bool enviar(FbConnection& c, const Linha& linha, const Remetente& r, QWidget* parent)
{
    // The resend question is asked only when a channel exists. Otherwise abrir explains why
    // nothing can go, and no question comes first.
    if (linha.enviado() && meioDe(linha) != Meio::Nenhum && !Msg::confirm(perguntaReenvio(linha), parent))
        return false;
    const auto meio = abrir(linha, r, parent);
    if (!meio)
        return false;
    // Opening the chat is not sending it: only the user knows it went.
    if (!Msg::confirm(QStringLiteral("%1 foi aberto com o lembrete de %2. A mensagem foi enviada?")
                          .arg(*meio == Meio::WhatsApp ? QStringLiteral("O WhatsApp")
                                                       : QStringLiteral("O programa de e-mail"),
                               linha.cliente),
                      parent))
        return false;
    // The record is written only after the user confirms. Declining either question leaves the
    // database untouched.
    return registrar(c, linha, *meio, parent);
}

} // namespace AgendaLembretes
