#include "reports/PeriodoFiltro.h"

#include "ui/MessageService.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace Periodo {

const QStringList& meses()
{
    static const QStringList lista = {
        QStringLiteral("Janeiro"),  QStringLiteral("Fevereiro"), QStringLiteral("Março"),
        QStringLiteral("Abril"),    QStringLiteral("Maio"),      QStringLiteral("Junho"),
        QStringLiteral("Julho"),    QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
        QStringLiteral("Outubro"),  QStringLiteral("Novembro"),  QStringLiteral("Dezembro"),
    };
    return lista;
}

QStringList anos(const QDate& hoje)
{
    QStringList lista;
    for (int i = 0; i < 6; ++i)
        lista << QStringLiteral("%1").arg(hoje.year() - i, 4, 10, QLatin1Char('0'));
    return lista;
}

std::optional<int> mes(const QString& texto)
{
    const int pos = int(meses().indexOf(texto.trimmed(), 0)); // exact first
    if (pos >= 0)
        return pos + 1;
    for (int i = 0; i < meses().size(); ++i)
        if (meses().at(i).compare(texto.trimmed(), Qt::CaseInsensitive) == 0)
            return i + 1;
    return std::nullopt;
}

std::optional<int> ano(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.size() != 4)
        return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int valor = t.toInt();
    if (valor < 1)
        return std::nullopt;
    return valor;
}

} // namespace Periodo

namespace {
// The typed text as a message repeats it: short, on one line.
QString digitado(const QString& texto)
{
    QString t = texto.simplified();
    if (t.size() > 30)
        t = t.left(30) + QStringLiteral("…");
    return t;
}
} // namespace

PeriodoFiltro::PeriodoFiltro(QComboBox* cbMes, QComboBox* cbAno, QObject* parent)
    : QObject(parent), m_cbMes(cbMes), m_cbAno(cbAno)
{
    for (QComboBox* cb : {cbMes, cbAno}) {
        cb->setEditable(true);
        cb->setInsertPolicy(QComboBox::NoInsert);
    }
    m_cbMes->addItems(Periodo::meses());
    m_cbMes->setMaxVisibleItems(12);

    // A pick from the list, or a text confirmed by Enter or by leaving the box.
    connect(m_cbMes, &QComboBox::activated, this, &PeriodoFiltro::lerMes);
    connect(m_cbMes->lineEdit(), &QLineEdit::editingFinished, this, &PeriodoFiltro::lerMes);
    connect(m_cbAno, &QComboBox::activated, this, &PeriodoFiltro::lerAno);
    connect(m_cbAno->lineEdit(), &QLineEdit::editingFinished, this, &PeriodoFiltro::lerAno);
    m_cbMes->installEventFilter(this);
    m_cbAno->installEventFilter(this);
}

bool PeriodoFiltro::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return QObject::eventFilter(watched, event);
    if (watched == m_cbMes)
        lerMes();
    else if (watched == m_cbAno)
        lerAno();
    return true;
}

void PeriodoFiltro::iniciar(const QDate& hoje)
{
    m_mes = hoje.month();
    m_ano = hoje.year();
    QScopedValueRollback<bool> guarda(m_mostrando, true);
    m_cbAno->clear();
    m_cbAno->addItems(Periodo::anos(hoje));
    mostrar();
}

void PeriodoFiltro::mostrar()
{
    QScopedValueRollback<bool> guarda(m_mostrando, true);
    m_cbMes->setCurrentIndex(m_mes - 1);
    const QString anoTexto = QStringLiteral("%1").arg(m_ano, 4, 10, QLatin1Char('0'));
    const int pos = m_cbAno->findText(anoTexto);
    m_cbAno->setCurrentIndex(pos);
    m_cbAno->setEditText(anoTexto);
}

void PeriodoFiltro::lerMes()
{
    if (m_mostrando || !m_cbMes)
        return;
    const std::optional<int> escolhido = Periodo::mes(m_cbMes->currentText());
    if (!escolhido) {
        const QString texto = digitado(m_cbMes->currentText());
        mostrar();
        Msg::information(QStringLiteral("Mês inválido: \"%1\". Escolha um mês da lista, de Janeiro a Dezembro.")
                             .arg(texto),
                         m_cbMes->window());
        m_cbMes->setFocus();
        return;
    }
    if (*escolhido == m_mes) {
        mostrar(); // "março" typed: show the item as the list writes it
        return;
    }
    m_mes = *escolhido;
    mostrar();
    Q_EMIT mesEscolhido(m_mes);
}

void PeriodoFiltro::lerAno()
{
    if (m_mostrando || !m_cbAno)
        return;
    const std::optional<int> escolhido = Periodo::ano(m_cbAno->currentText());
    if (!escolhido) {
        const QString texto = digitado(m_cbAno->currentText());
        mostrar();
        Msg::information(QStringLiteral("Ano inválido: \"%1\". Informe o ano com quatro dígitos, por exemplo %2.")
                             .arg(texto, m_cbAno->itemText(0)),
                         m_cbAno->window());
        m_cbAno->setFocus();
        return;
    }
    if (*escolhido == m_ano) {
        mostrar();
        return;
    }
    m_ano = *escolhido;
    mostrar();
    Q_EMIT anoEscolhido(m_ano);
}
