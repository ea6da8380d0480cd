/*
 * Sends a path to the CSV, XLSX or vCard reader, chosen by extension or, failing that, by the
 * file's first bytes.
 */
#include "import/LeitorArquivo.h"

#include "import/LeitorCsv.h"
#include "import/LeitorVcard.h"
#include "import/LeitorXlsx.h"

#include <QFile>
#include <QFileInfo>

namespace Importacao {

TipoArquivo tipoDoArquivo(const QString& caminho)
{
    const QString ext = QFileInfo(caminho).suffix().toLower();
    if (ext == QLatin1String("xlsx") || ext == QLatin1String("xlsm"))
        return TipoArquivo::Xlsx;
    if (ext == QLatin1String("vcf") || ext == QLatin1String("vcard"))
        return TipoArquivo::Vcard;
    if (ext == QLatin1String("csv") || ext == QLatin1String("txt") || ext == QLatin1String("tsv"))
        return TipoArquivo::Csv;
    // Unknown extension: a ZIP signature in the first 4096 bytes means XLSX and BEGIN:VCARD in any
    // case means vCard; an unreadable file or any other start falls back to CSV.
    QFile f(caminho);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray inicio = f.peek(4096);
        if (inicio.startsWith("PK\x03\x04"))
            return TipoArquivo::Xlsx;
        if (inicio.toUpper().contains("BEGIN:VCARD"))
            return TipoArquivo::Vcard;
    }
    return TipoArquivo::Csv;
}

TabelaLida lerArquivo(const QString& caminho, const QString& planilha,
                      const std::function<bool(const QString&)>& telefoneUtil,
                      const AcompanhamentoLeitura& acompanhamento)
{
    // Checked first, so a missing path or a directory gets this message.
    if (!QFileInfo(caminho).isFile())
        throw ErroLeitura(QStringLiteral("O arquivo %1 não foi encontrado.").arg(caminho));
    // planilha reaches only the XLSX reader and telefoneUtil only the vCard one.
    switch (tipoDoArquivo(caminho)) {
    case TipoArquivo::Xlsx: return lerXlsx(caminho, planilha, acompanhamento);
    case TipoArquivo::Vcard: return lerVcard(caminho, telefoneUtil, acompanhamento);
    case TipoArquivo::Csv: break;
    }
    return lerCsv(caminho, acompanhamento);
}

} // namespace Importacao
