// Masks in the application's notation, their Qt form, and the values they
// show and store.

#include "ui/EditMask.h"

#include <QLineEdit>
#include <QtTest>

// The application's mask notation is "mask;store;blank". The tests check its translation to a Qt
// input mask, whether literals are stored, which blank character is used, and whether short values
// are pushed right. They then check how stored values are shown and read back through a real
// QLineEdit.
class TestEditMask : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void translate_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("inputMask");
        QTest::addColumn<bool>("storeLiterals");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<bool>("leadingBlanks");
        // The registry's masks.
        QTest::newRow("area code") << R"(!\(99\);0;_)" << "(00);_" << false << "_" << true;
        // A middle field of 1 stores the literals with the value, so the phone keeps its hyphen; a
        // 0 stores digits only.
        QTest::newRow("phone") << R"(!00000\-0000;1;_)" << "99999-9999;_" << true << "_" << true;
        QTest::newRow("CPF") << R"(999\.999\.999\-99;0;_)" << "000.000.000-00;_" << false << "_" << false;
        QTest::newRow("CNPJ") << R"(99\.999\.999\/9999\-99;0;_)" << "00.000.000/0000-00;_" << false << "_"
                              << false;
        QTest::newRow("postal code") << R"(00000\-000;0;_)" << "99999-999;_" << false << "_" << false;
        // The rest of the notation.
        QTest::newRow("letters, upper") << ">LLl;1;_" << ">AAa;_" << true << "_" << false;
        // The alphanumeric A/a become Qt N/n, any-character C/c become X/x, and the third field
        // sets the blank character to "*".
        QTest::newRow("alnum and any") << "Aa-Cc;1;*" << "Nn-Xx;*" << true << "*" << false;
        // "<>" cancels case conversion and becomes Qt "!". With no ";" fields, literals are stored
        // and "_" is the blank.
        QTest::newRow("no case change") << "<>Cc" << "!Xx;_" << true << "_" << false;
        // Escaped 0 and 9 stay escaped, because Qt also reads them as mask characters. L is not a
        // Qt mask character, so its escape is dropped.
        QTest::newRow("escaped mask letter") << R"(\0\9\L99)" << R"(\0\9L00;_)" << true << "_" << false;
        // A literal x must be escaped in the Qt form, or Qt would read it as an any-character
        // position.
        QTest::newRow("literal that Qt reads as a mask") << "x-99" << R"(\x-00;_)" << true << "_" << false;
        // An underscore in the mask is a blank position, which Qt receives as a literal space.
        QTest::newRow("blank position") << "00_00" << "99 99;_" << true << "_" << false;
        QTest::newRow("sign digit") << "#99;0;_" << "#00;_" << false << "_" << false;
        QTest::newRow("blank char is a space") << "000;0; " << "999; " << false << " " << false;
        QTest::newRow("date") << "!99/99/0000;1;_" << "00/00/9999;_" << true << "_" << true;
        QTest::newRow("parts left out") << "000" << "999;_" << true << "_" << false;
    }
    void translate()
    {
        QFETCH(QString, mask);
        QFETCH(QString, inputMask);
        QFETCH(bool, storeLiterals);
        QFETCH(QString, blank);
        QFETCH(bool, leadingBlanks);
        const EditMask m = translateEditMask(mask);
        QCOMPARE(m.inputMask, inputMask);
        QCOMPARE(m.storeLiterals, storeLiterals);
        QCOMPARE(QString(m.blank), blank);
        QCOMPARE(m.leadingBlanks, leadingBlanks);
        // Qt takes it: the edit shows one character per position.
        QLineEdit edit;
        edit.setInputMask(m.inputMask);
        QCOMPARE(edit.displayText().size(), m.positions.size());
    }

    // With no mask, text passes through unchanged in both directions.
    void emptyMask()
    {
        const EditMask m = translateEditMask(QString());
        QVERIFY(m.isEmpty());
        QCOMPARE(maskDisplayText(m, QStringLiteral("abc")), QStringLiteral("abc"));
        QCOMPARE(maskStoredValue(m, QStringLiteral("abc")), QStringLiteral("abc"));
    }

    // What the edit shows for a stored value, and what it stores back, going
    // through a real QLineEdit with the translated mask.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("storedBack");
        QTest::addColumn<bool>("complete");
        QTest::newRow("area code") << R"(!\(99\);0;_)" << "11" << "(11)" << "11" << true;
        // With leadingBlanks, a value shorter than the input positions is aligned right, so "1" is
        // shown as "(_1)".
        QTest::newRow("area code, one digit, kept right") << R"(!\(99\);0;_)" << "1" << "(_1)" << "1" << true;
        QTest::newRow("mobile phone, hyphen stored") << R"(!00000\-0000;1;_)" << "99876-5432" << "99876-5432"
                                                      << "99876-5432" << true;
        // Eight digits fill the last eight of nine digit positions. The first position is a
        // required digit and stays blank, so the value is incomplete. The stored value keeps the
        // hyphen but not the blank.
        QTest::newRow("land line, too short for the mask")
            << R"(!00000\-0000;1;_)" << "3333-4444" << "_3333-4444" << "3333-4444" << false;
        QTest::newRow("CPF, digits only") << R"(999\.999\.999\-99;0;_)" << "12345678909" << "123.456.789-09"
                                          << "12345678909" << true;
        // The trailing padding of a fixed-width column is dropped before the digits are laid into
        // the mask, so they fill from the left.
        QTest::newRow("CPF in a CHAR(14) column") << R"(999\.999\.999\-99;0;_)" << "12345678909   "
                                                  << "123.456.789-09" << "12345678909" << true;
        QTest::newRow("CNPJ") << R"(99\.999\.999\/9999\-99;0;_)" << "11222333000181" << "11.222.333/0001-81"
                              << "11222333000181" << true;
        // CPF and CNPJ positions are all optional digits, so a partly typed value still counts as
        // complete. The postal code uses required digits, so "0131" is incomplete.
        QTest::newRow("CNPJ partly typed") << R"(99\.999\.999\/9999\-99;0;_)" << "112" << "11.2__.___/____-__"
                                           << "112" << true;
        QTest::newRow("postal code") << R"(00000\-000;0;_)" << "01310100" << "01310-100" << "01310100" << true;
        QTest::newRow("postal code missing digits") << R"(00000\-000;0;_)" << "0131" << "0131_-___" << "0131"
                                                    << false;
        QTest::newRow("nothing stored") << R"(00000\-000;1;_)" << "" << "_____-___" << "" << false;
    }
    void roundTrip()
    {
        QFETCH(QString, mask);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, storedBack);
        QFETCH(bool, complete);
        const EditMask m = translateEditMask(mask);
        QCOMPARE(maskDisplayText(m, stored), shown);
        QLineEdit edit;
        edit.setInputMask(m.inputMask);
        edit.setText(shown);
        // The edit's own display is compared only for complete or empty values. For the incomplete
        // rows that hold text, only the mask functions are checked.
        if (complete || storedBack.isEmpty())
            QCOMPARE(edit.displayText(), shown);
        QCOMPARE(maskStoredValue(m, shown), storedBack);
        QCOMPARE(maskIsComplete(m, shown), complete);
    }

    // Typing into the edit: the digits land in the mask and come back as the value.
    void typing_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        QTest::newRow("phone keeps the hyphen") << R"(!00000\-0000;1;_)" << "998765432" << "99876-5432";
        QTest::newRow("CNPJ keeps digits only") << R"(99\.999\.999\/9999\-99;0;_)" << "11222333000181"
                                                << "11222333000181";
        // Letters are refused by digit positions and take no place, so only the digits end up in
        // the value.
        QTest::newRow("letters refused in a digit mask") << R"(00000\-000;0;_)" << "0a1b310100" << "01310100";
    }
    void typing()
    {
        QFETCH(QString, mask);
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        const EditMask m = translateEditMask(mask);
        QLineEdit edit;
        edit.setInputMask(m.inputMask);
        // Typing starts at the first position, so literal positions are stepped over as the keys
        // fill the input positions.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, keys);
        QCOMPARE(maskStoredValue(m, edit.displayText()), stored);
    }
};

QTEST_MAIN(TestEditMask)
#include "tst_editmask.moc"
