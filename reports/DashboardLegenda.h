#pragma once
// The dashboard's legend beside a chart: a title and one line per point or
// slice, with its colour, its label and its value at the right.

#include <QColor>
#include <QWidget>

class QLabel;
class QTableWidget;

class DashboardLegenda : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString rotulo;
        QString valor;
        QColor cor;
    };

    explicit DashboardLegenda(QWidget* parent = nullptr);

    void setTitulo(const QString& titulo);
    QString titulo() const;
    void setItens(const QVector<Item>& itens);
    // "rótulo valor" per line, as shown (tests).
    QStringList linhas() const;

private:
    QLabel* m_titulo;
    QTableWidget* m_tabela;
};
