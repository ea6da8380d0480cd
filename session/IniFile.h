#pragma once
// Minimal INI reader/writer for Config.ini. Written as UTF-8 so the section
// name keeps its real "Ã"; a file saved in Latin-1 by another Windows tool is
// read as well. (QSettings would percent-encode the section name.)

#include <QList>
#include <QString>
#include <utility>
#include <optional>

namespace IniFile {

// Value of section/key; nothing when the file, the section or the key is missing.
std::optional<QString> read(const QString& path, const QString& section, const QString& key);

// Sets section/key, keeping every other line of the file. Returns false when
// the file can't be written.
bool write(const QString& path, const QString& section, const QString& key, const QString& value);

// Sets several keys of one section in a single replacement of the file: a
// reader sees all of them changed or none.
bool write(const QString& path, const QString& section, const QList<std::pair<QString, QString>>& values);

// Decodes file bytes: UTF-8 when valid, Latin-1 otherwise.
QString decode(const QByteArray& bytes);

} // namespace IniFile
