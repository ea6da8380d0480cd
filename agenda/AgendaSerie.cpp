/*
 * Reads a booking to repeat, previews each date of its series against the database, books the free
 * dates as one series, and moves or deletes the later bookings of a series. previa finds occupants
 * by slot for bookings without HORA_INICIO, or by the professional's time for the others.
 * agendarLivres writes only when a preview read again under locks matches the one the user saw,
 * and it retries when the lock turn is lost. seguintes reads the later bookings, and
 * excluirSeguintes and moverSeguintes write each one only while it still matches kComoFoiLido;
 * otherwise they throw DbError.
 */
#include "agenda/AgendaSerie.h"

#include "agenda/AgendaMarcacao.h"
#include "agenda/AgendaProfissionais.h"

#include "data/DbError.h"
#include "data/FbConnection.h"

#include <QLocale>
#include <QSet>
#include <algorithm>

namespace AgendaSerie {

namespace {

// Turns name/value pairs into SqlParams, so each query can list its parameters inline.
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
    // The BETWEEN limits the result to the agenda's slot range. A slot outside it gives an invalid
    // time, and previa then shows SemHorario on every date except the base one.
    const ResultSet rs = c.select(QStringLiteral("SELECT HORA FROM HORA WHERE ID = :ID AND HORA BETWEEN '07:00' AND "
                                                 "'18:00'"),
                                  params({{"ID", idHora}}), t);
    return rs.rows.isEmpty() ? QTime() : rs.rows.first().value(0).toTime();
}

// Who holds the slot of the base booking on each date (the agenda's slot list).
QHash<QDate, QString> ocupantesDoHorario(FbConnection& c, const Base& base, const QVector<QDate>& datas,
                                         FbTransaction* t)
{
    QHash<QDate, QString> ocupantes;
    const ResultSet rs = c.select(
        QStringLiteral("SELECT A.DATA, COALESCE(C.FANTASIA, '') FROM AGENDA A LEFT JOIN CLIENTE C ON C.ID = "
                       "A.ID_CLIENTE WHERE A.ID_HORA = :ID_HORA AND A.DATA BETWEEN :D1 AND :D2 AND A.ID <> :ID "
                       "ORDER BY A.ID"),
        params({{"ID_HORA", base.idHora}, {"D1", datas.first()}, {"D2", datas.last()}, {"ID", base.idAgenda}}), t);
    // Rows come ordered by ID, so the lowest-numbered booking on a date is its occupant; a blank
    // customer name shows as "outro cliente". The base booking is left out so it never occupies
    // itself. Dates between the first and last that are not in the series may land in the hash,
    // but previa only looks up the series' dates.
    for (const Row& r : rs.rows) {
        const QDate d = r.value(0).toDate();
        if (!ocupantes.contains(d)) {
            const QString nome = r.value(1).toString().trimmed();
            ocupantes.insert(d, nome.isEmpty() ? QStringLiteral("outro cliente") : nome);
        }
    }
    return ocupantes;
}

// Who holds, on each date, time of the base booking's professional that the
// repeated booking would take: a longer service that started earlier, or
// one that starts inside the repeated booking's length, counts as well as
// one in the same slot.
QHash<QDate, QString> ocupantesDoProfissional(FbConnection& c, const Base& base, const QTime& hora,
                                              const QVector<QDate>& datas, FbTransaction* t)
{
    QHash<QDate, QString> ocupantes;
    // Without a slot time there is nothing to compare, and previa marks those dates SemHorario
    // anyway.
    if (!hora.isValid())
        return ocupantes;
    const int minutosDoHorario = AgendaProfissionais::horarios(c).minutos;
    const QTime inicio(hora.hour(), hora.minute());
    // The length is the base's HORA to HORA_FIM when that is positive, otherwise one slot. For
    // example, 09:00 to 10:30 gives 5400 s; with no end and 30-minute slots it gives 1800 s.
    const int duracao = base.horaFim.isValid() && base.hora.secsTo(base.horaFim) > 0 ? int(base.hora.secsTo(base.horaFim))
                                                                                     : minutosDoHorario * 60;
    const AgendaProfissionais::Intervalo intervalo{inicio, inicio.addSecs(duracao)};
    const QSet<QDate> repetidas(datas.cbegin(), datas.cend());
    // The query returns every booking starting before the end of the interval. The loop skips the
    // base itself, dates outside the series, dates already filled, and bookings that only touch
    // the interval: one ending at 09:00 leaves 09:00 free.
    for (const auto& a : AgendaProfissionais::agendamentosDoProfissional(c, base.idProfissional, datas.first(),
                                                                         datas.last(), intervalo.fim,
                                                                         minutosDoHorario, t)) {
        if (a.id == base.idAgenda || !repetidas.contains(a.data) || ocupantes.contains(a.data)
            || !AgendaProfissionais::sobrepoe(a.intervalo, intervalo))
            continue;
        ocupantes.insert(a.data, a.cliente.isEmpty() ? QStringLiteral("outro cliente") : a.cliente);
    }
    return ocupantes;
}

} // namespace

// Read outside any transaction. With HORA_INICIO null the booking counts as slot-only: horaFim
// stays invalid and idProfessional stays 0, whatever ID_USUARIO holds. A null ID_SERIE becomes 0.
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

// Each date gets exactly one situation, checked in order: the base date first (even when past or
// without the slot), then a missing slot, then past, then taken.
QVector<ItemPrevia> previa(FbConnection& c, const Base& base, const QVector<QDate>& datas, const QDateTime& agora,
                           FbTransaction* t)
{
    QVector<ItemPrevia> out;
    if (datas.isEmpty())
        return out;
    // The slot time is read once, inside `t` when given. It serves both the occupant search and
    // the past check.
    const QTime hora = horaDoHorario(c, base.idHora, t);
    const QHash<QDate, QString> ocupantes = base.porProfissional ? ocupantesDoProfissional(c, base, hora, datas, t)
                                                                 : ocupantesDoHorario(c, base, datas, t);
    for (const QDate& d : datas) {
        ItemPrevia item{d, Situacao::Livre, {}};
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

namespace {
Resultado agendarLivresUmaVez(FbConnection& c, const Base& base, const QVector<ItemPrevia>& vista,
                              const QDateTime& agora, int idEmp, int idUsuario, const std::function<int()>& novoId,
                              const QSet<QDate>& deixadas)
{
    QVector<QDate> datas;
    for (const ItemPrevia& i : vista)
        datas.append(i.data);
    // Every read and write below uses `t`, and nothing of it is committed until the commit at the
    // end.
    FbTransaction t(c);
    // Two workstations booking the same slot wait for each other here, so
    // the second reads what the first wrote.
    c.select(QStringLiteral("SELECT ID FROM HORA WHERE ID = :ID WITH LOCK"), params({{"ID", base.idHora}}), &t);
    // A booking by professional also takes the professional's turn on each
    // date it books, as a single booking does, so neither misses the other.
    if (base.porProfissional)
        for (const ItemPrevia& i : vista)
            if (i.situacao == Situacao::Livre && !deixadas.contains(i.data))
                AgendaMarcacao::travar(t, base.idProfissional, i.data);
    // The preview is read again after the locks, with the same dates and clock as the one the user
    // saw.
    const QVector<ItemPrevia> agoraVista = previa(c, base, datas, agora, &t);
    // A date left out may change meanwhile: it is not booked either way.
    const auto semAsDeixadas = [&deixadas](QVector<ItemPrevia> v) {
        v.removeIf([&deixadas](const ItemPrevia& i) { return deixadas.contains(i.data); });
        return v;
    };
    // Left-out dates are removed from both previews before comparing. Any difference in a date, a
    // situation or an occupant returns 0 booked with the new preview, and `t` is never committed.
    if (semAsDeixadas(agoraVista) != semAsDeixadas(vista))
        return {0, agoraVista};

    // The base's series, or the base's own ID when it has none, so the base becomes the first
    // booking of the new series.
    const qint64 serie = base.serie();
    // The base booking is matched by customer, slot and date too. Any count other than 1 means it
    // changed or went elsewhere, and the throw skips the commit.
    if (c.execute(QStringLiteral("UPDATE AGENDA SET ID_SERIE = :S WHERE ID = :ID AND ID_CLIENTE = :C AND "
                                 "ID_HORA = :H AND DATA = :D"),
                  params({{"S", serie}, {"ID", base.idAgenda}, {"C", base.idCliente}, {"H", base.idHora},
                          {"D", base.data}}),
                  &t)
        != 1)
        throw DbError(QStringLiteral("o agendamento foi alterado ou excluído em outra janela"));
    int agendados = 0;
    // Seconds are dropped, so every repeated booking starts on the whole minute.
    const QTime hora(base.hora.hour(), base.hora.minute(), 0);
    for (const ItemPrevia& i : vista) {
        if (i.situacao != Situacao::Livre || deixadas.contains(i.data))
            continue;
        // A booking by professional repeats with its professional, length and service.
        const QVariant usuario = !base.porProfissional ? QVariant(idUsuario)
                                 : base.idProfissional ? QVariant(base.idProfissional)
                                                       : QVariant();
        // A slot-only base books under the current user. A base by professional books under its
        // professional, or NULL when it has none, and only then sets HORA_INICIO and HORA_FIM. A
        // product of 0 is written as NULL. Each row takes a new ID from novoId.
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
    // Reached only when every insert succeeded, so the link and all the new rows are committed
    // together.
    t.commit();
    return {agendados, std::nullopt};
}
} // namespace

// Each attempt opens a new transaction and reads everything again. The loop retries only while
// perdeuAVez accepts the error; any other DbError, or a fifth failure, reaches the caller.
Resultado agendarLivres(FbConnection& c, const Base& base, const QVector<ItemPrevia>& vista, const QDateTime& agora,
                        int idEmp, int idUsuario, const std::function<int()>& novoId, const QSet<QDate>& deixadas)
{
    constexpr int kTentativas = 5;
    for (int tentativa = 1;; ++tentativa) {
        try {
            return agendarLivresUmaVez(c, base, vista, agora, idEmp, idUsuario, novoId, deixadas);
        } catch (const DbError& e) {
            if (tentativa >= kTentativas || !AgendaMarcacao::perdeuAVez(e))
                throw;
        }
    }
}

// Returns nothing when there is no series or no valid date. The query keeps bookings of the same
// series and customer strictly after (data, hora), in order. minutes is the HORA_INICIO to
// HORA_FIM length, or 0 when either is null; temPedido is set when ID_PEDIDO is not null.
QVector<Seguinte> seguintes(FbConnection& c, qint64 idSerie, int idCliente, const QDate& data, const QTime& hora,
                            qint64 exceto)
{
    QVector<Seguinte> out;
    if (!idSerie || !data.isValid())
        return out;
    const ResultSet rs = c.select(
        QStringLiteral("SELECT ID, DATA, HORA, ID_PEDIDO, ID_HORA, ID_CLIENTE, COALESCE(ID_USUARIO, 0), "
                       "IIF(HORA_INICIO IS NULL OR HORA_FIM IS NULL, 0, "
                       "DATEDIFF(MINUTE FROM HORA_INICIO TO HORA_FIM)) FROM AGENDA WHERE ID_SERIE = :S AND "
                       "ID_CLIENTE = :C AND ID <> :ID AND (DATA > :D OR (DATA = :D AND HORA > :HORA)) "
                       "ORDER BY DATA, HORA, ID"),
        params({{"S", idSerie}, {"C", idCliente}, {"ID", exceto}, {"D", data}, {"HORA", hora}}));
    for (const Row& r : rs.rows)
        out.append({r.value(0).toLongLong(), r.value(1).toDate(), r.value(2).toTime(), !isNullValue(r.value(3)),
                    r.value(4).toInt(), r.value(5).toInt(), idSerie, r.value(6).toInt(), r.value(7).toInt()});
    return out;
}

int comPedido(const QVector<Seguinte>& s)
{
    return int(std::count_if(s.cbegin(), s.cend(), [](const Seguinte& x) { return x.temPedido; }));
}

QString pergunta(const QString& cliente, const QVector<Seguinte>& s, const QString& acao)
{
    const QString nome = cliente.trimmed().isEmpty() ? QStringLiteral("(sem cliente)") : cliente.trimmed();
    QString quando;
    if (!s.isEmpty()) {
        const QString primeira = QLocale().toString(s.first().data, QLocale::ShortFormat);
        const QString ultima = QLocale().toString(s.last().data, QLocale::ShortFormat);
        // With one date (or first and last equal) this gives " (em D)", otherwise " (de D1 a D2)";
        // with no bookings there is no date part.
        quando = s.first().data == s.last().data ? QStringLiteral(" (em %1)").arg(primeira)
                                                 : QStringLiteral(" (de %1 a %2)").arg(primeira, ultima);
    }
    // The first arg fills both %1 with the name, then %2 takes the count, and %3 and %4 take the
    // date part and the action.
    return QStringLiteral("Este agendamento de %1 faz parte de uma série, com mais %2 agendamento(s) de %1 depois "
                          "dele%3. O que deseja %4?")
        .arg(nome)
        .arg(s.size())
        .arg(quando, acao);
}

QString nomeDoCliente(FbConnection& c, int idCliente)
{
    const ResultSet rs = c.select(QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE ID = :ID"),
                                  params({{"ID", idCliente}}));
    // A missing customer or a null name gives an empty string.
    return rs.rows.isEmpty() || isNullValue(rs.rows.first().value(0)) ? QString()
                                                                      : rs.rows.first().value(0).toString().trimmed();
}

namespace {

// The condition that finds a following booking only while it is as read.
const QString kComoFoiLido = QStringLiteral(
    "WHERE ID = :ID AND ID_SERIE = :S AND ID_CLIENTE = :C AND DATA = :D AND HORA IS NOT DISTINCT FROM :HORA AND "
    "ID_HORA IS NOT DISTINCT FROM :H AND ID_PEDIDO IS NULL");

// kComoFoiLido compares HORA and ID_HORA with IS NOT DISTINCT FROM, so a null matches a null.
// Because ID_PEDIDO must be null, a booking that got an order after the read counts as changed.
SqlParams comoFoiLido(const Seguinte& x)
{
    return params({{"ID", x.id}, {"S", x.idSerie}, {"C", x.idCliente}, {"D", x.data}, {"HORA", x.hora},
                   {"H", x.idHora}});
}

[[noreturn]] void mudouEmOutraEstacao(const Seguinte& x)
{
    throw DbError(QStringLiteral("o agendamento da série de %1 às %2 foi alterado ou excluído em outra estação depois "
                                 "da pergunta. Nada foi alterado; confira a agenda e tente de novo.")
                      .arg(QLocale().toString(x.data, QLocale::ShortFormat), x.hora.toString(QStringLiteral("HH:mm"))));
}

} // namespace

// Bookings with an order are skipped and not counted. When a delete hits anything but one row, the
// throw comes after the earlier deletes of this call already ran in `t`.
int excluirSeguintes(FbTransaction& t, const QVector<Seguinte>& s)
{
    int n = 0;
    for (const Seguinte& x : s) {
        if (x.temPedido)
            continue;
        if (t.connection().execute(QStringLiteral("DELETE FROM AGENDA ") + kComoFoiLido, comoFoiLido(x), &t) != 1)
            mudouEmOutraEstacao(x);
        ++n;
    }
    return n;
}

// A null series stays null, and a customer who stays keeps the series. When the customer changes,
// the following bookings going too gives a series numbered idMovido; the booking going alone gives
// null.
QVariant serieAposMudanca(const QVariant& serieAntes, int clienteAntes, int clienteDepois, bool comSeguintes,
                          qint64 idMovido)
{
    if (isNullValue(serieAntes) || clienteAntes == clienteDepois)
        return serieAntes;
    return comSeguintes ? QVariant(idMovido) : QVariant();
}

namespace {

// The time a following booking by professional takes at its new place.
AgendaProfissionais::Intervalo intervaloMovido(const Seguinte& x, const Mudanca& m)
{
    // With 45 minutes and a new time of 14:00:30, the booking takes 14:00 to 14:45.
    const QTime inicio(m.hora.hour(), m.hora.minute(), 0);
    return {inicio, inicio.addSecs(x.minutos * 60LL)};
}

// Another booking of the professional that the moved one would overlap.
std::optional<AgendaProfissionais::Agendamento> sobrepostoNoDestino(FbConnection& c, const Seguinte& x,
                                                                    const Mudanca& m, const QSet<qint64>& movendo,
                                                                    FbTransaction* t)
{
    // Reads the destination day, inside `t` when given, and drops the bookings in `movendo`, since
    // they leave their places. sobreposto also ignores `x` itself.
    auto dia = AgendaProfissionais::agendamentosDoDia(c, x.data.addDays(m.dias), m.minutosDoHorario, t);
    dia.erase(std::remove_if(dia.begin(), dia.end(),
                             [&](const AgendaProfissionais::Agendamento& a) { return movendo.contains(a.id); }),
              dia.end());
    return AgendaProfissionais::sobreposto(dia, x.idProfissional, intervaloMovido(x, m), x.id);
}

} // namespace

QVector<QDate> conflitosDaMudanca(FbConnection& c, const QVector<Seguinte>& s, const Mudanca& m)
{
    // The booking moved by hand and every following one without an order are leaving their current
    // places, so none of them counts as a conflict.
    QSet<qint64> movendo{m.idMovido};
    for (const Seguinte& x : s)
        if (!x.temPedido)
            movendo.insert(x.id);
    QVector<QDate> out;
    for (const Seguinte& x : s) {
        if (x.temPedido)
            continue;
        const QDate destino = x.data.addDays(m.dias);
        // A booking with its own length is checked against the professional's time. A slot-only
        // one conflicts when any other booking on the destination date holds the new slot.
        if (x.minutos > 0) {
            if (sobrepostoNoDestino(c, x, m, movendo, nullptr))
                out.append(destino);
            continue;
        }
        // Read outside any transaction.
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
    // Seconds are dropped, so every moved booking starts on the whole minute.
    const QTime hora(m.hora.hour(), m.hora.minute(), 0);
    for (const Seguinte& x : s) {
        if (x.temPedido)
            continue;
        SqlParams p = comoFoiLido(x);
        p.set(QStringLiteral("NOVA_DATA"), x.data.addDays(m.dias));
        p.set(QStringLiteral("NOVA_HORA"), hora);
        p.set(QStringLiteral("NOVO_H"), m.idHora);
        p.set(QStringLiteral("NOVO_C"), m.idCliente);
        // m.serie when set; otherwise each booking keeps its own series.
        p.set(QStringLiteral("NOVA_S"), m.serie ? m.serie : x.idSerie);
        // A slot-only booking keeps HORA_INICIO null and keeps its HORA_FIM.
        if (t.connection().execute(QStringLiteral("UPDATE AGENDA SET DATA = :NOVA_DATA, HORA = :NOVA_HORA, "
                                                  "ID_HORA = :NOVO_H, ID_CLIENTE = :NOVO_C, ID_SERIE = :NOVA_S, "
                                                  // A booking by professional keeps its length at the new time.
                                                  "HORA_FIM = IIF(HORA_INICIO IS NULL, HORA_FIM, "
                                                  "CAST(:NOVA_HORA AS TIME) + DATEDIFF(SECOND FROM HORA_INICIO TO HORA_FIM)), "
                                                  "HORA_INICIO = IIF(HORA_INICIO IS NULL, NULL, CAST(:NOVA_HORA AS TIME)) ")
                                       + kComoFoiLido,
                                   p, &t)
            != 1)
            mudouEmOutraEstacao(x);
        ++n;
    }
    // With every booking in its new place, each one by professional must
    // not overlap another of the same professional: the turn of the day is
    // taken first, so what is read is what stays.
    for (const Seguinte& x : s) {
        // Slot-only bookings and bookings with an order are not checked here.
        if (x.temPedido || x.minutos <= 0)
            continue;
        const QDate destino = x.data.addDays(m.dias);
        // The professional's turn for that day is taken before reading, so the day cannot change
        // between the check and the commit.
        AgendaMarcacao::travar(t, x.idProfissional, destino);
        // `movendo` is empty here because every moved row already stands at its new place and
        // counts as a real occupant. A conflict throws after all the updates have run in `t`.
        if (const auto outro = sobrepostoNoDestino(t.connection(), x, m, {}, &t)) {
            // Uses nomeProfissional when the caller gave one, otherwise "Usuário N" with the
            // professional's ID.
            const QString nome = m.nomeProfissional ? m.nomeProfissional(x.idProfissional)
                                                    : QStringLiteral("Usuário %1").arg(x.idProfissional);
            throw DbError(QStringLiteral("a série não foi movida: em %1, %2 Nada foi alterado.")
                              .arg(QLocale().toString(destino, QLocale::ShortFormat),
                                   AgendaProfissionais::mensagemOcupado(outro->cliente, nome, outro->intervalo)));
        }
    }
    return n;
}

} // namespace AgendaSerie
