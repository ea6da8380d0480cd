#pragma once
// The daily cash closing of the company chosen at login: for the chosen day,
// per means of payment, what came in and went out, the change given, the
// opening cash and what should be there; the user types what was counted and
// sees the differences; "Fechar Caixa" stores the closing, "Reabrir Caixa"
// reopens a closed day with a reason (the earlier closing is kept), and
// "Imprimir" prints the day with a place for the signature.

#include "finance/FechamentoCaixaDados.h"

#include <QDialog>
#include <QPointer>

namespace Ui {
class TfrmFechamentoCaixa;
}
class QLabel;
class QLineEdit;

class TfrmFechamentoCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFechamentoCaixa(QWidget* parent = nullptr);
    ~TfrmFechamentoCaixa() override;

    // Shows a day (today when the screen opens).
    void mostrarDia(const QDate& dia);
    QDate dia() const { return m_dia; }
    // The closing that holds on the day shown, if any.
    const std::optional<FechamentoCaixaDados::Fechamento>& fechamento() const { return m_fechamento; }
    // The lines as shown (stored ones for a closed day), counted as typed.
    const QVector<FechamentoCaixaRegras::Meio>& linhas() const { return m_linhas; }

    // Handlers, public so that tests can drive them as the events would.
    void btnFecharCaixaClick();
    void btnReabrirClick();
    void btnImprimirClick();
    void contadoChange();

    QDialog* previewAberto() const { return m_preview; }

private:
    struct LinhaTela {
        QString tipo;
        QLabel *meio, *recebido, *troco, *pago, *esperado, *diferenca;
        QLineEdit* contado; // none on the line that is not counted
    };
    void ligarControles();
    void carregar();
    void mostrarLinhas();
    void mostrarSituacao();
    // The counted boxes read into the lines; false (after telling the user
    // and focusing the box) when one is refused or, with `exigir`, blank.
    bool lerContagens(bool exigir);
    LinhaTela* linhaTela(const QString& tipo);
    // The day read again, what was typed kept (the counts, the notes).
    void recarregarMantendoContagens();
    // A count far out of proportion to the day is typed a second time;
    // false (the user told, the box focused) when not confirmed.
    bool confirmarDesproporcionais();

    Ui::TfrmFechamentoCaixa* ui;
    QVector<LinhaTela> m_tela;
    QDate m_dia;
    int m_idEmp = 0;
    Decimal m_saldoInicial;
    QVector<FechamentoCaixaRegras::Meio> m_linhas;
    std::optional<FechamentoCaixaDados::Fechamento> m_fechamento;
    QVector<FechamentoCaixaDados::Fechamento> m_reabertos;
    QPointer<QDialog> m_preview;
};
