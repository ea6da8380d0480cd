// Document checks and web lookups of the registry record page: the document
// type from the typed CPF/CNPJ, the check digits on leaving the document
// edit (with the company-registry lookup for a valid CNPJ), and the
// postal-code lookup. TfrmBasico calls these at the right moments (field
// changes of CNPJ and CEP, focus leaving edtCnpj, after the typed text went
// into the field); their bodies belong here and nowhere else.

#include "registries/TfrmBasico.h"

#include "ui_TfrmBasico.h"

#include "registries/DocumentValidation.h"
#include "registries/WebLookup.h"
#include "ui/EditMask.h"
#include "ui/MaskBinding.h"
#include "ui/MessageService.h"
#include "ui/WaitCursor.h"

#include <QScopedValueRollback>

namespace {

// A lookup blocks the screen until it ends; none starts inside another.
bool consultando = false;

// What was typed in the document edit, without the punctuation its mask
// shows: "50.505.050/0001-07" is the CNPJ 50505050000107.
QString documentoDigitado(const QLineEdit* edit, const MaskBinding* binding)
{
    if (binding && !binding->editMask().isEmpty())
        return maskStoredValue(binding->editMask(), edit->displayText());
    return edit->text();
}

WebLookup::Resposta consultar(const QUrl& endereco)
{
    WaitCursor espera;
    return WebLookup::get(endereco);
}

// Writes the answer into the record in its order; a field the record
// refuses ends the writing, and what was written stays. True when all went in.
bool preencher(ClientDataSet* registro, const WebLookup::Preenchimento& p)
{
    try {
        for (const auto& [campo, texto] : p.campos)
            registro->setValue(campo, texto);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

void TfrmBasico::cdsCadastroCNPJChange()
{
    const QString tipo = Documentos::tipoPeloDocumento(documentoDigitado(ui->edtCnpj, bndDocumento));
    if (tipo.isEmpty() || ui->cbTipo->currentText() == tipo)
        return;
    ui->cbTipo->setCurrentText(tipo);
    // The type goes into the record as well, so that the check on leaving
    // the edit and the saved row agree with what the box shows.
    if (cdsCadastro->isEditing() && cdsCadastro->hasField(QStringLiteral("TIPO")))
        cdsCadastro->setValue(QStringLiteral("TIPO"), tipo);
    AplicarTipo(tipo);
}

void TfrmBasico::edtCnpjExit()
{
    const QString documento = documentoDigitado(ui->edtCnpj, bndDocumento);
    if (documento.trimmed().isEmpty() || !cdsCadastro->isActive())
        return;
    if (cdsCadastro->asString(QStringLiteral("TIPO")).trimmed() != QLatin1String("PJ")) {
        if (!Documentos::ValidarCPF(documento))
            Msg::information(QStringLiteral("CPF Inválido"), this);
        return;
    }
    if (!Documentos::ValidarCNPJ(documento)) {
        Msg::information(QStringLiteral("CNPJ Inválido"), this);
        return;
    }
    if (consultando)
        return;
    QScopedValueRollback<bool> emConsulta(consultando, true);
    const auto p = WebLookup::preenchimentoCnpj(consultar(WebLookup::enderecoCnpj(documento)));
    if (p.avisarErroConexao) {
        Msg::information(WebLookup::mensagemErroConexao(), this);
        return;
    }
    preencher(cdsCadastro, p);
}

void TfrmBasico::cdsCadastroCEPChange()
{
    const QString cep = cdsCadastro->asString(QStringLiteral("CEP")).trimmed();
    if (cep.isEmpty() || consultando)
        return;
    QScopedValueRollback<bool> emConsulta(consultando, true);
    const auto p = WebLookup::preenchimentoCep(consultar(WebLookup::enderecoCep(cep)));
    if (p.avisarErroConexao) {
        Msg::information(WebLookup::mensagemErroConexao(), this);
        return;
    }
    if (!p.campos.isEmpty() && preencher(cdsCadastro, p))
        ui->edtNumero->setFocus();
}
