// Builds the tests' upgraded template from the fresh one (which the fixture
// has just built where the tests look for it), once per run:
//   criar_modelo_atualizado ATUALIZADO.fdb
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s ATUALIZADO.fdb\n", argv[0]);
        return 2;
    }
    if (!buildUpgradedTemplate(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "não foi possível atualizar a estrutura do modelo\n");
        return 1;
    }
    return 0;
}
