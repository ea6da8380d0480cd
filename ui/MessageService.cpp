#include "ui/MessageService.h"

#include "data/DbError.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

class WidgetMessageService : public MessageService {
public:
    bool show(Kind kind, const QString& text, QWidget* parent) override
    {
        const QString title = QApplication::applicationDisplayName();
        switch (kind) {
        case Kind::Information:
            QMessageBox::information(parent, title, text, QMessageBox::Ok);
            return true;
        case Kind::InformationYes:
            QMessageBox::information(parent, title, text, QMessageBox::Yes, QMessageBox::Yes);
            return true;
        case Kind::Confirmation:
            return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                   == QMessageBox::Yes;
        case Kind::Warning:
            QMessageBox::warning(parent, title, text, QMessageBox::Ok);
            return true;
        case Kind::Error:
            QMessageBox::critical(parent, title, text, QMessageBox::Ok);
            return true;
        case Kind::Plain: {
            QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
            box.exec();
            return true;
        }
        case Kind::Choice:
            return choose(text, {}, parent) >= 0;
        }
        return true;
    }

    int choose(const QString& text, const QStringList& options, QWidget* parent) override
    {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                        parent);
        QVector<QAbstractButton*> buttons;
        for (const QString& option : options)
            buttons.append(box.addButton(option, QMessageBox::AcceptRole));
        box.setEscapeButton(box.addButton(QMessageBox::Cancel));
        if (!buttons.isEmpty())
            box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
        box.exec();
        return int(buttons.indexOf(box.clickedButton()));
    }
};

WidgetMessageService& realService()
{
    static WidgetMessageService s;
    return s;
}

MessageService* g_installed = nullptr;

} // namespace

MessageService& MessageService::instance()
{
    return g_installed ? *g_installed : realService();
}

void MessageService::install(MessageService* service)
{
    g_installed = service;
}

namespace Msg {
void information(const QString& text, QWidget* parent)
{
    MessageService::instance().show(MessageService::Kind::Information, text, parent);
}
void informationYes(const QString& text, QWidget* parent)
{
    MessageService::instance().show(MessageService::Kind::InformationYes, text, parent);
}
int choose(const QString& text, const QStringList& options, QWidget* parent)
{
    return MessageService::instance().choose(text, options, parent);
}
bool confirm(const QString& text, QWidget* parent)
{
    return MessageService::instance().show(MessageService::Kind::Confirmation, text, parent);
}
void warning(const QString& text, QWidget* parent)
{
    MessageService::instance().show(MessageService::Kind::Warning, text, parent);
}
void error(const QString& text, QWidget* parent)
{
    MessageService::instance().show(MessageService::Kind::Error, text, parent);
}
void plain(const QString& text, QWidget* parent)
{
    MessageService::instance().show(MessageService::Kind::Plain, text, parent);
}
QString errorText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}
void reportError(const std::exception& e, QWidget* parent)
{
    MessageService::instance().show(MessageService::Kind::Error, errorText(e), parent);
}
} // namespace Msg

bool RecordingMessageService::show(Kind kind, const QString& text, QWidget*)
{
    m_shown.append({kind, text});
    if (onShow)
        onShow(m_shown.last());
    if (kind != Kind::Confirmation)
        return true;
    if (m_answers.isEmpty())
        return m_default;
    return m_answers.takeFirst();
}

int RecordingMessageService::choose(const QString& text, const QStringList&, QWidget*)
{
    m_shown.append({Kind::Choice, text});
    if (onShow)
        onShow(m_shown.last());
    return m_choices.isEmpty() ? 0 : m_choices.takeFirst();
}

QStringList RecordingMessageService::texts() const
{
    QStringList out;
    for (const auto& s : m_shown)
        out << s.text;
    return out;
}
