#pragma once
// Error raised by the data layer; carries the engine's (or the layer's own)
// message, ready to be shown after a Portuguese prefix.

#include <QString>
#include <stdexcept>

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int sqlCode = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode) {}
    const QString& message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }

    // A write refused because another user changed or deleted the same row
    // since it was read, or was changing it at the same moment.
    static QString changedByAnotherUser()
    {
        return QStringLiteral("O registro foi alterado ou excluído por outro usuário. "
                              "Recarregue os dados e tente novamente.");
    }

private:
    QString m_message;
    int m_sqlCode;
};
