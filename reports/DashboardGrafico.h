#pragma once
// One chart of the dashboard, flat, with its title and, where the chart
// lists its points, the legend of values beside it. The chart is rebuilt
// from the rows handed in each time its cache is reopened.

#include "data/Decimal.h"

#include <QColor>
#include <QWidget>

class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class DashboardLegenda;

struct PontoDia {
    int dia = 0;
    Decimal valor;
};
struct FatiaTipo {
    QString tipo;
    Decimal valor;
};
struct PontoCaixa {
    int dia = 0;
    Decimal receber;
    Decimal pagar;
};

// "R$ 05,00": the charts' value format, with the locale's decimal point.
QString valorGrafico(Decimal valor);

// The pink of the expense series.
inline QColor corDespesa() { return QColor(0xFF, 0x80, 0x80); }

class DashboardGrafico : public QWidget {
    Q_OBJECT
public:
    // `tituloLegenda` empty: the chart's own legend lists its series.
    DashboardGrafico(const QString& titulo, const QString& tituloLegenda, QWidget* parent = nullptr);

    QChart* chart() const;
    QChartView* view() const { return m_view; }
    DashboardLegenda* legenda() const { return m_legenda; }
    // Texts of the point labels drawn on the chart ("Despesas Vs. Receitas").
    QStringList rotulosDosPontos() const;

    // A line over the days, sorted by day; an invalid colour takes the palette's.
    void mostrarLinhaDiaria(QVector<PontoDia> pontos, const QString& serie, const QColor& cor = {});
    // One slice per payment type.
    void mostrarPizza(const QVector<FatiaTipo>& fatias, const QString& serie);
    // One bar per day, sorted by day, no value marks.
    void mostrarBarrasDiarias(QVector<PontoDia> pontos, const QString& serie);
    // "Receber" and "Pagar" over the rows in their order, each point labelled with its value.
    void mostrarDespesasReceitas(const QVector<PontoCaixa>& pontos);

private:
    void limpar();
    void posicionarRotulos();

    QChartView* m_view;
    DashboardLegenda* m_legenda = nullptr;
    QString m_titulo;
    struct Rotulo {
        QGraphicsSimpleTextItem* item;
        QPointF ponto;
        int serie;
    };
    QVector<Rotulo> m_rotulos;
};
