// Window placement, the screen-size rule, accessible names, Enter as Tab
// and the wait cursor.

#include "ui/Accessibility.h"
#include "ui/EnterAsTab.h"
#include "ui/WaitCursor.h"
#include "ui/WindowPlacement.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

class TestWindowHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screenSizeRule_data()
    {
        QTest::addColumn<QSize>("display");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("1366x768") << QSize(1366, 768) << true;
        QTest::newRow("1600x900") << QSize(1600, 900) << true;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false;
        QTest::newRow("1919x1080") << QSize(1919, 1080) << false;
        QTest::newRow("1920x1079") << QSize(1920, 1079) << false;
        QTest::newRow("1600x1200") << QSize(1600, 1200) << false;
        QTest::newRow("2560x1440") << QSize(2560, 1440) << false;
        QTest::newRow("1919x1079") << QSize(1919, 1079) << true;
    }
    void screenSizeRule()
    {
        QFETCH(QSize, display);
        QFETCH(bool, maximized);
        QCOMPARE(maximizeOnDisplay(display), maximized);

        QDialog screen;
        screen.resize(600, 400);
        setFixedFrame(&screen);
        applyScreenSizeRule(&screen, display);
        QCOMPARE(bool(screen.windowState() & Qt::WindowMaximized), maximized);
        // A maximized screen may grow; the others keep their fixed size.
        QCOMPARE(screen.maximumSize() == QSize(600, 400), !maximized);
    }

    void fixedFrame()
    {
        QWidget screen;
        screen.resize(500, 300);
        setFixedFrame(&screen);
        const Qt::WindowFlags f = screen.windowFlags();
        QVERIFY(f & Qt::Window);
        QVERIFY(f & Qt::WindowSystemMenuHint);
        QVERIFY(f & Qt::WindowMinimizeButtonHint);
        QVERIFY(f & Qt::WindowCloseButtonHint);
        QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
        QCOMPARE(screen.minimumSize(), QSize(500, 300));
        QCOMPARE(screen.maximumSize(), QSize(500, 300));
    }

    void centeredRect_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QRect>("result");
        QTest::newRow("inside") << QSize(200, 100) << QRect(0, 0, 1000, 800) << QRect() << QRect(400, 350, 200, 100);
        QTest::newRow("on an offset window") << QSize(200, 100) << QRect(100, 50, 400, 300) << QRect(0, 0, 1366, 768)
                                             << QRect(200, 150, 200, 100);
        QTest::newRow("larger than the window, kept on screen")
            << QSize(800, 600) << QRect(0, 0, 400, 300) << QRect(0, 0, 1366, 768) << QRect(0, 0, 800, 600);
        QTest::newRow("window near the right edge")
            << QSize(400, 300) << QRect(1200, 100, 200, 200) << QRect(0, 0, 1366, 768) << QRect(966, 50, 400, 300);
    }
    void centeredRect()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, area);
        QFETCH(QRect, bounds);
        QFETCH(QRect, result);
        QCOMPARE(::centeredRect(size, area, bounds), result);
    }

    void centersOnMainWindow()
    {
        QMainWindow main;
        main.setGeometry(100, 80, 800, 600);
        main.show();
        QDialog screen;
        screen.resize(300, 200);
        setFixedFrame(&screen);
        applyScreenSizeRule(&screen, QSize(1920, 1080));
        QCOMPARE(screen.frameGeometry().center(), main.frameGeometry().center());
    }

    // Inputs are named by their caption labels; unlabelled ones need a name.
    void accessibleNames()
    {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* lblCpfCnpj = new QLabel(QStringLiteral("&CNPJ:"), &form);
        auto* edtCnpj = new QLineEdit(&form);
        edtCnpj->setObjectName("edtCnpj");
        auto* edtBusca = new QLineEdit(&form);
        edtBusca->setObjectName("edtBuscaFantasia");
        auto* cbTipo = new QComboBox(&form);
        cbTipo->setObjectName("cbTipo");
        cbTipo->setEditable(true);
        auto* btnGravar = new QPushButton(QStringLiteral("&Gravar"), &form);
        auto* btnImagem = new QPushButton(&form);
        btnImagem->setObjectName("btnImagem");
        auto* dbGrid = new QTableView(&form);
        dbGrid->setObjectName("dbGrid");
        for (QWidget* w : std::initializer_list<QWidget*>{lblCpfCnpj, edtCnpj, edtBusca, cbTipo, btnGravar, btnImagem,
                                                          dbGrid})
            layout->addWidget(w);

        setCaption(edtCnpj, lblCpfCnpj);
        QCOMPARE(accessibleCaption(edtCnpj), QStringLiteral("CNPJ"));
        QCOMPARE(accessibleCaption(btnGravar), QStringLiteral("Gravar"));
        QStringList missing = unnamedControls(&form);
        missing.sort();
        QCOMPARE(missing, QStringList({"btnImagem", "cbTipo", "dbGrid", "edtBuscaFantasia"}));

        setAccessibleCaption(edtBusca, QStringLiteral("Busca por fantasia ou razão social"));
        setAccessibleCaption(btnImagem, QStringLiteral("Imprimir"));
        setAccessibleCaption(dbGrid, QStringLiteral("Lista"));
        auto* lblTipo = new QLabel(QStringLiteral("TIPO"), &form);
        setCaption(cbTipo, lblTipo);
        QVERIFY(unnamedControls(&form).isEmpty());
        // A caption changed at run time is what is read.
        lblCpfCnpj->setText(QStringLiteral("CPF"));
        QCOMPARE(accessibleCaption(edtCnpj), QStringLiteral("CPF"));
    }

    void enterMovesFocus()
    {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* first = new QLineEdit(&form);
        auto* second = new QLineEdit(&form);
        auto* third = new QLineEdit(&form);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(third);
        installEnterAsTab(first);
        installEnterAsTab(first); // once is enough: a second Tab would skip a field
        form.show();
        QApplication::setActiveWindow(&form);
        first->setFocus();
        QVERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(second->hasFocus());
        QCOMPARE(first->text(), QString());
        // Only where installed: Enter in the second edit stays there.
        QTest::keyClick(second, Qt::Key_Enter);
        QVERIFY(second->hasFocus());
    }

    void waitCursor()
    {
        QVERIFY(!QApplication::overrideCursor());
        {
            WaitCursor wait;
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QApplication::overrideCursor());
        try {
            WaitCursor wait;
            throw std::runtime_error("falha");
        } catch (const std::exception&) {
        }
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
