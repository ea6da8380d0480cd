#pragma once
// "Importar": customers, suppliers or products from a CSV, XLSX or vCard
// file. The file's columns are matched to the registry's fields (guessed
// from their headings, changeable per column), every row shows its verdict
// before anything is written, and "Importar" writes the good rows in one
// transaction. Reading and writing go in pieces between which the window
// answers, so a large file shows its progress and can be cancelled (then
// nothing is written). The last import can be undone from here.

#include "import/AnaliseImportacao.h"
#include "import/CamposImportacao.h"

#include <QDialog>

#include <memory>

class ModeloPreviaImportacao;
namespace Ui {
class TfrmImportar;
}

class TfrmImportar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportar(QWidget* parent = nullptr, Importacao::Cadastro cadastro = Importacao::Cadastro::Clientes);
    ~TfrmImportar() override;

    // Reads the file and shows its preview (also what "Ler arquivo" does).
    void abrirArquivo(const QString& caminho);
    const Importacao::Previa& previa() const { return m_previa; }
    // The path "Salvar erros" writes to: beside the file, "-com-erros.csv".
    QString caminhoDosErros() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void ligarSinais();
    void btnEscolherClick();
    void btnLerClick();
    void cbCadastroChange();
    void campoDaColunaChange(int coluna, int indice);
    void btnImportarClick();
    void btnCancelarClick();
    void btnSalvarErrosClick();
    void btnDesfazerClick();
    bool lerTabela(const QString& caminho);
    void analisarDeNovo();
    void mostrarColunas();
    void atualizarBotoes();
    void atualizarDesfazer();
    Importacao::Cadastro cadastro() const;
    // Lets the window answer between two pieces of work; throws
    // LeituraCancelada once "Cancelar" was pressed.
    bool cancelado();

    std::unique_ptr<Ui::TfrmImportar> ui;
    ModeloPreviaImportacao* m_modelo;

    QString m_caminho;
    Importacao::TabelaLida m_tabela;
    QStringList m_mapa;
    Importacao::Existentes m_existentes;
    Importacao::Previa m_previa;
    bool m_ocupado = false;
    bool m_cancelar = false;
};
