#pragma once
// The structure version (UPDATES.DATA) this program's upgrade brings a
// database to: a backup of a later structure comes from a newer program
// and is refused, with or without a database in place.

#include <QDate>

namespace VersaoEstrutura {
QDate conhecida();
}
