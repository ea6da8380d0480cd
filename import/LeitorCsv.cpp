/*
 * Reads a delimited text file into a TabelaLida. lerCsv refuses binary content, detects the
 * encoding, decodes the file in 1 MiB blocks and feeds the text to AnalisadorCsv. That parser
 * keeps its state across blocks and writes records straight into the table, enforcing each
 * LimitesLeitura bound as text arrives. The separator is chosen once by detectarSeparador from the
 * start of the decoded text. The first record with a non-blank cell becomes the heading and the
 * later ones become rows, each tagged with the file line it began on.
 */
#include "import/LeitorCsv.h"

#include "import/CodificacaoTexto.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace Importacao {

namespace {

// Used as a byte count for the binary test and as a character count for the separator sample.
constexpr qsizetype kAmostra = 64 * 1024;

// A ZIP (an XLSX renamed), an old Excel file, an image or any file with NUL
// bytes or many control characters is not a CSV.
void recusarBinario(const QByteArray& inicio, const QString& nome)
{
    if (inicio.startsWith("PK\x03\x04"))
        throw ErroLeitura(QStringLiteral("O arquivo %1 é um arquivo compactado (ZIP ou planilha XLSX), não um texto "
                                         "CSV. Se for uma planilha, escolha-o com a extensão .xlsx.")
                              .arg(nome));
    if (inicio.startsWith("\xD0\xCF\x11\xE0"))
        throw ErroLeitura(QStringLiteral("O arquivo %1 é uma planilha no formato antigo do Excel (.xls). Abra-o na "
                                         "planilha e salve como .xlsx ou .csv.")
                              .arg(nome));
    // UTF-16 with its mark has a NUL byte in each ASCII character, so the tests below would refuse
    // it.
    const bool utf16 = inicio.startsWith("\xFF\xFE") || inicio.startsWith("\xFE\xFF");
    if (utf16)
        return;
    qsizetype controles = 0;
    for (char ch : inicio) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b == 0)
            throw ErroLeitura(QStringLiteral("O arquivo %1 não é um texto CSV: contém dados binários.").arg(nome));
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n' && b != '\f')
            ++controles;
    }
    // More than 1% control bytes refuses the file: in a 65,536-byte sample, 656 of them give
    // 65,600 > 65,536, while 655 pass.
    if (controles * 100 > inicio.size())
        throw ErroLeitura(QStringLiteral("O arquivo %1 não é um texto CSV: contém dados binários.").arg(nome));
}

// Counts of each separator outside quotes, line by line, in a sample.
struct ContagemLinha {
    // Indexed like candidatos: semicolon, comma, tab.
    std::array<int, 3> n{};
};

} // namespace

// Counts separators outside quotes in up to 50 non-blank lines. A quote toggles the quoted state,
// so breaks inside quoted fields are ignored. A CR LF ends one line only, because the LF finds no
// content.
QChar detectarSeparador(const QString& amostra)
{
    static const std::array<QChar, 3> candidatos = {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')};
    QVector<ContagemLinha> linhas;
    ContagemLinha atual;
    bool entreAspas = false;
    bool temConteudo = false;
    for (QChar c : amostra) {
        if (c == QLatin1Char('"')) {
            entreAspas = !entreAspas;
            temConteudo = true;
        } else if (!entreAspas && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            if (temConteudo)
                linhas.append(atual);
            atual = {};
            temConteudo = false;
            if (linhas.size() >= 50)
                break;
        } else {
            temConteudo = true;
            if (!entreAspas)
                for (size_t i = 0; i < candidatos.size(); ++i)
                    if (c == candidatos[i])
                        ++atual.n[i];
        }
    }
    // The last line counts even without a final break, unless 50 were already taken.
    if (temConteudo && linhas.size() < 50)
        linhas.append(atual);
    if (linhas.isEmpty())
        return candidatos[0];
    // The separator of the heading that the most other rows repeat exactly;
    // then the one seen most often.
    int melhor = -1;
    long pontosMelhor = -1;
    for (size_t i = 0; i < candidatos.size(); ++i) {
        const int noCabecalho = linhas.first().n[i];
        if (noCabecalho == 0)
            continue;
        long iguais = 0;
        long total = 0;
        for (const ContagemLinha& l : linhas) {
            iguais += l.n[i] == noCabecalho ? 1 : 0;
            total += l.n[i];
        }
        // Each line repeating the heading's count is worth a million, so the total only breaks
        // ties. E.g. with 3 ';' and 1 ',' in the heading, 40 lines with 3 ';' and 10 with 1 ',',
        // ';' wins. A candidate absent from the heading is never chosen, and on equal points the
        // earlier one stays.
        const long pontos = iguais * 1000000L + total;
        if (pontos > pontosMelhor) {
            pontosMelhor = pontos;
            melhor = int(i);
        }
    }
    // With no candidate in the heading, the semicolon.
    return melhor < 0 ? candidatos[0] : candidatos[size_t(melhor)];
}

namespace {

// Its state persists between consumir calls, so a field, quote or CR LF split across two blocks
// reads as if whole. It holds references to the limits and the table, which must outlive it, and
// terminar must follow the last block.
class AnalisadorCsv {
public:
    AnalisadorCsv(QChar separador, const LimitesLeitura& limites, TabelaLida& tabela)
        : m_sep(separador), m_limites(limites), m_tabela(tabela)
    {
    }

    void consumir(const QString& texto)
    {
        for (QChar c : texto)
            caractere(c);
    }

    void terminar()
    {
        if (m_estado == Estado::EntreAspas)
            throw ErroLeitura(QStringLiteral("Linha %1: aspas abertas e não fechadas até o fim do arquivo. Confira "
                                             "as aspas (\") desse campo.")
                                  .arg(numeroLegivel(m_linhaDoCampo)));
        if (m_temLinha || !m_celulas.isEmpty()) {
            fecharCampo();
            fecharLinha();
        }
    }

private:
    enum class Estado { InicioCampo, SemAspas, EntreAspas, AspaNoCampo };

    void caractere(QChar c)
    {
        // A CR ends the line at once and sets this flag, so an LF right after it is dropped: CR
        // LF, CR and LF each make one break.
        if (m_crPendente) {
            m_crPendente = false;
            if (c == QLatin1Char('\n'))
                return; // the LF of a CR LF
        }
        switch (m_estado) {
        case Estado::InicioCampo:
            // A quote opens a quoted field only as a field's first character; elsewhere it is kept
            // as text.
            if (c == QLatin1Char('"')) {
                m_estado = Estado::EntreAspas;
                m_linhaDoCampo = m_linhaAtual;
                m_temLinha = true;
                return;
            }
            m_estado = Estado::SemAspas;
            [[fallthrough]];
        case Estado::SemAspas:
            if (c == m_sep) {
                fecharCampo();
            } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                m_crPendente = c == QLatin1Char('\r');
                fecharCampo();
                fecharLinha();
                // Physical lines are counted, so messages name the file's line even after quoted
                // fields spanning several.
                ++m_linhaAtual;
            } else {
                acrescentar(c);
            }
            return;
        case Estado::EntreAspas:
            if (c == QLatin1Char('"')) {
                m_estado = Estado::AspaNoCampo;
                return;
            }
            // Breaks inside quotes stay in the field as one '\n', whatever the file used, and
            // still advance the line count.
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                m_crPendente = c == QLatin1Char('\r');
                ++m_linhaAtual;
                c = QLatin1Char('\n');
            }
            if (m_campo.size() >= m_limites.caracteresCelula)
                throw ErroLeitura(QStringLiteral("Linha %1: campo entre aspas com mais de %2 caracteres; provavelmente "
                                                 "uma aspa (\") sem a do fechamento.")
                                      .arg(numeroLegivel(m_linhaDoCampo), numeroLegivel(m_limites.caracteresCelula)));
            m_campo += c;
            return;
        case Estado::AspaNoCampo:
            // E.g. "a""b" gives a"b.
            if (c == QLatin1Char('"')) { // a doubled quote inside quotes
                m_campo += c;
                m_estado = Estado::EntreAspas;
                return;
            }
            // The closing quote; anything before the next separator stays as typed.
            m_estado = Estado::SemAspas;
            // Handled again as SemAspas, so "ab"c gives abc and a separator or break right after
            // the quote closes the field.
            caractere(c);
            return;
        }
    }

    void acrescentar(QChar c)
    {
        m_temLinha = true;
        if (m_campo.size() >= m_limites.caracteresCelula)
            throw ErroLeitura(QStringLiteral("Linha %1, coluna %2: campo com mais de %3 caracteres.")
                                  .arg(numeroLegivel(m_linhaAtual), numeroLegivel(m_celulas.size() + 1),
                                       numeroLegivel(m_limites.caracteresCelula)));
        m_campo += c;
    }

    void fecharCampo()
    {
        // Checked before appending, so a record holds at most limites.colunas cells.
        if (m_celulas.size() >= m_limites.colunas)
            throw ErroLeitura(QStringLiteral("Linha %1: mais de %2 colunas. Confira o separador do arquivo.")
                                  .arg(numeroLegivel(m_linhaDoRegistro), numeroLegivel(m_limites.colunas)));
        m_celulas.append(m_campo);
        m_campo.clear();
        m_estado = Estado::InicioCampo;
    }

    void fecharLinha()
    {
        // Records whose cells are all blank after trimming, such as ";;;", become neither heading
        // nor row and count against no limit.
        bool vazia = true;
        for (const QString& c : std::as_const(m_celulas))
            if (!c.trimmed().isEmpty()) {
                vazia = false;
                break;
            }
        if (!vazia) {
            if (!m_temCabecalho) {
                m_tabela.cabecalho = m_celulas;
                m_temCabecalho = true;
            } else {
                if (m_tabela.linhas.size() >= m_limites.linhas)
                    throw ErroLeitura(QStringLiteral("Linha %1: o arquivo passa de %2 linhas, o limite de uma "
                                                     "importação. Divida-o em arquivos menores.")
                                          .arg(numeroLegivel(m_linhaDoRegistro), numeroLegivel(m_limites.linhas)));
                m_tabela.linhas.append({m_linhaDoRegistro, m_celulas, {}});
            }
        }
        m_celulas.clear();
        m_temLinha = false;
        // Runs before m_linhaAtual passes the break, so the next record starts on the following
        // line.
        m_linhaDoRegistro = m_linhaAtual + 1;
    }

    QChar m_sep;
    const LimitesLeitura& m_limites;
    TabelaLida& m_tabela;
    Estado m_estado = Estado::InicioCampo;
    QString m_campo;
    QStringList m_celulas;
    // 1-based: the current physical line, the line where the current record began, and the line
    // where the last quoted field opened.
    qint64 m_linhaAtual = 1;
    qint64 m_linhaDoRegistro = 1;
    qint64 m_linhaDoCampo = 1;
    bool m_crPendente = false;
    // Set by any character or opening quote, so terminar still closes a last record that has no
    // final line break.
    bool m_temLinha = false;
    bool m_temCabecalho = false;
};

} // namespace

TabelaLida lerCsv(const QString& caminho, const AcompanhamentoLeitura& acompanhamento)
{
    const QString nome = QFileInfo(caminho).fileName();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroLeitura(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(nome, arquivo.errorString()));
    const LimitesLeitura& limites = acompanhamento.limites;
    const qint64 tamanho = arquivo.size();
    // Checked before reading; >> 20 gives whole megabytes rounded down, e.g. 3,700,000 bytes show
    // as 3.
    if (tamanho > limites.bytesArquivo)
        throw ErroLeitura(QStringLiteral("O arquivo %1 tem %2 MB; o limite de uma importação é %3 MB.")
                              .arg(nome, numeroLegivel(tamanho >> 20), numeroLegivel(limites.bytesArquivo >> 20)));
    // peek leaves the position at byte 0 for the encoding scan.
    recusarBinario(arquivo.peek(kAmostra), nome);
    const Codificacao codificacao = detectarCodificacao(arquivo);

    Decodificador decodificador(codificacao);
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    qint64 lidos = arquivo.read(bloco.data(), bloco.size());
    // The first block is decoded before the loop so its first 64K characters can pick the
    // separator before any parsing.
    QString texto = decodificador.decodificar(QByteArrayView(bloco.constData(), qMax<qint64>(0, lidos)));
    const QChar separador = detectarSeparador(texto.left(kAmostra));

    TabelaLida tabela;
    AnalisadorCsv analisador(separador, limites, tabela);
    qint64 total = lidos;
    // Each pass parses the text already decoded, then reads the next block, so cancellation and
    // progress (bytes read over file size) come once per block.
    while (lidos > 0) {
        if (acompanhamento.cancelado && acompanhamento.cancelado())
            throw LeituraCancelada();
        analisador.consumir(texto);
        if (acompanhamento.progresso && tamanho > 0)
            acompanhamento.progresso(double(total) / double(tamanho));
        lidos = arquivo.read(bloco.data(), bloco.size());
        if (lidos < 0)
            throw ErroLeitura(QStringLiteral("Erro ao ler o arquivo %1: %2").arg(nome, arquivo.errorString()));
        total += qMax<qint64>(0, lidos);
        texto = decodificador.decodificar(QByteArrayView(bloco.constData(), qMax<qint64>(0, lidos)));
    }
    analisador.terminar();
    // No record had a non-blank cell.
    if (tabela.cabecalho.isEmpty())
        throw ErroLeitura(QStringLiteral("O arquivo %1 está vazio.").arg(nome));
    const QString nomeSeparador = separador == QLatin1Char('\t') ? QStringLiteral("tabulação")
                                                                 : QStringLiteral("'%1'").arg(separador);
    // E.g. "CSV, separador ';', " followed by the encoding's name.
    tabela.formato = QStringLiteral("CSV, separador %1, %2").arg(nomeSeparador, nomeDaCodificacao(codificacao));
    return tabela;
}

// Puts dots every three digits from the right: 1234567 becomes 1234.567, then 1.234.567; a minus
// sign goes in front after grouping.
QString numeroLegivel(qint64 n)
{
    QString s = QString::number(n < 0 ? -n : n);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char('.'));
    return n < 0 ? QLatin1Char('-') + s : s;
}

} // namespace Importacao
