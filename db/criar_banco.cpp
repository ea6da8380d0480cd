// lumerio-criar-banco CAMINHO: creates a new, empty Lumerio database file.

#include "db/DatabaseScripts.h"
#include "data/DbError.h"
#include "data/MotorEmbarcado.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    MotorEmbarcado::preparar();
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "Uso: lumerio-criar-banco CAMINHO_DO_BANCO.FDB\n";
        return 2;
    }
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    if (QFileInfo::exists(path)) {
        err << "Erro: já existe um arquivo em " << path << "; nada foi alterado.\n";
        return 1;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        DatabaseScripts::createDatabase(path);
    } catch (const DbError& e) {
        err << "Erro ao criar o banco de dados: " << e.message() << "\n";
        QFile::remove(path);
        return 1;
    }
    QTextStream(stdout) << "Banco de dados criado em " << path << "\n";
    return 0;
}
