// Where a copy of the program keeps its files (portable beside the
// executable, installed in the user's data folder), the two options
// answered without a window (--version and --help) and the program's icon.

#include "app/CommandLine.h"
#include "app/Startup.h"
#include "session/AppPaths.h"
#include "session/AppVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
} // namespace

class TestCaminhos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A tree laid out as an installation or a copy would be:
    // prefix/bin (the executable), prefix/share/lumerio, home/.local/share/Lumerio.
    void layout_data()
    {
        QTest::addColumn<bool>("configBesideExecutable");
        QTest::addColumn<bool>("shareFolder");
        QTest::addColumn<bool>("installed");
        QTest::newRow("build tree: nothing beside") << false << false << false;
        QTest::newRow("portable copy with its Config.ini") << true << false << false;
        QTest::newRow("installed") << false << true << true;
        QTest::newRow("installed, Config.ini put beside it: portable") << true << true << false;
    }
    void layout()
    {
        QFETCH(bool, configBesideExecutable);
        QFETCH(bool, shareFolder);
        QFETCH(bool, installed);
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        QDir().mkpath(bin);
        if (configBesideExecutable)
            touch(bin + QStringLiteral("/Config.ini"));
        if (shareFolder)
            touch(root.filePath(QStringLiteral("usr/share/lumerio/Report/Pedido.fr3")));
        const QString home = root.filePath(QStringLiteral("home/.local/share/Lumerio"));

        const AppPaths::Layout l = AppPaths::choose(bin, QStringLiteral("../share/lumerio"), home);
        QCOMPARE(l.installed, installed);
        QCOMPARE(l.dataFolder, installed ? home : bin);
        QCOMPARE(l.readOnlyFolder, installed ? root.filePath(QStringLiteral("usr/share/lumerio")) : bin);
    }

    void installedLayoutOfThisBuild()
    {
        QCOMPARE(AppPaths::shareFromBin(), QStringLiteral("../share/lumerio"));
        // The test programs run from the build tree: a portable copy.
        QVERIFY(!AppPaths::current().installed);
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::newRow("none") << QStringList{} << int(CommandLine::Action::Run);
        QTest::newRow("Qt's own") << QStringList{"-platform", "offscreen"} << int(CommandLine::Action::Run);
        QTest::newRow("--version") << QStringList{"--version"} << int(CommandLine::Action::Version);
        QTest::newRow("-v") << QStringList{"-v"} << int(CommandLine::Action::Version);
        QTest::newRow("--help") << QStringList{"--help"} << int(CommandLine::Action::Help);
        QTest::newRow("-h after a Qt option") << QStringList{"-style", "fusion", "-h"} << int(CommandLine::Action::Help);
        QTest::newRow("first wins") << QStringList{"--help", "--version"} << int(CommandLine::Action::Help);
        QTest::newRow("a value, not an option") << QStringList{"-platform", "--versionx"} << int(CommandLine::Action::Run);
    }
    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QCOMPARE(int(CommandLine::action(arguments)), action);
    }

    void versionAndHelpTexts()
    {
        QCOMPARE(CommandLine::versionText(), QStringLiteral("Lumerio %1\n").arg(AppVersion::number()));
        QVERIFY(!AppVersion::number().isEmpty());

        const AppPaths::Layout installed{true, QStringLiteral("/home/ana/.local/share/Lumerio"),
                                         QStringLiteral("/usr/share/lumerio")};
        const QString help = CommandLine::helpText(installed);
        QVERIFY(help.startsWith(QStringLiteral("Uso: lumerio [opção]\n")));
        for (const char* part : {"--help", "--version", "programa instalado",
                                 "/home/ana/.local/share/Lumerio/Config.ini",
                                 "/home/ana/.local/share/Lumerio/DADOS/DADOS.FDB", "/usr/share/lumerio/Report",
                                 "servidor:/caminho/DADOS.FDB"})
            QVERIFY2(help.contains(QString::fromUtf8(part)), part);

        const AppPaths::Layout portable{false, QStringLiteral("/opt/lumerio"), QStringLiteral("/opt/lumerio")};
        QVERIFY(CommandLine::helpText(portable).contains(QStringLiteral("cópia portátil")));
        QVERIFY(CommandLine::helpText(portable).contains(QStringLiteral("/opt/lumerio/Config.ini")));
    }

    // Every size drawn is in the program, and the 16 px one is the drawing
    // made for it (sharp edges: only a few colours), not a scaled copy.
    void programIconInEverySize()
    {
        const QIcon icon = Startup::programIcon();
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        const QImage small = icon.pixmap(QSize(16, 16)).toImage();
        QCOMPARE(small.size(), QSize(16, 16));
        QSet<QRgb> colours;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                colours.insert(small.pixel(x, y));
        QVERIFY2(colours.size() < 20, qPrintable(QString::number(colours.size())));
    }
};

QTEST_MAIN(TestCaminhos)
#include "tst_caminhos.moc"
