/*
 * Pure rules for appointment reminders. They turn a Brazilian phone into a country-code digit
 * string, format it for reading, check e-mail addresses, percent-encode link queries and build
 * wa.me/mailto links. They also fill brace fields in a template, recapitalize names and pick the
 * next working day. The anonymous-namespace helpers feed the public functions: digitsOnly,
 * validDdd and validSubscriber serve normalizarTelefone, which telefoneLegivel reuses to split
 * area and number. fieldPattern and keyOf are shared by camposDesconhecidos and preencherModelo,
 * so both see exactly the same fields. The only state is function-local statics built on first
 * use.
 */
#include "agenda/LembreteRegras.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

namespace Lembrete {

namespace {

// Only '0' to '9'. QChar::isDigit would also accept digits of other scripts, which digitsOnly must
// refuse.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Digits of a phone part with its separators left out; false when it holds
// anything else (letters, other scripts' digits, symbols).
bool digitsOnly(const QString& text, QString& digits)
{
    // Tab and slash also count as separators, so "11 9876/5432" yields "1198765432".
    static const QString separators = QStringLiteral(" .-()/\t");
    // Cleared first so the result never carries digits from an earlier call. On false it may still
    // hold the digits read before the bad character, and callers discard it.
    digits.clear();
    for (QChar c : text) {
        if (isAsciiDigit(c))
            digits += c;
        else if (!separators.contains(c))
            return false;
    }
    // An empty or all-separator text returns true with no digits; normalizarTelefone rejects that
    // case itself.
    return true;
}

bool validDdd(const QString& ddd)
{
    // The 67 area codes in use in Brazil (ANATEL). Codes such as 20, 23, 25,
    // 26, 29, 30, 36, 39, 40, 50, 52, 56 to 60, 70, 72, 76, 78, 80 and 90
    // belong to no area: a message sent there never reaches the customer.
    static const QSet<QString> emUso = [] {
        // Built once, on the first call, by the lambda. Keys are two-character strings such as
        // "11", so a three-digit "011" never matches and must be trimmed before the lookup.
        QSet<QString> s;
        for (int d : {11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 24, 27, 28, 31, 32, 33, 34, 35, 37, 38,
                      41, 42, 43, 44, 45, 46, 47, 48, 49, 51, 53, 54, 55, 61, 62, 63, 64, 65, 66, 67, 68, 69,
                      71, 73, 74, 75, 77, 79, 81, 82, 83, 84, 85, 86, 87, 88, 89, 91, 92, 93, 94, 95, 96, 97,
                      98, 99})
            s.insert(QString::number(d));
        return s;
    }();
    return emUso.contains(ddd);
}

bool validSubscriber(const QString& number)
{
    // Length alone decides the kind. "998765432" passes as a mobile, "898765432" fails, and any
    // length other than 8 or 9 is refused.
    if (number.size() == 9)
        return number[0] == QLatin1Char('9'); // mobile, with the ninth digit
    if (number.size() == 8)
        return number[0] >= QLatin1Char('2') && number[0] <= QLatin1Char('5'); // landline
    return false;
}

const QLocale& brasil()
{
    // A fixed Portuguese/Brazil locale, so dates and weekday names come out the same whatever the
    // system locale is.
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QString keyOf(const QString& field)
{
    // Field lookup ignores case: "{Cliente}" and "{CLIENTE}" both key as "{cliente}".
    return field.toLower();
}

const QRegularExpression& fieldPattern()
{
    // Up to 40 characters between braces, none of them a brace or line break; captured(0) keeps
    // the braces, e.g. "{data}". "{}" also matches. A longer run, or one spanning lines, stays
    // plain text.
    static const QRegularExpression re(QStringLiteral("\\{([^{}\\n]{0,40})\\}"));
    return re;
}

QString capitalizedWords(const QString& name)
{
    // These particles stay lowercase except as the first word, so "DE SOUZA" gives "De Souza".
    static const QStringList particles = {QStringLiteral("da"), QStringLiteral("de"), QStringLiteral("do"),
                                          QStringLiteral("das"), QStringLiteral("dos"), QStringLiteral("e")};
    QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        QString w = words[i].toLower();
        if (i > 0 && particles.contains(w)) {
            words[i] = w;
            continue;
        }
        // Uppercases the first letter after any non-letter, so "d'avila" becomes "D'Avila" and
        // "ana-maria" becomes "Ana-Maria".
        bool startOfPart = true;
        for (QChar& c : w) {
            if (startOfPart && c.isLetter())
                c = c.toUpper();
            startOfPart = !c.isLetter();
        }
        words[i] = w;
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

QString normalizarTelefone(const QString& ddd, const QString& telefone)
{
    QString dddDigits;
    if (!digitsOnly(ddd, dddDigits))
        return {};
    // A DDD typed with a trunk zero, "011", becomes "11".
    if (dddDigits.size() == 3 && dddDigits.startsWith(QLatin1Char('0')))
        dddDigits.remove(0, 1);

    QString texto = telefone.trimmed();
    bool internacional = false;
    if (texto.startsWith(QLatin1Char('+'))) {
        internacional = true;
        texto.remove(0, 1);
    }
    QString digits;
    if (!digitsOnly(texto, digits) || digits.isEmpty())
        return {};
    // With "+", the country code must be 55. "+55 11 99876-5432" leaves "11998765432".
    if (internacional) {
        if (!digits.startsWith(QLatin1String("55")))
            return {}; // another country: not ours to guess
        digits.remove(0, 2);
    } else if ((digits.size() == 12 || digits.size() == 13) && digits.startsWith(QLatin1String("55"))) {
        digits.remove(0, 2); // country code typed without "+"
    }
    // A trunk zero before area plus number: "011998765432" (12 digits) becomes "11998765432". A
    // zero followed by a 10-digit landline gives the 11-digit case.
    if ((digits.size() == 11 || digits.size() == 12) && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1); // trunk prefix before the area code

    QString area;
    QString number;
    // 10 or 11 digits carry their own area code, which wins over the DDD field; 8 or 9 digits take
    // the DDD field. Example: ddd "21", telefone "98765-4321" gives digits "987654321", area "21",
    // result "5521987654321".
    if (digits.size() == 10 || digits.size() == 11) {
        area = digits.left(2);
        number = digits.mid(2);
    } else if (digits.size() == 8 || digits.size() == 9) {
        area = dddDigits;
        number = digits;
    } else {
        return {};
    }
    // The area may come from an empty or malformed DDD field; validDdd rejects it like any code
    // not in use.
    if (!validDdd(area) || !validSubscriber(number))
        return {};
    return QStringLiteral("55") + area + number;
}

QString telefoneInvalido()
{
    return QStringLiteral("Telefone inválido");
}

QString telefoneLegivel(const QString& ddd, const QString& telefone)
{
    const QString n = normalizarTelefone(ddd, telefone);
    if (n.isEmpty()) {
        const QString a = ddd.trimmed();
        const QString t = telefone.trimmed();
        // Fallback: both trimmed parts joined with " - ", or whichever of them is not empty.
        return a.isEmpty() ? t : (t.isEmpty() ? a : a + QStringLiteral(" - ") + t);
    }
    const QString area = n.mid(2, 2);
    const QString number = n.mid(4);
    // The number has 8 or 9 digits, so split is 4 or 5: "998765432" gives "99876-5432" and
    // "33334444" gives "3333-4444".
    const int split = int(number.size()) - 4;
    return QStringLiteral("(%1) %2-%3").arg(area, number.left(split), number.mid(split));
}

bool emailValido(const QString& email)
{
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z0-9._+\\-]+@[A-Za-z0-9\\-]+(\\.[A-Za-z0-9\\-]+)+$"));
    // The 254 cap is checked before the regex. The domain needs at least one dot, so
    // "ana@localhost" fails, and blanks, "?", "&" and "#" never match.
    return email.size() <= 254 && re.match(email).hasMatch();
}

QByteArray codificarParaUrl(const QString& texto)
{
    // One kind of line break; other control characters would only reach the
    // other side as garbage.
    QString limpo;
    limpo.reserve(texto.size());
    // CRLF first becomes LF, then any lone CR becomes LF, so each break is one LF: "a\r\nb\rc"
    // gives "a\nb\nc". Tab and LF are kept; the other C0 controls and DEL are dropped.
    const QString unificado = QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar c : unificado) {
        if (c == QLatin1Char('\r'))
            limpo += QLatin1Char('\n');
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || !(c.unicode() < 0x20 || c.unicode() == 0x7F))
            limpo += c;
    }
    return QUrl::toPercentEncoding(limpo);
}

QUrl linkWhatsApp(const QString& numeroNormalizado, const QString& mensagem)
{
    // The number is meant to be the digit string from normalizarTelefone, which toLatin1 passes
    // unchanged. The URL is parsed in strict mode, so a malformed result yields an invalid QUrl
    // rather than a corrected one.
    return QUrl::fromEncoded("https://wa.me/" + numeroNormalizado.toLatin1() + "?text=" + codificarParaUrl(mensagem),
                             QUrl::StrictMode);
}

QUrl linkEmail(const QString& email, const QString& assunto, const QString& corpo)
{
    // The address goes in unencoded, so it should pass emailValido first; its allowed characters
    // need no percent-encoding.
    return QUrl::fromEncoded("mailto:" + email.toLatin1() + "?subject=" + codificarParaUrl(assunto)
                                 + "&body=" + codificarParaUrl(corpo),
                             QUrl::StrictMode);
}

QStringList camposConhecidos()
{
    // This list is also the known set in camposDesconhecidos. A field added here needs a value in
    // preencherModelo's table too, or it is accepted but left as typed.
    return {QStringLiteral("{cliente}"), QStringLiteral("{data}"),    QStringLiteral("{hora}"),
            QStringLiteral("{dia_semana}"), QStringLiteral("{empresa}"), QStringLiteral("{telefone_empresa}"),
            QStringLiteral("{profissional}")};
}

QString modeloPadrao()
{
    return QStringLiteral("Olá, {cliente}! Lembrando do seu horário em {empresa} {dia_semana}, {data}, às {hora}. "
                          "Responda SIM para confirmar.");
}

QStringList camposDesconhecidos(const QString& modelo)
{
    QStringList known;
    for (const QString& f : camposConhecidos())
        known << keyOf(f);
    QStringList out;
    auto it = fieldPattern().globalMatch(modelo);
    while (it.hasNext()) {
        // Matched text is compared lowercased but reported as typed, and duplicates are judged on
        // the exact text, so "{Nome}" and "{nome}" are both listed.
        const QString typed = it.next().captured(0);
        if (!known.contains(keyOf(typed)) && !out.contains(typed))
            out << typed;
    }
    return out;
}

QString preencherModelo(const QString& modelo, const Campos& campos)
{
    // An invalid date or time gives an empty string, so "{data}", "{hora}" and "{dia_semana}"
    // vanish from the text instead of staying as typed.
    const QString data = campos.data.isValid() ? brasil().toString(campos.data, QStringLiteral("dd/MM/yyyy")) : QString();
    const QString hora = campos.hora.isValid() ? campos.hora.toString(QStringLiteral("HH:mm")) : QString();
    const QString dia = campos.data.isValid() ? brasil().dayName(campos.data.dayOfWeek(), QLocale::LongFormat) : QString();
    const QHash<QString, QString> values = {
        {QStringLiteral("{cliente}"), campos.cliente},     {QStringLiteral("{data}"), data},
        {QStringLiteral("{hora}"), hora},                  {QStringLiteral("{dia_semana}"), dia},
        {QStringLiteral("{empresa}"), campos.empresa},     {QStringLiteral("{telefone_empresa}"), campos.telefoneEmpresa},
        {QStringLiteral("{profissional}"), campos.profissional},
    };
    // One pass over the template's matches copies the text between them and appends each value.
    // Values are never scanned again, so a customer name containing "{hora}" is not expanded.
    QString out;
    qsizetype from = 0;
    auto it = fieldPattern().globalMatch(modelo);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(modelo).mid(from, m.capturedStart() - from);
        const auto value = values.constFind(keyOf(m.captured(0)));
        // An unknown field is copied exactly as matched.
        out += value == values.constEnd() ? m.captured(0) : *value;
        from = m.capturedEnd();
    }
    // The text after the last match; with no match at all, the whole template.
    out += QStringView(modelo).mid(from);
    return out;
}

QString assuntoEmail(const Campos& campos)
{
    // Same filling as a template. Without a date or hour the subject still reads "...: " and " às
    // " with blanks.
    return preencherModelo(QStringLiteral("Lembrete do seu horário em {empresa}: {data} às {hora}"), campos);
}

QString nomeParaMensagem(const QString& nome)
{
    // Any lowercase letter means mixed case was typed, so the name is kept with collapsed blanks.
    // An all-caps or caseless name is recapitalized: "JOSÉ DOS SANTOS" gives "José dos Santos".
    const QString simples = nome.simplified();
    for (QChar c : simples)
        if (c.isLower())
            return simples;
    return capitalizedWords(simples);
}

QDate proximoDiaDeExpediente(const QDate& hoje, const std::function<bool(const QDate&)>& temAgendamentos)
{
    // A Sunday is skipped when no callback is given or it returns false for that Sunday; at most
    // one day is skipped, so a Saturday yields Monday and a Friday yields Saturday.
    QDate dia = hoje.addDays(1);
    if (dia.dayOfWeek() == Qt::Sunday && !(temAgendamentos && temAgendamentos(dia)))
        dia = dia.addDays(1);
    return dia;
}

} // namespace Lembrete
