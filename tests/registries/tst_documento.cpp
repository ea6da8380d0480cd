// CPF and CNPJ check digits and the person type a typed document implies.

#include "registries/DocumentValidation.h"

#include <QtTest>

// Every row feeds the same string to both validators and states both answers, and no row expects
// both to be true.
class TestDocumento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkDigits_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<bool>("cpf");
        QTest::addColumn<bool>("cnpj");

        // Both check digits come from a remainder below 2.
        QTest::newRow("cpf valid, remainders below 2") << "98765432100" << true << false;
        QTest::newRow("cpf last digit wrong") << "98765432101" << false << false;
        // Under the CPF rule the first nine digits, weighted 10 down to 2, sum to 210. The
        // remainder mod 11 is 1, below 2, so the first check digit is 0. The ten digits, weighted
        // 11 down to 2, sum to 255 with remainder 2, so the second check digit is 11 - 2 = 9.
        QTest::newRow("cpf valid") << "12345678909" << true << false;
        // The first nine digits, weighted 10 down to 2, sum to 295 with remainder 9, so the first
        // check digit must be 11 - 9 = 2, but this row has 1.
        QTest::newRow("cpf first check digit wrong") << "52998224715" << false << false;
        QTest::newRow("cpf punctuation ignored") << "987.654.321-00" << true << false;
        // Only digits count: dropping the blanks and the letter leaves the eleven digits of the
        // first row.
        QTest::newRow("cpf spaces and letters ignored") << " 987 654 321 00 x" << true << false;
        // Check digits fit, but every digit is the same.
        QTest::newRow("cpf equal digits") << "11111111111" << false << false;
        QTest::newRow("cpf zeros") << "00000000000" << false << false;

        QTest::newRow("cnpj valid") << "50505050000107" << false << true;
        QTest::newRow("cnpj last digit wrong") << "50505050000108" << false << false;
        QTest::newRow("cnpj valid 2") << "11222333000181" << false << true;
        // Under the CNPJ weights 5 4 3 2 9 8 7 6 5 4 3 2, the first twelve digits sum to 102 with
        // remainder 3, so the 13th digit must be 11 - 3 = 8, not 9.
        QTest::newRow("cnpj 13th digit wrong") << "11222333000191" << false << false;
        QTest::newRow("cnpj punctuation ignored") << "50.505.050/0001-07" << false << true;
        QTest::newRow("cnpj zeros") << "00000000000000" << false << false;
        QTest::newRow("cnpj equal digits") << "11111111111111" << false << false;

        // Any digit count other than 11 or 14 fails both checks, whatever the check digits are.
        QTest::newRow("10 digits") << "9876543210" << false << false;
        QTest::newRow("13 digits") << "5050505000010" << false << false;
        QTest::newRow("12 digits") << "505050500001" << false << false;
        QTest::newRow("15 digits") << "505050500001070" << false << false;
        // Twelve digits: a valid CPF followed by one more digit is not taken as a CPF.
        QTest::newRow("cpf followed by a digit") << "987654321000" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("no digits") << "abc.-/" << false << false;
    }
    void checkDigits()
    {
        QFETCH(QString, documento);
        QFETCH(bool, cpf);
        QFETCH(bool, cnpj);
        // The two comparisons run in the same row, so a string accepted by the wrong validator
        // fails here too.
        QCOMPARE(Documentos::ValidarCPF(documento), cpf);
        QCOMPARE(Documentos::ValidarCNPJ(documento), cnpj);
    }

    // The rows show the type follows the count of digits, not of characters: fourteen digits give
    // "PJ", any other nonblank input "PF", and blank input an empty string.
    void personType_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("empty: type left alone") << "" << "";
        QTest::newRow("blanks: type left alone") << "   " << "";
        QTest::newRow("cpf digits") << "98765432100" << "PF";
        QTest::newRow("cnpj digits") << "50505050000107" << "PJ";
        QTest::newRow("cnpj as the mask shows it") << "50.505.050/0001-07" << "PJ";
        // 14 characters with the CPF mask's punctuation: still a person.
        QTest::newRow("cpf as the mask shows it") << "987.654.321-00" << "PF";
        QTest::newRow("short") << "123" << "PF";
        QTest::newRow("too long") << "505050500001070" << "PF";
    }
    void personType()
    {
        QFETCH(QString, documento);
        QFETCH(QString, tipo);
        QCOMPARE(Documentos::tipoPeloDocumento(documento), tipo);
    }
};

// Runs without an application object, since nothing here creates widgets.
QTEST_APPLESS_MAIN(TestDocumento)
#include "tst_documento.moc"
