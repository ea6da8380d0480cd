#include "session/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace IniFile {

QString decode(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.mid(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(data);
}

static bool isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

static bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<QString> read(const QString& path, const QString& section, const QString& key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = decode(f.readAll()).split(QLatin1Char('\n'));
    bool inSection = false;
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        QString name;
        if (isSection(line, &name)) {
            inSection = sameName(name, section);
            continue;
        }
        if (!inSection)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && sameName(line.left(eq).trimmed(), key))
            return line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

// Sets one key in the lines of a file, keeping every other line.
static void setKey(QStringList& lines, const QString& section, const QString& key, const QString& value)
{
    int sectionAt = -1, keyAt = -1, sectionEnd = int(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSection(lines[i], &name)) {
            if (sectionAt >= 0) {
                sectionEnd = i;
                break;
            }
            if (sameName(name, section))
                sectionAt = i;
            continue;
        }
        const int eq = lines[i].indexOf(QLatin1Char('='));
        if (sectionAt >= 0 && eq > 0 && sameName(lines[i].left(eq).trimmed(), key))
            keyAt = i;
    }
    const QString entry = key + QLatin1Char('=') + value;
    if (keyAt >= 0) {
        lines[keyAt] = entry;
    } else if (sectionAt >= 0) {
        int at = sectionEnd;
        while (at > sectionAt + 1 && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    } else {
        if (!lines.isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    }
}

bool write(const QString& path, const QString& section, const QList<std::pair<QString, QString>>& values)
{
    QStringList lines;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            lines = decode(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    }
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    for (const auto& [key, value] : values)
        setKey(lines, section, key, value);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return out.commit();
}

bool write(const QString& path, const QString& section, const QString& key, const QString& value)
{
    return write(path, section, {{key, value}});
}

} // namespace IniFile
