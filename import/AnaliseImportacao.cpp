/*
 * Turns the rows of an imported spreadsheet into a preview for the product registry or for the
 * other registries, which hold people. valoresDaLinha cleans each row's mapped cells, checks them
 * and converts them into the registry's fields. lerExistentes reads the keys already stored:
 * barcodes for products; documents and normalized phones for the others. analisar gives every row
 * a verdict (new, already registered or in error), also catching a key that an earlier row of the
 * same file used. It returns the rows in file order with a count per verdict, and it checks for
 * cancellation every 512 rows, stopping by throwing.
 */
#include "import/AnaliseImportacao.h"

#include "data/Decimal.h"
#include "data/FbConnection.h"
#include "registries/DocumentValidation.h"
#include "registries/ProdutoMargem.h"
#include "agenda/LembreteRegras.h"

#include <QRegularExpression>

#include <cmath>

namespace Importacao {

namespace {

// Fields the registry screens take in upper case.
bool maiusculo(Cadastro c, const QString& campo)
{
    // Names are compared exactly; any registry other than Produtos uses the people list.
    static const QStringList pessoas = {QStringLiteral("FANTASIA"), QStringLiteral("RAZAOSOCIAL"),
                                        QStringLiteral("ENDERECO"), QStringLiteral("BAIRRO"), QStringLiteral("ESTADO")};
    static const QStringList produtos = {QStringLiteral("DESCRICAO"), QStringLiteral("UNIDMED"),
                                         QStringLiteral("COMPLEMENTO"), QStringLiteral("EAN"),
                                         QStringLiteral("GRUPO"), QStringLiteral("MARCA")};
    return (c == Cadastro::Produtos ? produtos : pessoas).contains(campo);
}

// A cell as a one-line text: blanks at the ends off, line breaks and tabs
// as spaces (only OBS keeps its lines), other control characters dropped. The apostrophe our own CSV export
// puts before a text that starts like a formula is taken off again.
QString limpar(const QString& celula, bool variasLinhas)
{
    QString t = celula.trimmed();
    // The apostrophe is tested after trimming, so leading blanks do not hide it: "'-5" becomes
    // "-5", while a lone "'" stays.
    if (t.size() > 1 && t.at(0) == QLatin1Char('\'') && QStringLiteral("=+-@").contains(t.at(1)))
        t.remove(0, 1);
    // simplified also folds inner runs of whitespace into one space; in OBS only CRLF becomes LF,
    // so a lone CR and any tab are dropped by the next step.
    if (!variasLinhas)
        t = t.simplified();
    else
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Other control characters (a NUL, a bell) are never part of a name.
    t.removeIf([](QChar c) { return (c.unicode() < 0x20 && c != QLatin1Char('\n')) || c.unicode() == 0x7F; });
    return t;
}

QString rotulo(Cadastro c, const QString& campo)
{
    const CampoDestino* d = campoPeloNome(c, campo);
    // When the registry has no such field, the field name is shown as it stands.
    return d ? d->titulo : campo;
}

// "R$ 1.234,50", "1234.5", "10,5" -> cents; a number with more places is
// rounded to cents.
std::optional<Decimal> dinheiro(QString texto)
{
    // The currency sign and both kinds of space go first, so "R$ 1.234,50" becomes "1.234,50".
    texto.remove(QStringLiteral("R$")).remove(QChar(0x00A0)).remove(QLatin1Char(' '));
    if (texto.isEmpty())
        return std::nullopt;
    // Only dot-grouped thousands with no decimal part match, such as "1.234" or "-12.345.678", so
    // "1.234" is read as 1234 rather than as one and a fraction.
    static const QRegularExpression milhares(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})+$"));
    if (milhares.match(texto).hasMatch())
        texto.remove(QLatin1Char('.'));
    if (auto d = Decimal::parse(texto))
        return d;
    // More than two places: rounded half away from zero.
    const int virgula = int(texto.lastIndexOf(QLatin1Char(',')));
    const int ponto = int(texto.lastIndexOf(QLatin1Char('.')));
    QString simples = texto;
    if (virgula > ponto)
        simples.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    else
        simples.remove(QLatin1Char(','));
    static const QRegularExpression numero(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    // Anything still not a plain number, such as "12a" or "1.2.3", is refused here, as is a text
    // longer than 20 characters.
    if (!numero.match(simples).hasMatch() || simples.size() > 20)
        return std::nullopt;
    const double v = simples.toDouble();
    if (!std::isfinite(v) || std::fabs(v) >= 1e15)
        return std::nullopt;
    return Decimal::fromDouble(v);
}

// Digits of a document; a CPF or CNPJ that a spreadsheet stored as a
// number loses its leading zeros, so 9-10 or 12-13 digits get them back
// when the check digits then fit.
QString documento(const QString& texto, QString& erro)
{
    // Only digits and the usual separators are allowed; one letter refuses the whole document, and
    // the message shows its first 30 characters.
    static const QRegularExpression permitido(QStringLiteral("^[0-9 .\\-/]+$"));
    if (!permitido.match(texto).hasMatch()) {
        erro = QStringLiteral("CPF/CNPJ \"%1\" tem letras ou símbolos").arg(texto.left(30));
        return {};
    }
    QString d = Documentos::apenasDigitos(texto);
    // Only 9 or 10 digits are tried as a CPF and only 12 or 13 as a CNPJ; if the padded form fails
    // its check, d keeps its short length and the last branch reports the digit count.
    if ((d.size() == 9 || d.size() == 10) && Documentos::ValidarCPF(d.rightJustified(11, QLatin1Char('0'))))
        d = d.rightJustified(11, QLatin1Char('0'));
    else if ((d.size() == 12 || d.size() == 13) && Documentos::ValidarCNPJ(d.rightJustified(14, QLatin1Char('0'))))
        d = d.rightJustified(14, QLatin1Char('0'));
    // A full-length document that fails its check digits is still returned with erro set, so
    // callers must test erro rather than the result.
    if (d.size() == 11) {
        if (!Documentos::ValidarCPF(d))
            erro = QStringLiteral("CPF %1 inválido (dígitos verificadores)").arg(d);
    } else if (d.size() == 14) {
        if (!Documentos::ValidarCNPJ(d))
            erro = QStringLiteral("CNPJ %1 inválido (dígitos verificadores)").arg(d);
    } else {
        erro = QStringLiteral("CPF/CNPJ com %1 dígitos (o CPF tem 11 e o CNPJ 14)").arg(d.size());
    }
    return d;
}

QString textoCurto(const QString& t)
{
    // A text longer than 40 characters keeps 37 plus three dots, so a quoted value stays at 40
    // characters in messages.
    return t.size() > 40 ? t.left(37) + QStringLiteral("...") : t;
}

} // namespace

bool separarTelefone(const QString& ddd, const QString& telefone, QString& dddGravado, QString& telefoneGravado)
{
    const QString n = Lembrete::normalizarTelefone(ddd, telefone);
    // When normalization fails, both outputs are left untouched.
    if (n.isEmpty())
        return false;
    // The normalized form holds the DDD at positions 2-3 and the number from position 4; the
    // hyphen goes before the last four digits, so a number 912345678 is stored as 91234-5678.
    dddGravado = n.mid(2, 2);
    const QString numero = n.mid(4);
    const int corte = int(numero.size()) - 4;
    telefoneGravado = numero.left(corte) + QLatin1Char('-') + numero.mid(corte);
    return true;
}

QString textoDoVeredito(const LinhaAnalisada& linha)
{
    switch (linha.veredito) {
    case Veredito::Novo: return QStringLiteral("Novo");
    case Veredito::JaCadastrado: return QStringLiteral("Já cadastrado (%1)").arg(linha.motivo);
    case Veredito::ComErro: return QStringLiteral("Com erro: %1").arg(linha.motivo);
    }
    // Reached only for a value outside the three verdicts.
    return {};
}

Valores valoresDaLinha(Cadastro c, const QStringList& celulas, const QStringList& mapa)
{
    Valores v;
    QHash<QString, QString> texto;
    // Cells are matched to fields by column position; a blank map entry skips its column, and a
    // missing cell reads as empty through value(i).
    for (int i = 0; i < mapa.size(); ++i) {
        if (mapa[i].isEmpty())
            continue;
        QString t = limpar(celulas.value(i), mapa[i] == QLatin1String("OBS"));
        // A replacement character means the text was decoded with the wrong encoding, and the
        // whole row is refused.
        if (t.contains(QChar(QChar::ReplacementCharacter))) {
            v.erro = QStringLiteral("%1 com caracteres ilegíveis (confira a codificação do arquivo)")
                         .arg(rotulo(c, mapa[i]));
            return v;
        }
        if (maiusculo(c, mapa[i]))
            t = t.toUpper();
        // A field mapped from two columns keeps the later one, since insert replaces the earlier
        // value.
        texto.insert(mapa[i], t);
    }
    // Returns a copy of v with the error set, together with any fields already filled.
    auto falha = [&v](const QString& erro) {
        v.erro = erro;
        return v;
    };

    if (c == Cadastro::Produtos) {
        if (texto.value(QStringLiteral("DESCRICAO")).isEmpty())
            return falha(QStringLiteral("descrição vazia"));
        for (const char* nomeCampo : {"VALORUNIT", "CUSTO"}) {
            const QString campo = QString::fromLatin1(nomeCampo);
            // take removes the money fields from texto so that the final loop does not store them
            // again as text.
            const QString t = texto.take(campo);
            if (t.isEmpty())
                continue;
            const std::optional<Decimal> d = dinheiro(t);
            if (!d)
                return falha(QStringLiteral("%1 \"%2\" não é um número").arg(rotulo(c, campo), textoCurto(t)));
            if (d->cents() < 0)
                return falha(QStringLiteral("%1 negativo (%2)").arg(rotulo(c, campo), textoCurto(t)));
            if (d->cents() > 99'999'999'999LL) // R$ 999.999.999,99
                return falha(QStringLiteral("%1 grande demais (%2)").arg(rotulo(c, campo), textoCurto(t)));
            v.campos.insert(campo, QVariant::fromValue(*d));
        }
        // The EAN is taken out and put back only so that it still passes the length check in the
        // final loop.
        const QString ean = texto.take(QStringLiteral("EAN"));
        if (!ean.isEmpty()) {
            if (ean.contains(QLatin1Char(' ')))
                return falha(QStringLiteral("código de barras \"%1\" com espaços").arg(textoCurto(ean)));
            texto.insert(QStringLiteral("EAN"), ean);
        }
        const QString tipo = tituloNormalizado(texto.take(QStringLiteral("TIPO")));
        // Blank, produto or p gives PRODUTO, and servico or s gives SERVIÇO, as tituloNormalizado
        // renders the cell; anything else refuses the row.
        if (tipo.isEmpty() || tipo == QLatin1String("produto") || tipo == QLatin1String("p"))
            v.campos.insert(QStringLiteral("TIPO"), QStringLiteral("PRODUTO"));
        else if (tipo == QLatin1String("servico") || tipo == QLatin1String("s"))
            v.campos.insert(QStringLiteral("TIPO"), QStringLiteral("SERVIÇO"));
        else
            return falha(QStringLiteral("tipo deve ser PRODUTO ou SERVIÇO"));
        const auto custo = v.campos.value(QStringLiteral("CUSTO"));
        const auto preco = v.campos.value(QStringLiteral("VALORUNIT"));
        // A margin is computed only when there is a price; a missing cost is passed as nullopt,
        // and a margin beyond maxCents is left out without refusing the row.
        if (preco.isValid()) {
            const auto margem = Produtos::margemLucro(custo.isValid() ? std::optional(custo.value<Decimal>()) : std::nullopt,
                                                      preco.value<Decimal>());
            if (margem && std::llabs(margem->cents()) <= Decimal::maxCents)
                v.campos.insert(QStringLiteral("LUCRO"), QVariant::fromValue(*margem));
        }
        v.campos.insert(QStringLiteral("INATIVO"), QStringLiteral("F"));
    } else {
        QString nome = texto.value(QStringLiteral("FANTASIA"));
        QString razao = texto.value(QStringLiteral("RAZAOSOCIAL"));
        // Either name alone is enough.
        if (nome.isEmpty() && razao.isEmpty())
            return falha(QStringLiteral("nome vazio"));
        // A person's short name and full name fill each other.
        if (razao.isEmpty())
            texto.insert(QStringLiteral("RAZAOSOCIAL"), nome);
        // The short name made from the full name is cut to 50 characters and trimmed, while a
        // short name copied into the full name is kept whole.
        if (nome.isEmpty())
            texto.insert(QStringLiteral("FANTASIA"), razao.left(50).trimmed());

        const QString doc = texto.take(QStringLiteral("CNPJ"));
        QString tipo = QStringLiteral("PF");
        // The CNPJ column holds either a CPF or a CNPJ; with no document the type stays PF.
        if (!doc.isEmpty()) {
            QString erro;
            const QString digitos = documento(doc, erro);
            if (!erro.isEmpty())
                return falha(erro);
            v.campos.insert(QStringLiteral("CNPJ"), digitos);
            tipo = Documentos::tipoPeloDocumento(digitos);
        }
        v.campos.insert(QStringLiteral("TIPO"), tipo);

        // The DDD is taken out of texto in every case, so a DDD given without a phone is dropped.
        const QString ddd = texto.take(QStringLiteral("DDD"));
        const QString tel = texto.take(QStringLiteral("TELEFONE"));
        if (!tel.isEmpty()) {
            QString dddGravado, telGravado;
            if (!separarTelefone(ddd, tel, dddGravado, telGravado))
                return falha(QStringLiteral("telefone \"%1\" não pode ser brasileiro (DDD e 8 ou 9 dígitos)")
                                 .arg(textoCurto(ddd.isEmpty() ? tel : ddd + QLatin1Char(' ') + tel)));
            v.campos.insert(QStringLiteral("DDD"), dddGravado);
            v.campos.insert(QStringLiteral("TELEFONE"), telGravado);
        }
        const QString cep = texto.take(QStringLiteral("CEP"));
        if (!cep.isEmpty()) {
            // Accepts "12.345-678", "12345678" and seven digits, which gain a leading zero:
            // "1234567" is stored as "01234567".
            static const QRegularExpression formato(QStringLiteral("^\\d{2}\\.?\\d{3}-?\\d{3}$|^\\d{7,8}$"));
            if (!formato.match(cep).hasMatch())
                return falha(QStringLiteral("CEP \"%1\" deve ter 8 dígitos").arg(textoCurto(cep)));
            v.campos.insert(QStringLiteral("CEP"), Documentos::apenasDigitos(cep).rightJustified(8, QLatin1Char('0')));
        }
        const QString uf = texto.take(QStringLiteral("ESTADO"));
        if (!uf.isEmpty()) {
            // ESTADO was already upper-cased as a people field, so "sp" passes as "SP".
            static const QRegularExpression sigla(QStringLiteral("^[A-Z]{2}$"));
            if (!sigla.match(uf).hasMatch())
                return falha(QStringLiteral("estado \"%1\" deve ser a sigla de 2 letras (UF)").arg(textoCurto(uf)));
            v.campos.insert(QStringLiteral("ESTADO"), uf);
        }
        v.campos.insert(QStringLiteral("INATIVO"), QStringLiteral("F"));
    }

    // Whatever is left in texto is stored as text; empty values are not stored.
    for (auto it = texto.cbegin(); it != texto.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        const CampoDestino* d = campoPeloNome(c, it.key());
        // A size of 0 means no limit, and a field the registry does not list is stored unchecked.
        if (d && d->tamanho > 0 && it.value().size() > d->tamanho)
            return falha(QStringLiteral("%1 com %2 caracteres (máximo %3)")
                             .arg(d->titulo, numeroLegivel(it.value().size()), numeroLegivel(d->tamanho)));
        v.campos.insert(it.key(), it.value());
    }
    return v;
}

Existentes lerExistentes(Cadastro c, FbConnection& conexao, FbTransaction* transacao)
{
    Existentes e;
    if (c == Cadastro::Produtos) {
        conexao.selectEach(QStringLiteral("SELECT ID, EAN FROM PRODUTO WHERE EAN IS NOT NULL AND EAN <> ''"), {},
                           transacao, [&e](const FbRowView& r) {
                               // Barcodes are compared trimmed and upper-cased; when one appears
                               // twice, the last id read is kept.
                               e.codigosDeBarras.insert(QString::fromUtf8(r.bytes(1)).trimmed().toUpper(),
                                                        int(r.integer(0)));
                           });
        return e;
    }
    conexao.selectEach(QStringLiteral("SELECT ID, CNPJ, DDD, TELEFONE FROM ") + tabelaDoCadastro(c), {}, transacao,
                       [&e](const FbRowView& r) {
                           const int id = int(r.integer(0));
                           if (!r.isNull(1)) {
                               const QString doc = Documentos::apenasDigitos(QString::fromUtf8(r.bytes(1)));
                               // Only documents of 11 or 14 digits and phones that normalize are
                               // indexed; any other stored value matches nothing.
                               if (doc.size() == 11 || doc.size() == 14)
                                   e.documentos.insert(doc, id);
                           }
                           if (!r.isNull(3)) {
                               const QString n = Lembrete::normalizarTelefone(
                                   r.isNull(2) ? QString() : QString::fromUtf8(r.bytes(2)), QString::fromUtf8(r.bytes(3)));
                               if (!n.isEmpty())
                                   e.telefones.insert(n, id);
                           }
                       });
    return e;
}

Previa analisar(Cadastro c, const TabelaLida& tabela, const QStringList& mapa, const Existentes& existentes,
                const std::function<bool()>& cancelado)
{
    Previa p;
    p.cadastro = c;
    p.linhas.reserve(tabela.linhas.size());
    // Keys of the rows above in the same file, so a row repeated is told apart.
    QHash<QString, qint64> vistosDocumento, vistosTelefone, vistosCodigo;
    int n = 0;
    for (const LinhaLida& lida : tabela.linhas) {
        // (++n & 511) is zero at rows 512, 1024 and so on; a cancellation throws LeituraCancelada,
        // so no partial preview is returned.
        if ((++n & 511) == 0 && cancelado && cancelado())
            throw LeituraCancelada();
        LinhaAnalisada a;
        a.numero = lida.numero;
        // A row that failed to read keeps its reading error as the reason.
        if (!lida.erro.isEmpty()) {
            a.veredito = Veredito::ComErro;
            a.motivo = lida.erro;
        } else {
            Valores v = valoresDaLinha(c, lida.celulas, mapa);
            if (!v.erro.isEmpty()) {
                a.veredito = Veredito::ComErro;
                a.motivo = v.erro;
            } else {
                a.valores = std::move(v.campos);
            }
        }
        // Only rows that passed every check are tested against the keys.
        if (a.veredito == Veredito::Novo) {
            struct Chave {
                QString valor;
                const QHash<QString, int>* registrados;
                QHash<QString, qint64>* vistos;
                const char* nome;
            };
            QVector<Chave> chaves;
            if (c == Cadastro::Produtos) {
                chaves.append({a.valores.value(QStringLiteral("EAN")).toString(), &existentes.codigosDeBarras,
                               &vistosCodigo, "mesmo código de barras"});
            } else {
                chaves.append({a.valores.value(QStringLiteral("CNPJ")).toString(), &existentes.documentos,
                               &vistosDocumento, "mesmo CPF/CNPJ"});
                const QString tel = a.valores.value(QStringLiteral("TELEFONE")).toString();
                // The phone is normalized from its stored DDD and hyphenated number, the same way
                // lerExistentes indexes the database, so the two forms compare equal.
                chaves.append({tel.isEmpty() ? QString()
                                             : Lembrete::normalizarTelefone(a.valores.value(QStringLiteral("DDD")).toString(), tel),
                               &existentes.telefones, &vistosTelefone, "mesmo telefone"});
            }
            // The first hit decides, testing each key first in the registry and then in the
            // earlier rows; for people the order is document registered, document repeated, phone
            // registered, phone repeated.
            for (const Chave& k : chaves) {
                if (k.valor.isEmpty())
                    continue;
                if (const auto it = k.registrados->constFind(k.valor); it != k.registrados->cend()) {
                    a.veredito = Veredito::JaCadastrado;
                    a.motivo = QString::fromUtf8(k.nome);
                    a.idExistente = it.value();
                    break;
                }
                if (const auto it = k.vistos->constFind(k.valor); it != k.vistos->cend()) {
                    a.veredito = Veredito::ComErro;
                    a.motivo = QStringLiteral("repete a linha %1 do arquivo (%2)")
                                   .arg(numeroLegivel(it.value()), QString::fromUtf8(k.nome));
                    break;
                }
            }
            // Only rows still new record their keys, with their file line number, so a row in
            // error or already registered never makes a later row a repeat.
            if (a.veredito == Veredito::Novo)
                for (const Chave& k : chaves)
                    if (!k.valor.isEmpty())
                        k.vistos->insert(k.valor, a.numero);
        }
        switch (a.veredito) {
        case Veredito::Novo: ++p.novos; break;
        case Veredito::JaCadastrado: ++p.jaCadastrados; break;
        case Veredito::ComErro: ++p.comErro; break;
        }
        // Every row goes into the preview in file order, whatever its verdict.
        p.linhas.append(std::move(a));
    }
    return p;
}

} // namespace Importacao
