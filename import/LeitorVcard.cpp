/*
 * Reads a vCard file into a TabelaLida with one row per contact. lerVcard reads the whole file,
 * turns UTF-16 into UTF-8 and drops a UTF-8 BOM, then joins physical lines into logical ones,
 * undoing folding and quoted-printable soft breaks. Each logical line is split by separar into a
 * Propriedade and passed, in file order, to LeitorContatos, which builds the current contact in
 * m_atual between BEGIN:VCARD and END:VCARD. fechar turns that contact into a row whose columns
 * follow the order of colunasVcard. terminar must run after the last property, so that a contact
 * still open becomes a row carrying its error.
 */
#include "import/LeitorVcard.h"

#include "import/CodificacaoTexto.h"

#include <QFile>
#include <QFileInfo>

namespace Importacao {

namespace {

// Indexes into the row built by fechar; the order must match colunasVcard, and NColunas (10) is
// the row width.
enum Coluna { Nome, Celular, OutrosTelefones, Email, Endereco, Cidade, Estado, Cep, Empresa, Observacoes, NColunas };

// texto is one logical line after joining; numero is the 1-based physical line where it begins,
// used in rows and messages.
struct LinhaFisica {
    QByteArray texto;
    qint64 numero;
};

struct Propriedade {
    QByteArray nome;          // upper case, group left out
    QList<QByteArray> parametros; // upper case
    QByteArray valorBruto;
    // Set by lerVcard from the logical line, so a contact's row points at its BEGIN line.
    qint64 linha = 0;
};

// celular and preferido come from the TEL parameters and drive escolherTelefone.
struct Telefone {
    QString numero;
    bool celular = false;
    bool preferido = false;
};

// For FN, N and ORG the last occurrence wins; for EMAIL and NOTE the first one is kept; ADR is
// taken while street and city are still empty.
struct Contato {
    qint64 linha = 0;
    QString fn;
    QString n;
    QString org;
    QList<Telefone> telefones;
    QString email;
    QString rua, cidade, estado, cep;
    QString nota;
};

// Returns -1 for any non-hex character, so decodificarQuotedPrintable leaves such an "="
// untouched.
int hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The parameters were already upper-cased by separar; the bare vCard 2.1 form and both ENCODING=
// forms are accepted.
bool ehQuotedPrintable(const QList<QByteArray>& parametros)
{
    for (const QByteArray& p : parametros)
        if (p == "QUOTED-PRINTABLE" || p == "ENCODING=QUOTED-PRINTABLE" || p == "ENCODING=QP")
            return true;
    return false;
}

// Gives the text after the first "CHARSET=", already upper case, or an empty array when there is
// none.
QByteArray charsetDe(const QList<QByteArray>& parametros)
{
    for (const QByteArray& p : parametros)
        if (p.startsWith("CHARSET="))
            return p.mid(8);
    return {};
}

// Splits "item1.TEL;TYPE=CELL;CHARSET=UTF-8:valor".
bool separar(const QByteArray& linha, Propriedade& p)
{
    // Finds the first colon outside double quotes, so a quoted parameter value may hold colons.
    int doisPontos = -1;
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        if (linha[i] == '"')
            aspas = !aspas;
        else if (linha[i] == ':' && !aspas) {
            doisPontos = i;
            break;
        }
    }
    // Returns false when there is no colon (-1) or the name is empty (0); the caller skips such
    // lines, blank ones included.
    if (doisPontos <= 0)
        return false;
    // For "item1.TEL;TYPE=CELL" the first part is "ITEM1.TEL", and cutting at the last dot leaves
    // "TEL".
    const QList<QByteArray> partes = linha.left(doisPontos).split(';');
    QByteArray nome = partes.first().trimmed().toUpper();
    const int ponto = nome.lastIndexOf('.');
    if (ponto >= 0)
        nome = nome.mid(ponto + 1);
    p.nome = nome;
    p.parametros.clear();
    for (int i = 1; i < partes.size(); ++i) {
        QByteArray par = partes[i].trimmed().toUpper();
        // Quotes are removed so that TYPE="CELL" compares equal to TYPE=CELL.
        par.replace('"', QByteArray());
        // "TYPE=CELL,VOICE" counts as each of its types
        const int igual = par.indexOf('=');
        // Only a real TYPE= is expanded; parameters such as "CELL" or "PREF=1" are kept whole.
        if (igual > 0 && par.left(igual) == "TYPE") {
            for (const QByteArray& t : par.mid(igual + 1).split(','))
                p.parametros << "TYPE=" + t.trimmed();
        } else {
            p.parametros << par;
        }
    }
    // The value stays raw, neither trimmed nor decoded, so texto can apply quoted-printable and
    // CHARSET per property.
    p.valorBruto = linha.mid(doisPontos + 1);
    return true;
}

// m_aberto is true between BEGIN and END; properties outside a contact are ignored.
class LeitorContatos {
public:
    LeitorContatos(Codificacao codificacaoDoArquivo, const std::function<bool(const QString&)>& telefoneUtil)
        : m_codificacao(codificacaoDoArquivo), m_telefoneUtil(telefoneUtil)
    {
    }

    void propriedade(const Propriedade& p)
    {
        // A second BEGIN while a contact is open first closes that contact as a row with an error
        // naming the line where it began.
        if (p.nome == "BEGIN" && p.valorBruto.trimmed().toUpper() == "VCARD") {
            if (m_aberto)
                fechar(QStringLiteral("contato sem END:VCARD (começa na linha %1)").arg(numeroLegivel(m_atual.linha)));
            m_atual = Contato{};
            m_atual.linha = p.linha;
            m_aberto = true;
            return;
        }
        if (!m_aberto)
            return;
        // END closes the contact whatever its value says.
        if (p.nome == "END") {
            fechar({});
            return;
        }
        const QString valor = texto(p);
        if (p.nome == "FN")
            m_atual.fn = desescapar(valor).simplified();
        else if (p.nome == "N")
            m_atual.n = nomeEstruturado(valor);
        else if (p.nome == "ORG")
            m_atual.org = desescapar(dividir(valor).value(0)).simplified();
        else if (p.nome == "TEL")
            telefone(p, desescapar(valor).trimmed());
        else if (p.nome == "EMAIL" && m_atual.email.isEmpty())
            m_atual.email = desescapar(valor).trimmed();
        else if (p.nome == "ADR" && m_atual.rua.isEmpty() && m_atual.cidade.isEmpty())
            endereco(valor);
        else if (p.nome == "NOTE" && m_atual.nota.isEmpty())
            m_atual.nota = desescapar(valor).trimmed();
    }

    void terminar()
    {
        if (m_aberto)
            fechar(QStringLiteral("contato sem END:VCARD (começa na linha %1)").arg(numeroLegivel(m_atual.linha)));
    }

    TabelaLida& tabela() { return m_tabela; }
    void setLimites(const LimitesLeitura& l) { m_limites = l; }

private:
    // Quoted-printable is undone before charset decoding. An explicit CHARSET overrides the file's
    // encoding, and an unknown charset is detected from this value's own bytes.
    QString texto(const Propriedade& p) const
    {
        const QByteArray bytes =
            ehQuotedPrintable(p.parametros) ? decodificarQuotedPrintable(p.valorBruto) : p.valorBruto;
        const QByteArray charset = charsetDe(p.parametros);
        Codificacao c = m_codificacao;
        if (charset == "UTF-8" || charset == "UTF8")
            c = Codificacao::Utf8;
        else if (charset == "ISO-8859-1" || charset == "WINDOWS-1252" || charset == "CP1252" || charset == "LATIN1")
            c = Codificacao::Windows1252;
        else if (!charset.isEmpty())
            c = detectarCodificacao(bytes);
        if (c == Codificacao::Utf8ComBom || c == Codificacao::Utf16LE || c == Codificacao::Utf16BE)
            c = Codificacao::Utf8; // the file as a whole was decoded already
        Decodificador d(c);
        return d.decodificar(bytes);
    }

    // Parts of a structured value split at the semicolons that are not escaped.
    static QStringList dividir(const QString& valor)
    {
        // Escapes are kept in the parts (backslash plus next character) for desescapar to resolve
        // later. For example "Silva;João\;Jr" gives ["Silva", "João\;Jr"], and an empty value
        // gives one empty part.
        QStringList partes;
        QString atual;
        for (int i = 0; i < valor.size(); ++i) {
            const QChar c = valor[i];
            if (c == QLatin1Char('\\') && i + 1 < valor.size()) {
                atual += c;
                atual += valor[++i];
            } else if (c == QLatin1Char(';')) {
                partes << atual;
                atual.clear();
            } else {
                atual += c;
            }
        }
        partes << atual;
        return partes;
    }

    // "\n" and "\N" become a line break; any other escaped character stands for itself ("\," ->
    // ","); a trailing lone backslash is kept.
    static QString desescapar(const QString& valor)
    {
        QString r;
        r.reserve(valor.size());
        for (int i = 0; i < valor.size(); ++i) {
            const QChar c = valor[i];
            if (c == QLatin1Char('\\') && i + 1 < valor.size()) {
                const QChar d = valor[++i];
                r += (d == QLatin1Char('n') || d == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : d;
            } else {
                r += c;
            }
        }
        return r;
    }

    static QString nomeEstruturado(const QString& valor)
    {
        const QStringList p = dividir(valor); // family; given; additional; prefix; suffix
        QStringList nomes;
        // Prefix, given, additional, family, suffix: "Silva;João;Carlos;Dr.;Jr." -> "Dr. João
        // Carlos Silva Jr."; blank parts are skipped.
        for (int i : {3, 1, 2, 0, 4})
            if (!p.value(i).trimmed().isEmpty())
                nomes << desescapar(p.value(i)).simplified();
        return nomes.join(QLatin1Char(' '));
    }

    void telefone(const Propriedade& p, const QString& numero)
    {
        QString n = numero;
        // Strips the "tel:" URI form; a number left empty adds no phone.
        if (n.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
            n = n.mid(4);
        if (n.isEmpty())
            return;
        Telefone t{n, false, false};
        for (const QByteArray& par : p.parametros) {
            // Covers bare 2.1 parameters ("CELL", "PREF"), TYPE= values split by separar, and
            // PREF=n.
            if (par == "CELL" || par == "TYPE=CELL" || par == "TYPE=MOBILE" || par == "X-MOBILE")
                t.celular = true;
            if (par == "PREF" || par == "TYPE=PREF" || par.startsWith("PREF="))
                t.preferido = true;
        }
        m_atual.telefones << t;
    }

    void endereco(const QString& valor)
    {
        const QStringList p = dividir(valor); // pobox; ext; street; locality; region; postal; country
        QStringList rua;
        // Street, extended, post box: "Cx 10;Apto 3;Rua A;Recife;PE;50000-000;Brasil" gives "Rua
        // A, Apto 3, Cx 10"; the country part is not used.
        for (int i : {2, 1, 0})
            if (!p.value(i).trimmed().isEmpty())
                rua << desescapar(p.value(i)).simplified();
        m_atual.rua = rua.join(QStringLiteral(", "));
        m_atual.cidade = desescapar(p.value(3)).simplified();
        m_atual.estado = desescapar(p.value(4)).simplified();
        m_atual.cep = desescapar(p.value(5)).simplified();
    }

    // Without m_telefoneUtil every number counts as usable. The order is: first usable mobile,
    // then first usable preferred, then first usable, then index 0; -1 only with no phones.
    int escolherTelefone() const
    {
        const QList<Telefone>& t = m_atual.telefones;
        auto util = [this](const Telefone& x) { return !m_telefoneUtil || m_telefoneUtil(x.numero); };
        for (int i = 0; i < t.size(); ++i)
            if (t[i].celular && util(t[i]))
                return i;
        for (int i = 0; i < t.size(); ++i)
            if (t[i].preferido && util(t[i]))
                return i;
        for (int i = 0; i < t.size(); ++i)
            if (util(t[i]))
                return i;
        return t.isEmpty() ? -1 : 0;
    }

    void fechar(const QString& erro)
    {
        // m_aberto is cleared first, so the contact is closed even if the row limit below throws.
        m_aberto = false;
        QStringList c(NColunas);
        // The name falls back from FN to the joined N parts and then to ORG.
        c[Nome] = !m_atual.fn.isEmpty() ? m_atual.fn : (!m_atual.n.isEmpty() ? m_atual.n : m_atual.org);
        const int escolhido = escolherTelefone();
        QStringList outros;
        for (int i = 0; i < m_atual.telefones.size(); ++i) {
            if (i == escolhido)
                c[Celular] = m_atual.telefones[i].numero;
            else
                outros << m_atual.telefones[i].numero;
        }
        c[OutrosTelefones] = outros.join(QStringLiteral(", "));
        c[Email] = m_atual.email;
        c[Endereco] = m_atual.rua;
        c[Cidade] = m_atual.cidade;
        c[Estado] = m_atual.estado;
        c[Cep] = m_atual.cep;
        c[Empresa] = m_atual.org;
        c[Observacoes] = m_atual.nota;
        // Cells are cut to caracteresCelula rather than rejected.
        for (QString& x : c)
            if (x.size() > m_limites.caracteresCelula)
                x.truncate(m_limites.caracteresCelula);
        // Counts rows already stored, so with a limit of 1000 the 1001st contact throws.
        if (m_tabela.linhas.size() >= m_limites.linhas)
            throw ErroLeitura(QStringLiteral("Linha %1: o arquivo passa de %2 contatos, o limite de uma "
                                             "importação. Divida-o em arquivos menores.")
                                  .arg(numeroLegivel(m_atual.linha), numeroLegivel(m_limites.linhas)));
        m_tabela.linhas.append({m_atual.linha, c, erro});
    }

    Codificacao m_codificacao;
    std::function<bool(const QString&)> m_telefoneUtil;
    // Default values until setLimites, which lerVcard calls before feeding any property.
    LimitesLeitura m_limites;
    TabelaLida m_tabela;
    Contato m_atual;
    bool m_aberto = false;
};

} // namespace

QStringList colunasVcard()
{
    // The order must match the Coluna enum.
    return {QStringLiteral("Nome"),     QStringLiteral("Celular"), QStringLiteral("Outros telefones"),
            QStringLiteral("E-mail"),   QStringLiteral("Endereço"), QStringLiteral("Cidade"),
            QStringLiteral("Estado"),   QStringLiteral("CEP"),      QStringLiteral("Empresa"),
            QStringLiteral("Observações")};
}

QByteArray decodificarQuotedPrintable(QByteArrayView texto)
{
    QByteArray r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        // Needs two characters after "="; "=C3=A9" gives the bytes C3 A9, while "=ZZ" or a final
        // "=4" stay literal.
        if (c == '=' && i + 2 < texto.size()) {
            const int a = hex(texto[i + 1]);
            const int b = hex(texto[i + 2]);
            if (a >= 0 && b >= 0) {
                r += char(a * 16 + b);
                i += 2;
                continue;
            }
        }
        r += c;
    }
    return r;
}

TabelaLida lerVcard(const QString& caminho, const std::function<bool(const QString&)>& telefoneUtil,
                    const AcompanhamentoLeitura& acompanhamento)
{
    const QString nome = QFileInfo(caminho).fileName();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroLeitura(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(nome, arquivo.errorString()));
    const LimitesLeitura& limites = acompanhamento.limites;
    // Checked before readAll; ">> 20" shows whole megabytes, rounded down.
    if (arquivo.size() > limites.bytesArquivo)
        throw ErroLeitura(QStringLiteral("O arquivo %1 tem %2 MB; o limite de uma importação é %3 MB.")
                              .arg(nome, numeroLegivel(arquivo.size() >> 20), numeroLegivel(limites.bytesArquivo >> 20)));
    QByteArray bytes = arquivo.readAll();
    Codificacao codificacao = detectarCodificacao(bytes);
    // UTF-16 becomes UTF-8 so the byte-level splitting on '\n', ':' and ';' works, and stripping
    // the BOM lets the first line start with BEGIN.
    if (codificacao == Codificacao::Utf16LE || codificacao == Codificacao::Utf16BE) {
        Decodificador d(codificacao);
        bytes = d.decodificar(bytes).toUtf8();
        codificacao = Codificacao::Utf8;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        codificacao = Codificacao::Utf8;
    }
    // Checked after the UTF-16 conversion, since UTF-16 text itself holds zero bytes.
    if (bytes.contains('\0'))
        throw ErroLeitura(QStringLiteral("O arquivo %1 não é um arquivo de contatos (vCard): contém dados binários.")
                              .arg(nome));
    // BEGIN:VCARD may be anywhere in the first 4096 bytes, in any case.
    if (!bytes.left(4096).toUpper().contains("BEGIN:VCARD"))
        throw ErroLeitura(QStringLiteral("O arquivo %1 não é um arquivo de contatos (vCard): não começa com "
                                         "BEGIN:VCARD.")
                              .arg(nome));

    // Physical lines, then logical ones: a line starting with a blank
    // continues the one before (folding); a quoted-printable value ending in
    // "=" continues on the next line (soft break of vCard 2.1).
    QVector<LinhaFisica> logicas;
    qint64 numero = 0;
    bool continuaQp = false;
    for (QByteArray linha : bytes.split('\n')) {
        ++numero;
        if (linha.endsWith('\r'))
            linha.chop(1);
        // A soft-break continuation is appended whole, even when it starts with a blank; it takes
        // precedence over folding.
        if (continuaQp && !logicas.isEmpty()) {
            logicas.last().texto.chop(1); // the soft break's "="
            logicas.last().texto += linha;
        } else if ((linha.startsWith(' ') || linha.startsWith('\t')) && !logicas.isEmpty()) {
            // Folding removes exactly one leading blank or tab.
            logicas.last().texto += linha.mid(1);
        } else {
            logicas.append({linha, numero});
        }
        const QByteArray& atual = logicas.isEmpty() ? linha : logicas.last().texto;
        const int doisPontos = atual.indexOf(':');
        // Example: "NOTE;ENCODING=QUOTED-PRINTABLE:Ol=C3=A1=" makes the next physical line
        // continue this value.
        continuaQp = atual.endsWith('=') && doisPontos > 0
                     && atual.left(doisPontos).toUpper().contains("QUOTED-PRINTABLE");
        // Caps each logical line at four times caracteresCelula, except PHOTO lines.
        if (logicas.last().texto.size() > 4 * limites.caracteresCelula && !logicas.last().texto.toUpper().startsWith("PHOTO"))
            logicas.last().texto.truncate(4 * limites.caracteresCelula);
    }

    LeitorContatos leitor(codificacao, telefoneUtil);
    leitor.setLimites(limites);
    qint64 vistas = 0;
    for (const LinhaFisica& l : std::as_const(logicas)) {
        // Cancellation is polled once every 1024 logical lines.
        if ((++vistas & 1023) == 0 && acompanhamento.cancelado && acompanhamento.cancelado())
            throw LeituraCancelada();
        Propriedade p;
        p.linha = l.numero;
        if (separar(l.texto, p))
            leitor.propriedade(p);
    }
    leitor.terminar();
    TabelaLida tabela = std::move(leitor.tabela());
    if (tabela.linhas.isEmpty())
        throw ErroLeitura(QStringLiteral("O arquivo %1 não tem contatos.").arg(nome));
    tabela.cabecalho = colunasVcard();
    tabela.formato = QStringLiteral("vCard, %1 contatos").arg(numeroLegivel(tabela.linhas.size()));
    return tabela;
}

} // namespace Importacao
