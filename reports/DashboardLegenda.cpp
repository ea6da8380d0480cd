/*
 * Shows a bold title over a two-column table with no headers, grid, selection or editing. The
 * first column holds a colour swatch and the label and stretches; the second holds the value,
 * right-aligned and sized to its contents. Each setItens call replaces every row, and linhas reads
 * back the shown text.
 */
#include "reports/DashboardLegenda.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <QVBoxLayout>

DashboardLegenda::DashboardLegenda(QWidget* parent)
    : QWidget(parent), m_titulo(new QLabel(this)), m_tabela(new QTableWidget(0, 2, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QFont negrito = m_titulo->font();
    negrito.setBold(true);
    m_titulo->setFont(negrito);
    // Ties the title to the table, so the label names the table for focus and accessibility.
    m_titulo->setBuddy(m_tabela);
    layout->addWidget(m_titulo);
    layout->addWidget(m_tabela);

    m_tabela->horizontalHeader()->hide();
    m_tabela->verticalHeader()->hide();
    m_tabela->setShowGrid(false);
    m_tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabela->setSelectionMode(QAbstractItemView::NoSelection);
    m_tabela->setFocusPolicy(Qt::NoFocus);
    m_tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each row is four pixels taller than the font's line height.
    m_tabela->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_tabela->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tabela->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    setMinimumWidth(150);
    setMaximumWidth(210);
}

void DashboardLegenda::setTitulo(const QString& titulo)
{
    m_titulo->setText(titulo);
    m_tabela->setAccessibleName(titulo);
}

QString DashboardLegenda::titulo() const
{
    return m_titulo->text();
}

void DashboardLegenda::setItens(const QVector<Item>& itens)
{
    // setRowCount shrinks or grows the table, and the loop then sets new items in every remaining
    // row, so no stale row survives.
    m_tabela->setRowCount(int(itens.size()));
    // Makes the swatch four pixels smaller than the text height, so it fits inside the row.
    const int lado = fontMetrics().height() - 4;
    for (int i = 0; i < itens.size(); ++i) {
        QPixmap marca(lado, lado);
        marca.fill(itens[i].cor);
        auto* rotulo = new QTableWidgetItem(QIcon(marca), itens[i].rotulo);
        auto* valor = new QTableWidgetItem(itens[i].valor);
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_tabela->setItem(i, 0, rotulo);
        m_tabela->setItem(i, 1, valor);
    }
}

QStringList DashboardLegenda::linhas() const
{
    QStringList out;
    for (int i = 0; i < m_tabela->rowCount(); ++i)
        out << m_tabela->item(i, 0)->text() + QLatin1Char(' ') + m_tabela->item(i, 1)->text();
    return out;
}
