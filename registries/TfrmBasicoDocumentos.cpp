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
#include "ui/MessageService.h"
#include "ui/WaitCursor.h"

#include <QScopedValueRollback>

namespace {

// A lookup blocks the screen until it ends; none starts inside another.
bool consultando = false;

// The document as the record stores it. The edit's mask may show less of it
// (a CPF mask cuts a CNPJ to 11 digits), so the checks read the record.
QString documentoGravado(const ClientDataSet* registro)
{
    if (!registro->isActive() || !registro->hasField(QStringLiteral("CNPJ")))
        return {};
    return registro->asString(QStringLiteral("CNPJ")).trimmed();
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
    const QString tipo = Documentos::tipoPeloDocumento(documentoGravado(cdsCadastro));
    if (tipo.isEmpty() || ui->cbTipo->currentText() == tipo)
        return;
    ui->cbTipo->setCurrentText(tipo);
    // The type goes into the record as well, so that the check on leaving
    // the edit and the saved row agree with what the box shows.
    if (cdsCadastro->isEditing() && cdsCadastro->hasField(QStringLiteral("TIPO")))
        cdsCadastro->setValue(QStringLiteral("TIPO"), tipo);
    AplicarTipo(tipo);
}

bool TfrmBasico::conferirDocumento(bool somenteSeNovo)
{
    const QString documento = documentoGravado(cdsCadastro);
    if (documento.isEmpty())
        return false;
    const QString tipo = cdsCadastro->asString(QStringLiteral("TIPO")).trimmed();
    const bool pj = tipo == QLatin1String("PJ");
    if (pj ? Documentos::ValidarCNPJ(documento) : Documentos::ValidarCPF(documento))
        return pj;
    const QString avisado = documento + QLatin1Char('|') + tipo;
    if (!somenteSeNovo || avisado != m_documentoAvisado)
        Msg::information(pj ? QStringLiteral("CNPJ Inválido") : QStringLiteral("CPF Inválido"), this);
    m_documentoAvisado = avisado;
    return false;
}

void TfrmBasico::edtCnpjExit()
{
    if (!conferirDocumento())
        return;
    const QString documento = documentoGravado(cdsCadastro);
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
