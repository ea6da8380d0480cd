#pragma once
// The agenda by professional: the rules of a booking's length and overlap,
// which need no window, and the reading of one day into columns (one per
// professional who attends the agenda, plus "Sem profissional" while the
// day holds bookings without one) and rows (the day's slots).
//
// A booking's professional is AGENDA.ID_USUARIO when the booking has its
// HORA_INICIO (written by the agenda by professional); a booking without
// HORA_INICIO comes from before professionals and belongs to none. A
// booking occupies [HORA_INICIO, HORA_FIM), or one slot from HORA when it
// has no times of its own.

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVector>
#include <optional>

class FbConnection;
class FbTransaction;

namespace AgendaProfissionais {

// The column of bookings without a professional.
constexpr int kSemProfissional = 0;
QString nomeSemProfissional();

// The SQL text of a booking's professional (0: none) for an AGENDA aliased A.
QString expressaoProfissional();

struct Intervalo {
    QTime inicio;
    QTime fim;
};
// Whether two bookings of one professional would take the same time; one
// ending when the other starts does not.
bool sobrepoe(const Intervalo& a, const Intervalo& b);

// Why a service length is refused ("" when it is fine): it must be a
// positive multiple of the slot length and no longer than the day's slots.
QString motivoDuracaoInvalida(int minutos, int minutosDoHorario, int minutosDoDia);

// Why a booking from `inicio` for `minutos` is refused because it ends
// after the last slot of the day ("" when it fits).
QString motivoFimForaDoDia(const QTime& inicio, int minutos, const QTime& ultimoHorario, int minutosDoHorario);

// "Este horário já está agendado para NOME (PROFISSIONAL) das HH:MM às HH:MM."
QString mensagemOcupado(const QString& cliente, const QString& profissional, const Intervalo& ocupado);

struct Horario {
    int id = 0;
    QTime hora;
};
// The agenda's slots (07:00 to 18:00) in order, and their length in minutes
// (the shortest step between two, 30 when there is only one).
struct Horarios {
    QVector<Horario> lista;
    int minutos = 30;
    QTime ultimo() const { return lista.isEmpty() ? QTime() : lista.last().hora; }
    int minutosDoDia() const { return lista.size() * minutos; }
    // The row of the slot that holds `hora` (-1 before the first one).
    int linhaDe(const QTime& hora) const;
};
Horarios horarios(FbConnection& c);

struct Profissional {
    int id = kSemProfissional;
    QString nome;
    // The commission percent in hundredths (4050 = 40,50 %), null when none.
    std::optional<qint64> comissao;
};
// Active users marked VENDEDOR, by name; `soAgenda` keeps those who attend
// the agenda.
QVector<Profissional> profissionais(FbConnection& c, bool soAgenda);

struct Agendamento {
    qint64 id = 0;
    QDate data;
    int idProfissional = kSemProfissional;
    int idHora = 0;
    Intervalo intervalo;
    int idCliente = 0;
    QString cliente;
    QString telefone;
    int idProduto = 0;
    QString servico;
    qint64 idPedido = 0;
    bool encerrado = false;
};
// The bookings of a day in time order; `transacao` reads inside a write.
QVector<Agendamento> agendamentosDoDia(FbConnection& c, const QDate& dia, int minutosDoHorario,
                                       FbTransaction* transacao = nullptr);

// The bookings of `idProfissional` (0: "Sem profissional") from `desde` to
// `ate` whose time may cross [inicio, fim): those starting before `fim`,
// in date and time order (the caller checks the overlap).
QVector<Agendamento> agendamentosDoProfissional(FbConnection& c, int idProfissional, const QDate& desde, const QDate& ate,
                                                const QTime& fim, int minutosDoHorario, FbTransaction* transacao = nullptr);

// How many bookings of the agenda by professional `idProfissional` holds from
// `hoje` on, and moving them all to "Sem profissional" inside `t` (how many
// moved). Read and moved inside the writing transaction, so a booking
// another workstation made meanwhile counts and moves too.
qint64 agendamentosFuturos(FbConnection& c, int idProfissional, const QDate& hoje, FbTransaction* transacao = nullptr);
qint64 liberarAgendamentosFuturos(FbTransaction& t, int idProfissional, const QDate& hoje);

// The first booking of `idProfissional` on the list that overlaps `intervalo`,
// other than `exceto`.
std::optional<Agendamento> sobreposto(const QVector<Agendamento>& dia, int idProfissional, const Intervalo& intervalo,
                                      qint64 exceto);

// The columns of a day: the professionals who attend the agenda, those of
// them `filtro` keeps (0: every one), then any professional holding a booking
// of the day who is not among them, then "Sem profissional" when the day
// has a booking without one or when nobody attends the agenda.
QVector<Profissional> colunasDoDia(const QVector<Profissional>& daAgenda, const QVector<Agendamento>& dia,
                                   const QHash<int, QString>& nomes, int filtro);

} // namespace AgendaProfissionais
