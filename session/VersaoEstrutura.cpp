#include "session/VersaoEstrutura.h"

namespace VersaoEstrutura {

QDate conhecida()
{
    // The last date the upgrade writes into UPDATES (the test of the
    // upgrade checks that a fresh database ends there).
    return QDate(2025, 9, 1);
}

} // namespace VersaoEstrutura
