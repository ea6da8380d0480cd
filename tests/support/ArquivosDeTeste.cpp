#include "tests/support/ArquivosDeTeste.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>
#include <stdexcept>

namespace arquivos {

void gravar(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("não foi possível gravar o arquivo de teste");
}

// A ZIP with its parts stored uncompressed: local headers, the central
// directory and its end record, as any unzip reads them.
void gravarZip(const QString& caminho, const QMap<QString, QByteArray>& partes)
{
    auto u16 = [](QByteArray& b, quint16 v) { b.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 2); };
    auto u32 = [](QByteArray& b, quint32 v) { b.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 4); };
    QByteArray zip;
    QByteArray diretorio;
    for (auto it = partes.begin(); it != partes.end(); ++it) {
        const QByteArray nome = it.key().toUtf8();
        const QByteArray& dados = it.value();
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(dados.constData()), uInt(dados.size())));
        const quint32 deslocamento = quint32(zip.size());
        u32(zip, 0x04034b50); u16(zip, 20); u16(zip, 0x0800); u16(zip, 0); u16(zip, 0); u16(zip, 0);
        u32(zip, crc); u32(zip, quint32(dados.size())); u32(zip, quint32(dados.size()));
        u16(zip, quint16(nome.size())); u16(zip, 0);
        zip += nome;
        zip += dados;
        u32(diretorio, 0x02014b50); u16(diretorio, 20); u16(diretorio, 20); u16(diretorio, 0x0800); u16(diretorio, 0);
        u16(diretorio, 0); u16(diretorio, 0); u32(diretorio, crc); u32(diretorio, quint32(dados.size()));
        u32(diretorio, quint32(dados.size())); u16(diretorio, quint16(nome.size())); u16(diretorio, 0); u16(diretorio, 0);
        u16(diretorio, 0); u16(diretorio, 0); u32(diretorio, 0); u32(diretorio, deslocamento);
        diretorio += nome;
    }
    const quint32 inicio = quint32(zip.size());
    zip += diretorio;
    u32(zip, 0x06054b50); u16(zip, 0); u16(zip, 0); u16(zip, quint16(partes.size())); u16(zip, quint16(partes.size()));
    u32(zip, quint32(diretorio.size())); u32(zip, inicio); u16(zip, 0);
    gravar(caminho, zip);
}

static QByteArray escapar(const QString& t)
{
    return t.toHtmlEscaped().toUtf8();
}

void gravarXlsx(const QString& caminho, const QVector<QPair<QString, QVector<QVector<Celula>>>>& planilhas)
{
    QMap<QString, QByteArray> partes;
    partes["[Content_Types].xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    QByteArray livro = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<workbookPr date1904=\"false\"/><sheets>";
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    QStringList compartilhados;
    for (int i = 0; i < planilhas.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        livro += "<sheet name=\"" + escapar(planilhas[i].first) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        QByteArray folha = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        int numeroLinha = 0;
        for (const QVector<Celula>& linha : planilhas[i].second) {
            ++numeroLinha;
            folha += "<row r=\"" + QByteArray::number(numeroLinha) + "\">";
            for (const Celula& c : linha) {
                folha += "<c r=\"" + c.ref.toUtf8() + "\"";
                if (c.estilo)
                    folha += " s=\"" + QByteArray::number(c.estilo) + "\"";
                if (!c.numero.isNull()) {
                    folha += ">";
                    if (!c.formula.isEmpty())
                        folha += "<f>" + escapar(c.formula) + "</f>";
                    folha += "<v>" + c.numero.toUtf8() + "</v></c>";
                } else if (c.inline_) {
                    folha += " t=\"inlineStr\"><is><t>" + escapar(c.texto) + "</t></is></c>";
                } else {
                    int idx = int(compartilhados.indexOf(c.texto));
                    if (idx < 0) {
                        idx = int(compartilhados.size());
                        compartilhados << c.texto;
                    }
                    folha += " t=\"s\"><v>" + QByteArray::number(idx) + "</v></c>";
                }
            }
            folha += "</row>";
            numeroLinha += 0;
        }
        folha += "</sheetData></worksheet>";
        partes["xl/worksheets/sheet" + QString::fromLatin1(n) + ".xml"] = folha;
    }
    livro += "</sheets></workbook>";
    rels += "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
                     "spreadsheetml/2006/main\" count=\"" + QByteArray::number(compartilhados.size()) + "\">";
    for (const QString& t : compartilhados)
        sst += "<si><t xml:space=\"preserve\">" + escapar(t) + "</t></si>";
    sst += "</sst>";
    partes["xl/workbook.xml"] = livro;
    partes["xl/_rels/workbook.xml.rels"] = rels;
    partes["xl/sharedStrings.xml"] = sst;
    partes["xl/styles.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/"
        "spreadsheetml/2006/main\"><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"DD/MM/YYYY\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"&quot;R$ &quot;#,##0.00\"/></numFmts>"
        "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
        "</cellXfs></styleSheet>";
    gravarZip(caminho, partes);
}

void gravarXlsxSimples(const QString& caminho, const QVector<QStringList>& linhas)
{
    QVector<QVector<Celula>> celulas;
    for (int r = 0; r < linhas.size(); ++r) {
        QVector<Celula> linha;
        for (int c = 0; c < linhas[r].size(); ++c) {
            QString ref;
            int n = c + 1;
            while (n > 0) {
                ref.prepend(QChar(u'A' + (n - 1) % 26));
                n = (n - 1) / 26;
            }
            Celula cel;
            cel.ref = ref + QString::number(r + 1);
            cel.texto = linhas[r][c];
            linha << cel;
        }
        celulas << linha;
    }
    gravarXlsx(caminho, {{QStringLiteral("Planilha1"), celulas}});
}

QByteArray windows1252(const QString& texto)
{
    QByteArray r;
    for (QChar c : texto) {
        const ushort u = c.unicode();
        r += u < 256 ? char(u) : '?';
    }
    return r;
}

QString cpfValido(int base)
{
    QString d = QString::number(base).rightJustified(9, QLatin1Char('0'));
    for (int n = 9; n <= 10; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += d[i].digitValue() * (n + 1 - i);
        const int r = soma % 11;
        d += QString::number(r < 2 ? 0 : 11 - r);
    }
    return d;
}

} // namespace arquivos
