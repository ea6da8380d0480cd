/*
 * Reads one worksheet of an XLSX file, a ZIP of XML parts, into a TabelaLida of text cells.
 * abrirPasta checks size and signature and lists the parts. lerPastaDeTrabalho maps each sheet
 * name to its part through the workbook relationships and reads the 1904 date flag.
 * LeitorDePlanilha loads shared strings and date styles once in its constructor, then streams the
 * chosen sheet row by row; each cell becomes a shared or inline text, a boolean word, a dd/MM/yyyy
 * date or a number with a decimal comma. The first non-blank row becomes the heading.
 */
#include "import/LeitorXlsx.h"

#include "import/ArquivoZip.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

namespace Importacao {

namespace {

// A cap on the total shared-string characters (64 × 1024 × 1024 UTF-16 units); the message shows
// it in whole millions, 67.
constexpr qint64 kCaracteresTextosCompartilhados = 64LL * 1024 * 1024;

// Copies share one ArquivoZip through the shared_ptr. partes lets a part be tested before it is
// opened, and nome is used in messages.
struct Pasta {
    QString caminho;
    QString nome;
    QSet<QString> partes; // names inside the ZIP
    std::shared_ptr<ArquivoZip> zip;
};

QString nomeDoArquivo(const QString& caminho)
{
    return QFileInfo(caminho).fileName();
}

ErroLeitura naoEhXlsx(const QString& nome, const QString& motivo)
{
    return ErroLeitura(QStringLiteral("O arquivo %1 não é uma planilha XLSX válida: %2.").arg(nome, motivo));
}

// The size limit is checked before the contents. The first 8 bytes then tell the old format, which
// gets its own message, from a ZIP ("PK"); the raw file is closed before ArquivoZip opens it.
Pasta abrirPasta(const QString& caminho, const LimitesLeitura& limites)
{
    Pasta p{caminho, nomeDoArquivo(caminho), {}, std::make_shared<ArquivoZip>()};
    QFile bruto(caminho);
    if (!bruto.open(QIODevice::ReadOnly))
        throw ErroLeitura(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(p.nome, bruto.errorString()));
    if (bruto.size() > limites.bytesArquivo)
        throw ErroLeitura(QStringLiteral("O arquivo %1 tem %2 MB; o limite de uma importação é %3 MB.")
                              .arg(p.nome, numeroLegivel(bruto.size() >> 20), numeroLegivel(limites.bytesArquivo >> 20)));
    const QByteArray inicio = bruto.peek(8);
    bruto.close();
    if (inicio.startsWith("\xD0\xCF\x11\xE0"))
        throw ErroLeitura(QStringLiteral("O arquivo %1 é uma planilha no formato antigo do Excel (.xls). Abra-o na "
                                         "planilha e salve como .xlsx ou .csv.")
                              .arg(p.nome));
    if (!inicio.startsWith("PK"))
        throw naoEhXlsx(p.nome, QStringLiteral("não é um arquivo compactado (ZIP)"));
    if (!p.zip->abrir(caminho))
        throw naoEhXlsx(p.nome, QStringLiteral("o arquivo compactado está danificado"));
    for (const QString& n : p.zip->nomes())
        p.partes.insert(n);
    if (!p.partes.contains(QStringLiteral("xl/workbook.xml")))
        throw naoEhXlsx(p.nome, QStringLiteral("é um arquivo compactado (ZIP), mas não contém uma pasta de trabalho "
                                                "(xl/workbook.xml)"));
    return p;
}

// One part of the ZIP, open for reading while it lives.
class Parte {
public:
    // tamanho feeds the progress ratio in LeitorDePlanilha::ler.
    Parte(const Pasta& pasta, const QString& nome)
        : m_arquivo(pasta.zip->abrirParte(nome)), m_tamanho(pasta.zip->tamanho(nome))
    {
        if (!m_arquivo)
            throw naoEhXlsx(pasta.nome, QStringLiteral("a parte %1 não pôde ser lida").arg(nome));
    }
    QIODevice* dispositivo() { return m_arquivo.get(); }
    qint64 tamanho() const { return m_tamanho; }

private:
    std::unique_ptr<QIODevice> m_arquivo;
    qint64 m_tamanho;
};

// Called after each read loop, because a QXmlStreamReader error also ends the loop through atEnd.
void verificarXml(const QXmlStreamReader& xml, const Pasta& pasta, const QString& parte)
{
    if (xml.hasError())
        throw naoEhXlsx(pasta.nome, QStringLiteral("XML inválido em %1 (%2)").arg(parte, xml.errorString()));
}

struct Planilha {
    QString nome;
    QString parte;
};

struct Pastas {
    QVector<Planilha> planilhas;
    bool data1904 = false;
};

// Targets are relative to "xl/", and absolute ones lose their leading slash:
// "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both give "xl/worksheets/sheet1.xml".
QString resolverAlvo(const QString& alvo)
{
    if (alvo.startsWith(QLatin1Char('/')))
        return alvo.mid(1);
    QString a = alvo;
    while (a.startsWith(QLatin1String("./")))
        a = a.mid(2);
    return QStringLiteral("xl/") + a;
}

Pastas lerPastaDeTrabalho(const Pasta& pasta)
{
    QHash<QString, QString> alvos;
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    // Without the relationships part no sheet resolves, so the call ends in the "no sheets" error.
    if (pasta.partes.contains(rels)) {
        Parte parte(pasta, rels);
        QXmlStreamReader xml(parte.dispositivo());
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
                alvos.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                             resolverAlvo(xml.attributes().value(QLatin1String("Target")).toString()));
        }
        verificarXml(xml, pasta, rels);
    }
    Pastas resultado;
    Parte parte(pasta, QStringLiteral("xl/workbook.xml"));
    QXmlStreamReader xml(parte.dispositivo());
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const auto v = xml.attributes().value(QLatin1String("date1904"));
            resultado.data1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id;
            // Matches the attribute by local name, so r:id is found whatever its namespace prefix.
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            const QString alvo = alvos.value(id);
            const QString nome = xml.attributes().value(QLatin1String("name")).toString();
            // Sheets whose target is not in the ZIP are left out silently; the rest keep workbook
            // order.
            if (!alvo.isEmpty() && pasta.partes.contains(alvo))
                resultado.planilhas.append({nome, alvo});
        }
    }
    verificarXml(xml, pasta, QStringLiteral("xl/workbook.xml"));
    if (resultado.planilhas.isEmpty())
        throw naoEhXlsx(pasta.nome, QStringLiteral("a pasta de trabalho não tem planilhas"));
    return resultado;
}

// The text of an <si> or <is> element: its <t>, or the <t> of each run;
// phonetic hints (<rPh>) are left out.
QString textoRico(QXmlStreamReader& xml)
{
    QString texto;
    // fim is the element being read, so the loop stops at its own end tag; readElementText
    // consumes each <t>'s end tag, and the counter handles nested <rPh>.
    const QString fim = xml.name().toString();
    int foneticos = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++foneticos;
            else if (xml.name() == QLatin1String("t") && foneticos == 0)
                texto += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --foneticos;
            else if (xml.name() == fim)
                break;
        }
    }
    return texto;
}

// A cell of type "s" holds the position in this list. Without the part the list is empty, and
// every such cell reads as empty text.
QStringList lerTextosCompartilhados(const Pasta& pasta)
{
    QStringList textos;
    const QString nome = QStringLiteral("xl/sharedStrings.xml");
    if (!pasta.partes.contains(nome))
        return textos;
    Parte parte(pasta, nome);
    QXmlStreamReader xml(parte.dispositivo());
    qint64 caracteres = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            textos.append(textoRico(xml));
            caracteres += textos.last().size();
            if (caracteres > kCaracteresTextosCompartilhados)
                throw ErroLeitura(QStringLiteral("O arquivo %1 tem textos demais para uma importação (mais de %2 "
                                                 "milhões de caracteres).")
                                      .arg(pasta.nome, numeroLegivel(kCaracteresTextosCompartilhados / 1000000)));
        }
    }
    verificarXml(xml, pasta, nome);
    return textos;
}

bool formatoDeData(int id, const QString& codigo)
{
    // These are the built-in format ids taken as dates or times.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (codigo.isEmpty())
        return false;
    // Letters of a date outside quoted texts and [brackets] (colours, currency).
    bool aspas = false;
    int colchetes = 0;
    for (QChar c : codigo) {
        if (c == QLatin1Char('"'))
            aspas = !aspas;
        else if (!aspas && c == QLatin1Char('['))
            ++colchetes;
        else if (!aspas && c == QLatin1Char(']'))
            colchetes = qMax(0, colchetes - 1);
        else if (!aspas && colchetes == 0) {
            const QChar l = c.toLower();
            if (l == QLatin1Char('d') || l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('a'))
                return codigo.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0;
        }
    }
    return false;
}

// Which cell styles (the s="" index) show a date.
QVector<bool> lerEstilosDeData(const Pasta& pasta)
{
    QVector<bool> estilos;
    const QString nome = QStringLiteral("xl/styles.xml");
    if (!pasta.partes.contains(nome))
        return estilos;
    Parte parte(pasta, nome);
    QXmlStreamReader xml(parte.dispositivo());
    QHash<int, QString> formatos;
    bool emCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt"))
                formatos.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                emCellXfs = true;
            else if (emCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                estilos.append(formatoDeData(id, formatos.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            emCellXfs = false;
        }
    }
    verificarXml(xml, pasta, nome);
    return estilos;
}

// "AB12" -> 27 (0-based column); -1 without letters.
int colunaDaReferencia(QStringView ref)
{
    // Letters count in base 26 from 1: "AB12" gives A = 1, then 1 × 26 + 2 = 28, minus 1 = 27.
    // Lower case is accepted.
    int coluna = 0;
    int letras = 0;
    for (QChar c : ref) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            coluna = coluna * 26 + (u - u'A' + 1);
        else if (u >= u'a' && u <= u'z')
            coluna = coluna * 26 + (u - u'a' + 1);
        else
            break;
        if (++letras > 4)
            return 1 << 20; // past any sheet
    }
    return letras == 0 ? -1 : coluna - 1;
}

QString textoDoNumero(const QString& bruto)
{
    bool ok = false;
    const double v = bruto.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return bruto;
    // Whole numbers below 1e15 print as integers ("4.2E1" -> "42"); others print with 15
    // significant digits and a comma ("0.1" -> "0,1"). Text that is not a number comes back
    // unchanged.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    QString t = QString::number(v, 'g', 15);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString textoDaData(const QString& bruto, bool data1904)
{
    bool ok = false;
    const double v = bruto.toDouble(&ok);
    // Serials outside 0..2958465 are shown as plain numbers.
    if (!ok || !std::isfinite(v) || v < 0 || v > 2958465) // 31/12/9999
        return textoDoNumero(bruto);
    // The fractional part, the time of day, is dropped; the serial counts days from the base of
    // the workbook's date system.
    const qint64 dias = qint64(std::floor(v));
    const QDate base = data1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    return base.addDays(dias).toString(QStringLiteral("dd/MM/yyyy"));
}

class LeitorDePlanilha {
public:
    // Keeps references to pasta, pastas and acompanhamento, which must outlive the reader; lerXlsx
    // keeps them as locals for the whole call.
    LeitorDePlanilha(const Pasta& pasta, const Pastas& pastas, const AcompanhamentoLeitura& acompanhamento)
        : m_pasta(pasta), m_pastas(pastas), m_acompanhamento(acompanhamento),
          m_limites(acompanhamento.limites)
    {
        m_compartilhados = lerTextosCompartilhados(pasta);
        m_estilosDeData = lerEstilosDeData(pasta);
    }

    TabelaLida ler(const Planilha& planilha)
    {
        Parte parte(m_pasta, planilha.parte);
        const qint64 tamanho = parte.tamanho();
        QXmlStreamReader xml(parte.dispositivo());
        TabelaLida tabela;
        qint64 linhasVistas = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("row"))
                continue;
            // Without an r attribute a row takes the number after the previous row.
            const qint64 numero = xml.attributes().hasAttribute(QLatin1String("r"))
                                      ? xml.attributes().value(QLatin1String("r")).toLongLong()
                                      : m_ultimaLinha + 1;
            m_ultimaLinha = numero;
            QStringList celulas = lerLinha(xml, numero);
            // Every 1024 rows it polls cancellation and reports progress as read position over
            // part size, capped at 1.
            if ((++linhasVistas & 1023) == 0) {
                if (m_acompanhamento.cancelado && m_acompanhamento.cancelado())
                    throw LeituraCancelada();
                if (m_acompanhamento.progresso && tamanho > 0)
                    m_acompanhamento.progresso(qMin(1.0, double(parte.dispositivo()->pos()) / double(tamanho)));
            }
            // Blank rows are read in full first, so lerLinha's limits still apply to them.
            bool vazia = true;
            for (const QString& c : std::as_const(celulas))
                if (!c.trimmed().isEmpty()) {
                    vazia = false;
                    break;
                }
            if (vazia)
                continue;
            if (tabela.cabecalho.isEmpty()) {
                tabela.cabecalho = celulas;
                continue;
            }
            // The heading is not counted; only data rows count against the limit.
            if (tabela.linhas.size() >= m_limites.linhas)
                throw ErroLeitura(QStringLiteral("Linha %1: a planilha passa de %2 linhas, o limite de uma "
                                                 "importação. Divida-a em arquivos menores.")
                                      .arg(numeroLegivel(numero), numeroLegivel(m_limites.linhas)));
            tabela.linhas.append({numero, std::move(celulas), {}});
        }
        verificarXml(xml, m_pasta, planilha.parte);
        if (tabela.cabecalho.isEmpty())
            throw ErroLeitura(QStringLiteral("A planilha \"%1\" de %2 está vazia.").arg(planilha.nome, m_pasta.nome));
        tabela.formato = QStringLiteral("XLSX, planilha \"%1\"").arg(planilha.nome);
        return tabela;
    }

private:
    QStringList lerLinha(QXmlStreamReader& xml, qint64 numero)
    {
        QStringList celulas;
        int proxima = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("row"))
                break;
            if (!xml.isStartElement() || xml.name() != QLatin1String("c"))
                continue;
            const QXmlStreamAttributes atributos = xml.attributes();
            // A cell without a reference goes right after the previous one.
            int coluna = colunaDaReferencia(atributos.value(QLatin1String("r")));
            if (coluna < 0)
                coluna = proxima;
            if (coluna >= m_limites.colunas)
                throw ErroLeitura(QStringLiteral("Linha %1: mais de %2 colunas; a importação lê até a coluna %2.")
                                      .arg(numeroLegivel(numero), numeroLegivel(m_limites.colunas)));
            proxima = coluna + 1;
            const QString tipo = atributos.value(QLatin1String("t")).toString();
            const int estilo = atributos.value(QLatin1String("s")).toInt();
            QString valor = lerCelula(xml, tipo, estilo);
            // An oversized cell aborts the read rather than being truncated.
            if (valor.size() > m_limites.caracteresCelula)
                throw ErroLeitura(QStringLiteral("Linha %1, coluna %2: célula com mais de %3 caracteres.")
                                      .arg(numeroLegivel(numero), numeroLegivel(coluna + 1),
                                           numeroLegivel(m_limites.caracteresCelula)));
            // Gaps are filled with empty strings so each value sits at its column index; a
            // repeated or earlier reference overwrites.
            while (celulas.size() < coluna)
                celulas.append(QString());
            if (celulas.size() == coluna)
                celulas.append(std::move(valor));
            else
                celulas[coluna] = std::move(valor);
        }
        return celulas;
    }

    QString lerCelula(QXmlStreamReader& xml, const QString& tipo, int estilo)
    {
        QString v;
        QString inline_;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("v"))
                v = xml.readElementText();
            else if (xml.name() == QLatin1String("is"))
                inline_ = textoRico(xml);
            else if (xml.name() == QLatin1String("f"))
                xml.skipCurrentElement(); // the formula itself is never read
        }
        if (tipo == QLatin1String("s")) {
            bool ok = false;
            const int i = v.toInt(&ok);
            // An index out of range or not a number gives empty text.
            return ok && i >= 0 && i < m_compartilhados.size() ? m_compartilhados.at(i) : QString();
        }
        if (tipo == QLatin1String("inlineStr"))
            return inline_;
        // Formula strings and error codes are returned as written.
        if (tipo == QLatin1String("str") || tipo == QLatin1String("e"))
            return v;
        if (tipo == QLatin1String("b"))
            return v == QLatin1String("1") ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
        if (v.isEmpty())
            return v;
        // A cell without an s attribute reads style 0. A value that is not numeric, such as an ISO
        // date, comes back unchanged through textoDoNumero.
        if (estilo >= 0 && estilo < m_estilosDeData.size() && m_estilosDeData.at(estilo))
            return textoDaData(v, m_pastas.data1904);
        return textoDoNumero(v);
    }

    const Pasta& m_pasta;
    const Pastas& m_pastas;
    const AcompanhamentoLeitura& m_acompanhamento;
    const LimitesLeitura& m_limites;
    QStringList m_compartilhados;
    QVector<bool> m_estilosDeData;
    qint64 m_ultimaLinha = 0;
};

} // namespace

QStringList planilhasXlsx(const QString& caminho)
{
    // Uses default limits; only the sheet names are read, in workbook order.
    const Pasta pasta = abrirPasta(caminho, LimitesLeitura{});
    QStringList nomes;
    for (const Planilha& p : lerPastaDeTrabalho(pasta).planilhas)
        nomes << p.nome;
    return nomes;
}

TabelaLida lerXlsx(const QString& caminho, const QString& planilha, const AcompanhamentoLeitura& acompanhamento)
{
    const Pasta pasta = abrirPasta(caminho, acompanhamento.limites);
    const Pastas pastas = lerPastaDeTrabalho(pasta);
    // first() is reached only when lerPastaDeTrabalho found at least one sheet, since it throws
    // otherwise. An empty name picks the first sheet; with repeated names the last match is
    // chosen.
    const Planilha* escolhida = &pastas.planilhas.first();
    if (!planilha.isEmpty()) {
        escolhida = nullptr;
        for (const Planilha& p : pastas.planilhas)
            if (p.nome == planilha)
                escolhida = &p;
        if (!escolhida)
            throw ErroLeitura(QStringLiteral("A planilha \"%1\" não existe em %2.").arg(planilha, pasta.nome));
    }
    LeitorDePlanilha leitor(pasta, pastas, acompanhamento);
    return leitor.ler(*escolhida);
}

} // namespace Importacao
