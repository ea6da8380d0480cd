#pragma once
// Which automatic copies to keep: the newest copy of each of the last seven
// days that have one, plus the newest copy of each of the last twelve
// calendar months (this month included). Every other automatic copy goes;
// copies made by hand are never part of the list.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace RotacaoCopias {

struct Copia {
    QString nome;
    QDateTime momento;
};

constexpr int DiasGuardados = 7;
constexpr int MesesGuardados = 12;

// Names of the copies to delete, given every automatic copy of the folder.
QStringList aApagar(const QVector<Copia>& automaticas, const QDate& hoje);

// Applies the rule to the automatic copies of a folder; gives the names it
// deleted. Each copy's checksum file goes with it. A copy that can't be
// deleted stays (and is tried next time).
QStringList aplicar(const QString& pasta, const QDate& hoje);

// Whether the newest automatic copy in the folder is from an earlier day
// (or there is none): one copy a day, whatever the hour of the closing.
bool copiaAutomaticaVencida(const QString& pasta, const QDateTime& agora);

} // namespace RotacaoCopias
