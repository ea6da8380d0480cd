/*
 * Holds the shared rules and queries of the agenda by professional. They cover minute-of-day
 * arithmetic, overlap and duration checks with their messages, and reading the slot grid, the
 * professionals and the bookings. They also build a day's columns. Every booking query gets its
 * professional through expressaoProfissional, so a booking without HORA_INICIO or without
 * ID_USUARIO counts as professional 0 in listing, filtering, counting and releasing alike.
 */
#include "agenda/AgendaProfissionais.h"

#include "data/Decimal.h"
#include "data/FbConnection.h"

#include <QSet>
#include <algorithm>

namespace AgendaProfissionais {

namespace {
int minutoDoDia(const QTime& t)
{
    // Seconds are dropped: 09:30:45 gives 570.
    return t.hour() * 60 + t.minute();
}
QString hhmm(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm"));
}
} // namespace

QString nomeSemProfissional()
{
    return QStringLiteral("Sem profissional");
}

QString expressaoProfissional()
{
    // Only bookings with a start time count toward a professional; all others give 0.
    return QStringLiteral("(CASE WHEN A.HORA_INICIO IS NULL THEN 0 ELSE COALESCE(A.ID_USUARIO, 0) END)");
}

bool sobrepoe(const Intervalo& a, const Intervalo& b)
{
    // Intervals are half-open, so touching ends do not overlap: 09:00–10:00 and 10:00–10:30 give
    // 600 < 600, which is false.
    return minutoDoDia(a.inicio) < minutoDoDia(b.fim) && minutoDoDia(b.inicio) < minutoDoDia(a.fim);
}

QString motivoDuracaoInvalida(int duracao, int minutosDoHorario, int minutosDoDia)
{
    // The non-positive check comes before the modulo, so it never divides by zero. With 30-minute
    // slots, 45 minutes leaves 15 and is refused, while 60 passes on to the day-length check.
    if (duracao <= 0 || minutosDoHorario <= 0 || duracao % minutosDoHorario != 0)
        return QStringLiteral("A duração deve ser um múltiplo de %1 minutos (o intervalo dos horários da agenda).")
            .arg(minutosDoHorario);
    if (duracao > minutosDoDia)
        return QStringLiteral("A duração não pode passar de %1 minutos (o dia inteiro da agenda).").arg(minutosDoDia);
    return {};
}

QString motivoFimForaDoDia(const QTime& inicio, int duracao, const QTime& ultimoHorario, int minutosDoHorario)
{
    // The day ends one slot after the last slot starts. With a last slot at 18:00 and a 30-minute
    // step it ends at 18:30, so 90 minutes from 17:30 ends at 19:00 and is refused. QTime wraps
    // past midnight when the message's times are formatted.
    const int fim = minutoDoDia(inicio) + duracao;
    const int fimDoDia = minutoDoDia(ultimoHorario) + minutosDoHorario;
    if (fim <= fimDoDia)
        return {};
    return QStringLiteral("O serviço de %1 minutos começando às %2 terminaria às %3, depois do último horário da "
                          "agenda (%4, que termina às %5).")
        .arg(duracao)
        .arg(hhmm(inicio), hhmm(QTime(0, 0).addSecs(fim * 60LL)), hhmm(ultimoHorario),
             hhmm(QTime(0, 0).addSecs(fimDoDia * 60LL)));
}

QString mensagemOcupado(const QString& cliente, const QString& profissional, const Intervalo& ocupado)
{
    // With no customer name the message says "outro cliente".
    return QStringLiteral("Este horário já está agendado para %1 (%2) das %3 às %4.")
        .arg(cliente.isEmpty() ? QStringLiteral("outro cliente") : cliente, profissional, hhmm(ocupado.inicio),
             hhmm(ocupado.fim));
}

int Horarios::linhaDe(const QTime& hora) const
{
    int linha = -1;
    // Relies on lista being in time order, which horarios() queries for. It returns the last slot
    // at or before the hour, or -1 before the first. With slots 08:00, 08:30 and 09:00, 08:45
    // gives 1.
    for (int i = 0; i < lista.size() && minutoDoDia(lista[i].hora) <= minutoDoDia(hora); ++i)
        linha = i;
    return linha;
}

Horarios horarios(FbConnection& c)
{
    Horarios h;
    const ResultSet rs =
        c.select(QStringLiteral("SELECT ID, HORA FROM HORA WHERE HORA BETWEEN '07:00' AND '18:00' ORDER BY HORA, ID"));
    int passo = 0;
    for (const Row& r : rs.rows) {
        const Horario item{r.value(0).toInt(), r.value(1).toTime()};
        if (!h.lista.isEmpty()) {
            const int d = minutoDoDia(item.hora) - minutoDoDia(h.lista.last().hora);
            // The step is the smallest positive gap between consecutive slots, and equal hours are
            // skipped. 08:00, 08:30, 09:30 gives 30. With fewer than two distinct hours, minutos
            // keeps its default.
            if (d > 0 && (passo == 0 || d < passo))
                passo = d;
        }
        h.lista.append(item);
    }
    if (passo > 0)
        h.minutos = passo;
    return h;
}

QVector<Profissional> profissionais(FbConnection& c, bool soAgenda)
{
    QVector<Profissional> out;
    // INATIVO IS DISTINCT FROM 'T' keeps rows where it is NULL. soAgenda also requires
    // ATENDE_AGENDA = 'T'.
    const ResultSet rs = c.select(QStringLiteral("SELECT ID, COALESCE(NOME, ''), COMISSAO FROM USUARIO "
                                                 "WHERE VENDEDOR = 'T' AND INATIVO IS DISTINCT FROM 'T'")
                                  + (soAgenda ? QStringLiteral(" AND ATENDE_AGENDA = 'T'") : QString())
                                  + QStringLiteral(" ORDER BY NOME, ID"));
    for (const Row& r : rs.rows) {
        Profissional p{r.value(0).toInt(), r.value(1).toString().trimmed(), std::nullopt};
        if (!isNullValue(r.value(2)))
            p.comissao = r.value(2).value<Decimal>().cents();
        out.append(p);
    }
    return out;
}

namespace {
// The bookings `onde` keeps (a condition on AGENDA aliased A), in date and
// time order.
QVector<Agendamento> lerAgendamentos(FbConnection& c, const QString& onde, const SqlParams& p, int minutosDoHorario,
                                     FbTransaction* t)
{
    // %1 is the professional expression and %2 the caller's condition. Rows are ordered by the
    // real start when there is one, otherwise by HORA.
    const ResultSet rs = c.select(
        QStringLiteral("SELECT A.ID, %1, A.ID_HORA, A.HORA, A.HORA_INICIO, A.HORA_FIM, A.ID_CLIENTE, "
                       "COALESCE(C.FANTASIA, ''), C.DDD||' - '||C.TELEFONE, A.ID_PRODUTO, COALESCE(P.DESCRICAO, ''), "
                       "A.ID_PEDIDO, A.ENCERRADO, A.DATA FROM AGENDA A "
                       "LEFT JOIN CLIENTE C ON C.ID = A.ID_CLIENTE LEFT JOIN PRODUTO P ON P.ID = A.ID_PRODUTO "
                       "WHERE %2 ORDER BY A.DATA, COALESCE(A.HORA_INICIO, A.HORA), A.ID")
            .arg(expressaoProfissional(), onde),
        p, t);
    QVector<Agendamento> out;
    out.reserve(rs.rows.size());
    for (const Row& r : rs.rows) {
        Agendamento a;
        a.id = r.value(0).toLongLong();
        a.idProfissional = r.value(1).toInt();
        a.idHora = r.value(2).toInt();
        const QTime hora = r.value(3).toTime();
        // The start is HORA_INICIO, or HORA when it is null.
        const QTime inicio = isNullValue(r.value(4)) ? hora : r.value(4).toTime();
        QTime fim = isNullValue(r.value(5)) ? QTime() : r.value(5).toTime();
        // A missing end, or one not after the start, becomes one slot long. With a start of 10:00,
        // a null end and 30-minute slots, the end is 10:30.
        if (!fim.isValid() || minutoDoDia(fim) <= minutoDoDia(inicio))
            fim = inicio.addSecs(minutosDoHorario * 60LL);
        // Seconds are cut from both ends so overlap and grid placement compare whole minutes.
        a.intervalo = {QTime(inicio.hour(), inicio.minute()), QTime(fim.hour(), fim.minute())};
        a.idCliente = r.value(6).toInt();
        a.cliente = r.value(7).toString().trimmed();
        a.telefone = isNullValue(r.value(8)) ? QString() : r.value(8).toString().trimmed();
        a.idProduto = isNullValue(r.value(9)) ? 0 : r.value(9).toInt();
        a.servico = r.value(10).toString().trimmed();
        a.idPedido = isNullValue(r.value(11)) ? 0 : r.value(11).toLongLong();
        // Only 'T' counts as closed; null or any other value is open.
        a.encerrado = r.value(12).toString().trimmed() == QLatin1String("T");
        a.data = r.value(13).toDate();
        out.append(a);
    }
    return out;
}

// The bookings of the agenda by professional held by one professional from a day on.
const char* const kFuturosDoProfissional =
    "ID_USUARIO = :ID AND HORA_INICIO IS NOT NULL AND DATA >= :HOJE";
} // namespace

QVector<Agendamento> agendamentosDoDia(FbConnection& c, const QDate& dia, int minutosDoHorario, FbTransaction* t)
{
    SqlParams p;
    p.set(QStringLiteral("DATA"), dia);
    return lerAgendamentos(c, QStringLiteral("A.DATA = :DATA"), p, minutosDoHorario, t);
}

// Uses the same professional expression as the day query. :FIM keeps only bookings that start
// strictly before `fim`.
QVector<Agendamento> agendamentosDoProfissional(FbConnection& c, int idProfissional, const QDate& desde, const QDate& ate,
                                                const QTime& fim, int minutosDoHorario, FbTransaction* t)
{
    SqlParams p;
    p.set(QStringLiteral("D1"), desde);
    p.set(QStringLiteral("D2"), ate);
    p.set(QStringLiteral("PROF"), idProfissional);
    p.set(QStringLiteral("FIM"), fim);
    return lerAgendamentos(c,
                           QStringLiteral("A.DATA BETWEEN :D1 AND :D2 AND %1 = :PROF AND COALESCE(A.HORA_INICIO, "
                                          "A.HORA) < :FIM")
                               .arg(expressaoProfissional()),
                           p, minutosDoHorario, t);
}

// The count and liberarAgendamentosFuturos share one condition, so they touch exactly the same
// rows.
qint64 agendamentosFuturos(FbConnection& c, int idProfissional, const QDate& hoje, FbTransaction* t)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), idProfissional);
    p.set(QStringLiteral("HOJE"), hoje);
    const ResultSet rs = c.select(
        QStringLiteral("SELECT COUNT(*) FROM AGENDA WHERE ") + QString::fromLatin1(kFuturosDoProfissional), p, t);
    return rs.rows.isEmpty() ? 0 : rs.rows.first().value(0).toLongLong();
}

qint64 liberarAgendamentosFuturos(FbTransaction& t, int idProfissional, const QDate& hoje)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), idProfissional);
    p.set(QStringLiteral("HOJE"), hoje);
    // Clearing ID_USUARIO makes these bookings count as professional 0. The result is the value
    // execute returns for the update.
    return t.connection().execute(
        QStringLiteral("UPDATE AGENDA SET ID_USUARIO = NULL WHERE ") + QString::fromLatin1(kFuturosDoProfissional), p,
        &t);
}

std::optional<Agendamento> sobreposto(const QVector<Agendamento>& dia, int idProfissional, const Intervalo& intervalo,
                                      qint64 exceto)
{
    // Returns the first overlapping booking in list order. `exceto` skips the booking being
    // edited, so it never collides with itself.
    for (const Agendamento& a : dia)
        if (a.id != exceto && a.idProfissional == idProfissional && sobrepoe(a.intervalo, intervalo))
            return a;
    return std::nullopt;
}

// Lists the agenda's professionals first, in the given order. Then come professionals found only
// in bookings, in booking order, named from `nomes` or "Usuário n". A single no-professional
// column comes last. filtro 0 keeps all columns; any other value keeps only the matching one.
QVector<Profissional> colunasDoDia(const QVector<Profissional>& daAgenda, const QVector<Agendamento>& dia,
                                   const QHash<int, QString>& nomes, int filtro)
{
    QVector<Profissional> out;
    QSet<int> vistos;
    for (const Profissional& p : daAgenda) {
        // Every agenda professional is marked as seen even when the filter drops it, so bookings
        // never add it back under a generic name.
        vistos.insert(p.id);
        if (filtro == 0 || filtro == p.id)
            out.append(p);
    }
    // Without agenda professionals and without a filter, the no-professional column is still
    // added, so the grid keeps at least one column.
    bool semProfissional = daAgenda.isEmpty() && filtro == 0;
    for (const Agendamento& a : dia) {
        if (a.idProfissional == kSemProfissional) {
            // A booking without a professional brings in that column when the filter is 0 or
            // selects it.
            semProfissional = semProfissional || filtro == 0 || filtro == kSemProfissional;
            continue;
        }
        // Each professional found only in bookings is added once, however many bookings it has.
        if (vistos.contains(a.idProfissional))
            continue;
        vistos.insert(a.idProfissional);
        if (filtro == 0 || filtro == a.idProfissional)
            out.append({a.idProfissional, nomes.value(a.idProfissional, QStringLiteral("Usuário %1").arg(a.idProfissional)),
                        std::nullopt});
    }
    if (semProfissional)
        out.append({kSemProfissional, nomeSemProfissional(), std::nullopt});
    return out;
}

} // namespace AgendaProfissionais
