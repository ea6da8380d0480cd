#pragma once
// Names of the files a backup leaves: the date and time in the name, a
// separate prefix for the automatic copies (so that their rotation never
// touches a copy made by hand), a temporary name while a file is written,
// and the name under which a restore keeps the previous database aside.

#include <QDateTime>
#include <QString>
#include <optional>

namespace NomesCopia {

enum class Tipo { Manual, Automatica };

// "LUMERIO-2026-12-13-1830.fbk" or "LUMERIO-AUTO-2026-12-13-1830.fbk".
QString nomeArquivo(const QDateTime& momento, Tipo tipo);
// The moment in a name written by nomeArquivo, when the name is one.
std::optional<QDateTime> momentoDoNome(const QString& nomeArquivo);
bool ehAutomatica(const QString& nomeArquivo);

// Where a file is written before it gets its final name.
QString nomeTemporario(const QString& caminhoFinal);

// "DADOS-antes-da-restauracao-2026-12-13-1830.FDB" beside "DADOS.FDB".
QString nomeAntesDaRestauracao(const QString& caminhoBanco, const QDateTime& momento);
// The new database is restored beside the current one under this name.
QString nomeRestaurando(const QString& caminhoBanco);

// "DADOS/copias" beside the database: where automatic copies go when no
// folder was chosen.
QString pastaPadrao(const QString& caminhoBanco);

// A size as people read it ("3,4 MB").
QString tamanhoLegivel(qint64 bytes);

} // namespace NomesCopia
