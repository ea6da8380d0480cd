// Builds the tests' upgraded template from the fresh one, once per run:
//   criar_modelo_atualizado FRESCO.fdb ATUALIZADO.fdb
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s FRESCO.fdb ATUALIZADO.fdb\n", argv[0]);
        return 2;
    }
    if (!buildUpgradedTemplate(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "não foi possível atualizar a estrutura do modelo\n");
        return 1;
    }
    return 0;
}
