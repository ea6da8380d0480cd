#pragma once
// The month and year filter of the sales reports and the dashboard: the
// "MÊS" list (Janeiro = 1 … Dezembro = 12) and the "ANO" list of the current
// year and the five before it, newest first. Both boxes are editable; what
// the user picks or types is read here, and a text that is no month or no
// four-digit year is refused with a message and the box goes back to the
// period shown, so the screen keeps its last result.

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class QComboBox;

namespace Periodo {
// "Janeiro" … "Dezembro".
const QStringList& meses();
// The current year and the five before it, newest first, as four-digit text.
QStringList anos(const QDate& hoje);
// Position 1..12 of a month name (blanks and letter case ignored).
std::optional<int> mes(const QString& texto);
// A four-digit year from 0001 to 9999.
std::optional<int> ano(const QString& texto);
} // namespace Periodo

class PeriodoFiltro : public QObject {
    Q_OBJECT
public:
    PeriodoFiltro(QComboBox* cbMes, QComboBox* cbAno, QObject* parent = nullptr);

    // Fills the year list for today and selects the current month and year
    // (no signal: the screen loads its data itself).
    void iniciar(const QDate& hoje);

    int mes() const { return m_mes; }
    int ano() const { return m_ano; }

protected:
    // Enter in a box confirms the filter and goes no further (not to the
    // window's buttons).
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // A different month or year was chosen; the other keeps its value.
    void mesEscolhido(int mes);
    void anoEscolhido(int ano);

private:
    void lerMes();
    void lerAno();
    void mostrar();

    QPointer<QComboBox> m_cbMes;
    QPointer<QComboBox> m_cbAno;
    int m_mes = 0;
    int m_ano = 0;
    bool m_mostrando = false;
};
