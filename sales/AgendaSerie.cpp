/*
 * Repeats one booking as a series and handles the later bookings of a series. agendamento reads
 * the base booking, and previa labels each candidate date. agendarLivres books the free dates
 * inside one transaction: it first locks the slot and recomputes the preview, and it refuses to
 * write when the result differs from the preview the caller showed. seguintes lists the later
 * bookings of a series for comPedido, excluirSeguintes, conflitosDaMudanca and moverSeguintes,
 * which skip bookings that have an order.
 */
#include "sales/AgendaSerie.h"

#include "data/DbError.h"
#include "data/FbConnection.h"

#include <QLocale>
#include <QSet>
#include <algorithm>

namespace AgendaSerie {

namespace {

// Builds SqlParams from pairs of name and value, with the names given as Latin-1 literals.
SqlParams params(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    SqlParams p;
    for (const auto& [name, value] : values)
        p.set(QString::fromLatin1(name), value);
    return p;
}

// The slot's time when the agenda offers it, else an invalid time.
QTime horaDoHorario(FbConnection& c, int idHora, FbTransaction* t)
{
    // BETWEEN is inclusive, so 07:00 and 18:00 count; any other slot, or an unknown id, gives an
    // invalid time.
    const ResultSet rs = c.select(QStringLiteral("SELECT HORA FROM HORA WHERE ID = :ID AND HORA BETWEEN '07:00' AND "
                                                 "'18:00'"),
                                  params({{"ID", idHora}}), t);
    return rs.rows.isEmpty() ? QTime() : rs.rows.first().value(0).toTime();
}

} // namespace

std::optional<Base> agendamento(FbConnection& c, qint64 idAgenda)
{
    const ResultSet rs = c.select(QStringLiteral("SELECT A.ID, A.ID_CLIENTE, COALESCE(C.FANTASIA, ''), A.ID_HORA, "
                                                 "A.HORA, A.DATA, A.ID_SERIE, A.HORA_INICIO, A.HORA_FIM, "
                                                 "COALESCE(A.ID_USUARIO, 0), COALESCE(A.ID_PRODUTO, 0) FROM AGENDA A "
                                                 "LEFT JOIN CLIENTE C ON C.ID = A.ID_CLIENTE WHERE A.ID = :ID"),
                                  params({{"ID", idAgenda}}));
    if (rs.rows.isEmpty())
        return std::nullopt;
    const Row& r = rs.rows.first();
    Base b;
    b.idAgenda = r.value(0).toLongLong();
    b.idCliente = r.value(1).toInt();
    b.cliente = r.value(2).toString().trimmed();
    b.idHora = r.value(3).toInt();
    b.hora = r.value(4).toTime();
    b.data = r.value(5).toDate();
    // A null ID_SERIE maps to 0, the value that seguintes treats as no series. A non-null
    // HORA_INICIO marks a booking by professional, and only then are HORA_FIM and the professional
    // read.
    b.idSerie = isNullValue(r.value(6)) ? 0 : r.value(6).toLongLong();
    b.porProfissional = !isNullValue(r.value(7));
    if (b.porProfissional) {
        b.horaFim = r.value(8).toTime();
        b.idProfissional = r.value(9).toInt();
    }
    b.idProduto = r.value(10).toInt();
    return b;
}

QString textoSituacao(const ItemPrevia& item)
{
    switch (item.situacao) {
    case Situacao::EsteAgendamento: return QStringLiteral("Este agendamento");
    case Situacao::Livre: return QStringLiteral("Livre");
    case Situacao::Ocupada: return QStringLiteral("Ocupado: %1").arg(item.ocupante);
    case Situacao::Passada: return QStringLiteral("Data passada");
    case Situacao::SemHorario: return QStringLiteral("Sem este horário no dia");
    }
    return {};
}

QVector<ItemPrevia> previa(FbConnection& c, const Base& base, const QVector<QDate>& datas, const QDateTime& agora,
                           FbTransaction* t)
{
    QVector<ItemPrevia> out;
    if (datas.isEmpty())
        return out;
    // The slot's time decides SemHorario and Passada in the same way for every date.
    const QTime hora = horaDoHorario(c, base.idHora, t);
    QHash<QDate, QString> ocupantes;
    // Precondition: datas is in ascending order, because its first and last dates bound the query.
    // PROF is -1 when the base is not by professional, so every other booking of the slot on those
    // dates counts. Otherwise only bookings with a matching professional count, and a booking not
    // by professional counts as professional 0. The base booking itself is excluded by id.
    const ResultSet rs = c.select(
        QStringLiteral("SELECT A.DATA, COALESCE(C.FANTASIA, '') FROM AGENDA A LEFT JOIN CLIENTE C ON C.ID = "
                       "A.ID_CLIENTE WHERE A.ID_HORA = :ID_HORA AND A.DATA BETWEEN :D1 AND :D2 AND A.ID <> :ID "
                       "AND (:PROF < 0 OR (CASE WHEN A.HORA_INICIO IS NULL THEN 0 ELSE COALESCE(A.ID_USUARIO, 0) END) "
                       "= :PROF) ORDER BY A.ID"),
        params({{"ID_HORA", base.idHora}, {"D1", datas.first()}, {"D2", datas.last()}, {"ID", base.idAgenda},
                {"PROF", base.porProfissional ? base.idProfissional : -1}}), t);
    for (const Row& r : rs.rows) {
        const QDate d = r.value(0).toDate();
        // When one date has several bookings, the one with the lowest id names the occupant; a
        // blank name shows as "outro cliente".
        if (!ocupantes.contains(d)) {
            const QString nome = r.value(1).toString().trimmed();
            ocupantes.insert(d, nome.isEmpty() ? QStringLiteral("outro cliente") : nome);
        }
    }
    for (const QDate& d : datas) {
        ItemPrevia item{d, Situacao::Livre, {}};
        // The checks run in this order: the base date is always EsteAgendamento, even if it has
        // passed; then a slot outside 07:00-18:00; then a passed slot; then an occupied one. A
        // free 09:00 slot on today's date, checked at 09:30, is Passada.
        if (d == base.data)
            item.situacao = Situacao::EsteAgendamento;
        else if (!hora.isValid())
            item.situacao = Situacao::SemHorario;
        else if (isPastSlot(d, hora, agora))
            item.situacao = Situacao::Passada;
        else if (ocupantes.contains(d)) {
            item.situacao = Situacao::Ocupada;
            item.ocupante = ocupantes.value(d);
        }
        out.append(item);
    }
    return out;
}

int livres(const QVector<ItemPrevia>& itens)
{
    return int(std::count_if(itens.cbegin(), itens.cend(),
                             [](const ItemPrevia& i) { return i.situacao == Situacao::Livre; }));
}

Resultado agendarLivres(FbConnection& c, const Base& base, const QVector<ItemPrevia>& vista, const QDateTime& agora,
                        int idEmp, int idUsuario, const std::function<int()>& novoId)
{
    QVector<QDate> datas;
    for (const ItemPrevia& i : vista)
        datas.append(i.data);
    FbTransaction t(c);
    // Two workstations booking the same slot wait for each other here, so
    // the second reads what the first wrote.
    c.select(QStringLiteral("SELECT ID FROM HORA WHERE ID = :ID WITH LOCK"), params({{"ID", base.idHora}}), &t);
    // The preview is recomputed under the lock. Any difference from the caller's view, even an
    // occupant's name, returns zero bookings and the fresh view, and nothing is written or
    // committed.
    const QVector<ItemPrevia> agoraVista = previa(c, base, datas, agora, &t);
    if (agoraVista != vista)
        return {0, agoraVista};

    const qint64 serie = base.serie();
    // The base booking joins the series only if it still has the same client, slot and date; any
    // other row count throws before any insert runs.
    if (c.execute(QStringLiteral("UPDATE AGENDA SET ID_SERIE = :S WHERE ID = :ID AND ID_CLIENTE = :C AND "
                                 "ID_HORA = :H AND DATA = :D"),
                  params({{"S", serie}, {"ID", base.idAgenda}, {"C", base.idCliente}, {"H", base.idHora},
                          {"D", base.data}}),
                  &t)
        != 1)
        throw DbError(QStringLiteral("o agendamento foi alterado ou excluído em outra janela"));
    int agendados = 0;
    const QTime hora(base.hora.hour(), base.hora.minute(), 0);
    for (const ItemPrevia& i : vista) {
        if (i.situacao != Situacao::Livre)
            continue;
        // A booking by professional repeats with its professional, length and service.
        const QVariant usuario = !base.porProfissional ? QVariant(idUsuario)
                                 : base.idProfissional ? QVariant(base.idProfissional)
                                                       : QVariant();
        // ID_USUARIO is the caller's idUsuario for an ordinary booking, the professional for a
        // booking by professional, or null when that professional is 0. HORA_INICIO and HORA_FIM
        // are set only for a booking by professional, and product 0 is stored as null. novoId is
        // called once per inserted row.
        c.execute(QStringLiteral("INSERT INTO AGENDA (ID, ID_CLIENTE, ID_EMP, DATA, HORA, ID_HORA, ID_USUARIO, "
                                 "ID_SERIE, HORA_INICIO, HORA_FIM, ID_PRODUTO) VALUES (:ID, :C, :E, :D, :HORA, :H, :U, "
                                 ":S, :INICIO, :FIM, :PRODUTO)"),
                  params({{"ID", novoId()},
                          {"C", base.idCliente},
                          {"E", idEmp},
                          {"D", i.data},
                          {"HORA", hora},
                          {"H", base.idHora},
                          {"U", usuario},
                          {"S", serie},
                          {"INICIO", base.porProfissional ? QVariant(hora) : QVariant()},
                          {"FIM", base.porProfissional ? QVariant(base.horaFim) : QVariant()},
                          {"PRODUTO", base.idProduto ? QVariant(base.idProduto) : QVariant()}}),
                  &t);
        ++agendados;
    }
    t.commit();
    return {agendados, std::nullopt};
}

QVector<Seguinte> seguintes(FbConnection& c, qint64 idSerie, const QDate& data, const QTime& hora, qint64 exceto)
{
    QVector<Seguinte> out;
    // No series (id 0) or an invalid date gives an empty list without running a query.
    if (!idSerie || !data.isValid())
        return out;
    // Later means a later date, or the same date at a later time; the booking passed as exceto is
    // left out, and temPedido is set when ID_PEDIDO is not null.
    const ResultSet rs = c.select(
        QStringLiteral("SELECT ID, DATA, HORA, ID_PEDIDO FROM AGENDA WHERE ID_SERIE = :S AND ID <> :ID AND "
                       "(DATA > :D OR (DATA = :D AND HORA > :HORA)) ORDER BY DATA, HORA, ID"),
        params({{"S", idSerie}, {"ID", exceto}, {"D", data}, {"HORA", hora}}));
    for (const Row& r : rs.rows)
        out.append({r.value(0).toLongLong(), r.value(1).toDate(), r.value(2).toTime(), !isNullValue(r.value(3))});
    return out;
}

int comPedido(const QVector<Seguinte>& s)
{
    return int(std::count_if(s.cbegin(), s.cend(), [](const Seguinte& x) { return x.temPedido; }));
}

int excluirSeguintes(FbTransaction& t, const QVector<Seguinte>& s)
{
    int n = 0;
    // Bookings with an order are skipped, and the DELETE checks ID_PEDIDO again, so a booking that
    // got an order after the list was read stays. n counts the rows actually deleted.
    for (const Seguinte& x : s)
        if (!x.temPedido)
            n += int(t.connection().execute(QStringLiteral("DELETE FROM AGENDA WHERE ID = :ID AND ID_PEDIDO IS NULL"),
                                            params({{"ID", x.id}}), &t));
    return n;
}

QVector<QDate> conflitosDaMudanca(FbConnection& c, const QVector<Seguinte>& s, const Mudanca& m)
{
    // Bookings that move together cannot block each other: the moved booking and every follower
    // without an order are excluded from the conflicts.
    QSet<qint64> movendo{m.idMovido};
    for (const Seguinte& x : s)
        if (!x.temPedido)
            movendo.insert(x.id);
    QVector<QDate> out;
    for (const Seguinte& x : s) {
        if (x.temPedido)
            continue;
        // For a follower on day D and m.dias 7, the target is D+7 at the new slot. Each follower's
        // date is listed at most once, however many bookings sit there, and each follower costs
        // one query.
        const QDate destino = x.data.addDays(m.dias);
        const ResultSet rs = c.select(QStringLiteral("SELECT ID FROM AGENDA WHERE ID_HORA = :H AND DATA = :D"),
                                      params({{"H", m.idHora}, {"D", destino}}));
        for (const Row& r : rs.rows)
            if (!movendo.contains(r.value(0).toLongLong())) {
                out.append(destino);
                break;
            }
    }
    return out;
}

int moverSeguintes(FbTransaction& t, const QVector<Seguinte>& s, const Mudanca& m)
{
    int n = 0;
    const QTime hora(m.hora.hour(), m.hora.minute(), 0);
    // Only followers without an order move, each by m.dias, to the new slot, time and client; the
    // WHERE repeats the order check, so n counts rows changed. A 09:00 to 09:45 booking moved to
    // 14:00 ends at 14:45.
    for (const Seguinte& x : s)
        if (!x.temPedido)
            n += int(t.connection().execute(
                // A booking by professional keeps its length at the new time.
                QStringLiteral("UPDATE AGENDA SET DATA = :D, HORA = :HORA, ID_HORA = :H, ID_CLIENTE = :C, "
                               "HORA_FIM = IIF(HORA_INICIO IS NULL, HORA_FIM, "
                               "CAST(:HORA AS TIME) + DATEDIFF(SECOND FROM HORA_INICIO TO HORA_FIM)), "
                               "HORA_INICIO = IIF(HORA_INICIO IS NULL, NULL, CAST(:HORA AS TIME)) "
                               "WHERE ID = :ID AND ID_PEDIDO IS NULL"),
                params({{"D", x.data.addDays(m.dias)}, {"HORA", hora}, {"H", m.idHora}, {"C", m.idCliente},
                        {"ID", x.id}}),
                &t));
    return n;
}

} // namespace AgendaSerie
