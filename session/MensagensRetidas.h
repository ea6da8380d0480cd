#pragma once
// Holds back the message boxes of work run on the user's behalf but not in
// front of them (the structure upgrade of a restored copy, the command-line
// tool): their texts are kept to be reported together, and the service in
// use before is put back afterwards.

#include "ui/MessageService.h"

class MensagensRetidas : public MessageService {
public:
    MensagensRetidas() : m_anterior(&MessageService::instance()) { install(this); }
    ~MensagensRetidas() override { install(m_anterior); }
    MensagensRetidas(const MensagensRetidas&) = delete;
    MensagensRetidas& operator=(const MensagensRetidas&) = delete;

    bool show(Kind kind, const QString& text, QWidget*) override
    {
        if (kind == Kind::Error || kind == Kind::Warning || kind == Kind::Plain)
            m_erros << text;
        return kind != Kind::Confirmation;
    }
    // Nobody is there to pick: the question counts as cancelled.
    int choose(const QString& text, const QStringList&, QWidget*) override
    {
        m_erros << text;
        return -1;
    }
    const QStringList& erros() const { return m_erros; }

private:
    MessageService* m_anterior;
    QStringList m_erros;
};
