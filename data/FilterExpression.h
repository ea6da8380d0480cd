#pragma once
// Local filter of a cached dataset, written as a small SQL-like expression:
//   FANTASIA LIKE '%ANA%' OR RAZAOSOCIAL LIKE '%ANA%'
//   CLIENTE CONTAINING 'ana'  (the text anywhere, any case, no wildcards)
//   CNPJ = '12345678000195'     UPPER(DESCRICAO) LIKE '%X%'     ID >= 10 AND NOT (A IS NULL)
// Text equality ignores trailing blanks, as the database compares CHAR values.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class FilterExpression {
public:
    using FieldLookup = std::function<QVariant(const QString& fieldName)>;

    // Throws DbError on a malformed expression.
    explicit FilterExpression(const QString& text);
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    bool matches(const FieldLookup& field) const;
    // Field names the expression reads (upper case).
    QStringList fieldNames() const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

// SQL LIKE with % and _ wildcards, case-sensitive.
bool likeMatch(const QString& text, const QString& pattern);
