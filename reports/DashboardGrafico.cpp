/*
 * Draws the dashboard charts in one QChartView. Each mostrar* call first calls limpar, which swaps
 * in a new QChart and deletes the old one along with its series, axes and point labels. The call
 * then adds series and axes and, when a side legend exists, fills it with one line per point or
 * slice. Values arrive as Decimal and reach the chart as double, while the texts of legends and
 * labels come from valorGrafico. The cash chart's point labels are free text items kept in
 * m_rotulos, and posicionarRotulos moves them whenever the plot area changes.
 */
#include "reports/DashboardGrafico.h"

#include "reports/DashboardLegenda.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QImage>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>

// Works on whole cents, so no double rounding can creep in. The integer part is padded to at least
// two digits, the cents are always two digits, and there is no thousands separator. For example,
// 500 cents gives "R$ 05,00", and -1234567 gives "-R$ 12345,67" under a comma locale.
QString valorGrafico(Decimal valor)
{
    const qint64 cents = valor.cents();
    // The absolute value means the sign is printed once, before "R$", and it keeps / and % from
    // giving negative digits.
    const qint64 absoluto = cents < 0 ? -cents : cents;
    const QString inteiro = QStringLiteral("%1").arg(absoluto / 100, 2, 10, QLatin1Char('0'));
    const QString decimais = QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1R$ %2%3%4")
        .arg(cents < 0 ? QStringLiteral("-") : QString(), inteiro, QLocale().decimalPoint(), decimais);
}

namespace {

// The square point marker of the line series.
QImage marcaQuadrada(const QColor& cor)
{
    // The 9×9 solid square matches the marker size set in estiloLinha.
    QImage img(9, 9, QImage::Format_ARGB32);
    img.fill(cor);
    return img;
}

void estiloLinha(QLineSeries* serie, const QColor& cor)
{
    // Starts from the series' own pen, so only its width and colour change.
    QPen caneta = serie->pen();
    caneta.setWidth(3);
    caneta.setColor(cor);
    serie->setPen(caneta);
    serie->setMarkerSize(9);
    serie->setLightMarker(marcaQuadrada(cor));
}

// Room above the highest value so labels and markers stay inside.
QValueAxis* eixoValores(Decimal maior)
{
    auto* eixo = new QValueAxis;
    // Adds 15% headroom, with a floor of 1 so that an empty or all-zero chart still has a range.
    // For example, a maximum of 200 gives 230, which applyNiceNumbers then widens to round ticks.
    const double topo = std::max(1.0, maior.toDouble() * 1.15);
    eixo->setRange(0, topo);
    eixo->setLabelFormat(QStringLiteral("%.2f"));
    eixo->applyNiceNumbers();
    return eixo;
}

// Days of the month on the x axis, whole numbers, labelled every 1, 2 or 5 days.
QValueAxis* eixoDias(int primeiro, int ultimo)
{
    auto* eixo = new QValueAxis;
    // Pads half a day on each side, so the first and last points are not drawn on the plot's
    // edges.
    eixo->setRange(primeiro - 0.5, ultimo + 0.5);
    eixo->setLabelFormat(QStringLiteral("%.0f"));
    eixo->setTickType(QValueAxis::TicksDynamic);
    const int vao = ultimo - primeiro;
    // For days 1–31 (span 30), the step is 5, anchored at 0, giving labels 5, 10 and so on. For
    // days 3–10 (span 7), the step is 2, starting at 3. For days 1–5, the step is 1.
    const int passo = vao > 14 ? 5 : vao > 6 ? 2 : 1;
    eixo->setTickAnchor(passo == 5 ? 0 : primeiro);
    eixo->setTickInterval(passo);
    eixo->setMinorTickCount(0);
    return eixo;
}

} // namespace

// limpar runs last because it reads m_legenda: with no side legend, the chart's own legend stays
// visible.
DashboardGrafico::DashboardGrafico(const QString& titulo, const QString& tituloLegenda, QWidget* parent)
    : QWidget(parent), m_view(new QChartView(this)), m_titulo(titulo)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_view, 1);
    if (!tituloLegenda.isEmpty()) {
        m_legenda = new DashboardLegenda(this);
        m_legenda->setTitulo(tituloLegenda);
        layout->addWidget(m_legenda);
    }
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setAccessibleName(titulo);
    m_view->setMinimumSize(200, 150);
    limpar();
}

QChart* DashboardGrafico::chart() const
{
    return m_view->chart();
}

void DashboardGrafico::limpar()
{
    auto* novo = new QChart;
    novo->setTitle(m_titulo);
    QFont fonte = novo->titleFont();
    fonte.setBold(true);
    fonte.setPointSize(10);
    novo->setTitleFont(fonte);
    novo->setAnimationOptions(QChart::NoAnimation);
    novo->setLocalizeNumbers(true);
    novo->setLocale(QLocale());
    novo->setMargins(QMargins(4, 4, 4, 4));
    novo->legend()->setVisible(m_legenda == nullptr);
    novo->legend()->setAlignment(Qt::AlignBottom);
    QChart* antigo = m_view->chart();
    // The labels are children of the old chart, so they die with it; clearing m_rotulos first
    // leaves no dangling pointer for posicionarRotulos.
    m_rotulos.clear();
    m_view->setChart(novo); // the view does not free the chart it showed
    delete antigo;
    // Each new chart gets its own connection; the old one goes away with the deleted chart.
    connect(novo, &QChart::plotAreaChanged, this, &DashboardGrafico::posicionarRotulos);
}

void DashboardGrafico::mostrarLinhaDiaria(QVector<PontoDia> pontos, const QString& serie, const QColor& cor)
{
    limpar();
    // The points are taken by value and sorted, so the line runs left to right and first() and
    // last() give the axis range.
    std::sort(pontos.begin(), pontos.end(), [](const PontoDia& a, const PontoDia& b) { return a.dia < b.dia; });
    auto* linha = new QLineSeries;
    linha->setName(serie);
    Decimal maior;
    QVector<DashboardLegenda::Item> itens;
    for (const PontoDia& p : pontos) {
        linha->append(p.dia, p.valor.toDouble());
        maior = std::max(maior, p.valor);
    }
    chart()->addSeries(linha);
    // The chart assigns a palette colour only in addSeries, so the colour is read, and the style
    // applied, after that call.
    const QColor usada = cor.isValid() ? cor : linha->color();
    estiloLinha(linha, usada);
    for (const PontoDia& p : pontos)
        itens.append({QString::number(p.dia), valorGrafico(p.valor), usada});

    // With no points, the axis spans days 1–31.
    const int primeiro = pontos.isEmpty() ? 1 : pontos.first().dia;
    const int ultimo = pontos.isEmpty() ? 31 : pontos.last().dia;
    QValueAxis* eixoX = eixoDias(primeiro, ultimo);
    chart()->addAxis(eixoX, Qt::AlignBottom);
    QValueAxis* eixoY = eixoValores(maior);
    chart()->addAxis(eixoY, Qt::AlignLeft);
    linha->attachAxis(eixoX);
    linha->attachAxis(eixoY);
    if (m_legenda)
        m_legenda->setItens(itens);
}

void DashboardGrafico::mostrarPizza(const QVector<FatiaTipo>& fatias, const QString& serie)
{
    limpar();
    auto* pizza = new QPieSeries;
    pizza->setName(serie);
    pizza->setPieSize(0.8);
    for (const FatiaTipo& f : fatias) {
        QPieSlice* fatia = pizza->append(f.tipo, f.valor.toDouble());
        fatia->setBorderColor(Qt::white);
    }
    chart()->addSeries(pizza); // gives the slices the palette's colours
    QVector<DashboardLegenda::Item> itens;
    const QList<QPieSlice*> lista = pizza->slices();
    // slices() keeps the append order, so index i pairs each slice with its row in fatias.
    for (int i = 0; i < lista.size(); ++i)
        itens.append({fatias[i].tipo, valorGrafico(fatias[i].valor), lista[i]->color()});
    if (m_legenda)
        m_legenda->setItens(itens);
}

void DashboardGrafico::mostrarBarrasDiarias(QVector<PontoDia> pontos, const QString& serie)
{
    limpar();
    // The category axis holds only the days present in the rows, so a missing day has no bar at
    // all.
    std::sort(pontos.begin(), pontos.end(), [](const PontoDia& a, const PontoDia& b) { return a.dia < b.dia; });
    auto* conjunto = new QBarSet(serie);
    QStringList dias;
    Decimal maior;
    for (const PontoDia& p : pontos) {
        *conjunto << p.valor.toDouble();
        dias << QString::number(p.dia);
        maior = std::max(maior, p.valor);
    }
    auto* barras = new QBarSeries;
    barras->setName(serie);
    barras->append(conjunto);
    barras->setLabelsVisible(false);
    chart()->addSeries(barras);
    auto* eixoX = new QBarCategoryAxis;
    eixoX->append(dias);
    chart()->addAxis(eixoX, Qt::AlignBottom);
    QValueAxis* eixoY = eixoValores(maior);
    chart()->addAxis(eixoY, Qt::AlignLeft);
    barras->attachAxis(eixoX);
    barras->attachAxis(eixoY);
    QVector<DashboardLegenda::Item> itens;
    for (const PontoDia& p : pontos)
        itens.append({QString::number(p.dia), valorGrafico(p.valor), conjunto->color()});
    if (m_legenda)
        m_legenda->setItens(itens);
}

// The x value is the row index, not the day, because caixa can return two rows for one day. For
// example, rows for days 3, 3 and 5 sit at x = 0, 1 and 2.
void DashboardGrafico::mostrarDespesasReceitas(const QVector<PontoCaixa>& pontos)
{
    limpar();
    auto* receber = new QLineSeries;
    receber->setName(QStringLiteral("Receber"));
    auto* pagar = new QLineSeries;
    pagar->setName(QStringLiteral("Pagar"));
    Decimal maior;
    QVector<int> inicioDoDia; // index of each day's first point
    for (int i = 0; i < pontos.size(); ++i) {
        receber->append(i, pontos[i].receber.toDouble());
        pagar->append(i, pontos[i].pagar.toDouble());
        if (i == 0 || pontos[i].dia != pontos[i - 1].dia)
            inicioDoDia.append(i);
        maior = std::max({maior, pontos[i].receber, pontos[i].pagar});
    }
    // The day under its first point; at most about twelve labels.
    auto* eixoX = new QCategoryAxis;
    eixoX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Label step example: 25 distinct days give (25+11)/12 = 3. Every third day is labelled, which
    // gives 9 labels.
    const qsizetype salto = std::max<qsizetype>(1, (inicioDoDia.size() + 11) / 12);
    for (qsizetype k = 0; k < inicioDoDia.size(); k += salto)
        eixoX->append(QString::number(pontos[inicioDoDia[k]].dia), inicioDoDia[k]);
    chart()->addSeries(receber);
    chart()->addSeries(pagar);
    estiloLinha(receber, receber->color());
    estiloLinha(pagar, corDespesa());
    // The range spans -0.5 to n-0.5, one slot per row; with no rows it is -0.5 to 0.5.
    eixoX->setRange(-0.5, std::max<qsizetype>(pontos.size(), 1) - 0.5);
    eixoX->setStartValue(-0.5);
    chart()->addAxis(eixoX, Qt::AlignBottom);
    QValueAxis* eixoY = eixoValores(maior);
    chart()->addAxis(eixoY, Qt::AlignLeft);
    for (QLineSeries* s : {receber, pagar}) {
        s->attachAxis(eixoX);
        s->attachAxis(eixoY);
    }

    // Each point carries its own value, in the charts' money format (the
    // zeros that a day's other kind brings are left unlabelled to keep it legible).
    QFont fonte = font();
    fonte.setPointSize(7);
    for (int i = 0; i < pontos.size(); ++i) {
        // 0 and 1 follow the order of addSeries (receber, then pagar); posicionarRotulos uses them
        // to index chart()->series().
        const std::pair<Decimal, int> valores[] = {{pontos[i].receber, 0}, {pontos[i].pagar, 1}};
        for (const auto& [valor, serie] : valores) {
            if (valor.isZero())
                continue; // the other kind's zero on that row: no money moved
            auto* item = new QGraphicsSimpleTextItem(valorGrafico(valor), chart());
            item->setFont(fonte);
            item->setBrush(serie == 0 ? receber->color().darker(130) : corDespesa().darker(150));
            m_rotulos.append({item, QPointF(i, valor.toDouble()), serie});
        }
    }
    // Places the labels now; plotAreaChanged moves them again after every resize.
    posicionarRotulos();
}

void DashboardGrafico::posicionarRotulos()
{
    const QList<QAbstractSeries*> series = chart()->series();
    for (const Rotulo& r : m_rotulos) {
        if (r.serie >= series.size())
            continue;
        const QPointF onde = chart()->mapToPosition(r.ponto, series[r.serie]);
        const QRectF caixa = r.item->boundingRect();
        // Centres the label above its point, 5 px clear of it.
        r.item->setPos(onde.x() - caixa.width() / 2, onde.y() - caixa.height() - 5);
    }
}

// Returns the texts in row order, with receipt before payment within a row.
QStringList DashboardGrafico::rotulosDosPontos() const
{
    QStringList out;
    for (const Rotulo& r : m_rotulos)
        out << r.item->text();
    return out;
}
