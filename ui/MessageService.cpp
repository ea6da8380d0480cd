#include "ui/MessageService.h"

#include "data/DbError.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtDebug>

namespace {

bool g_ending = false;
// The boxes open now, innermost last.
QList<QPointer<QDialog>> g_open;

class WidgetMessageService : public MessageService {
public:
    bool show(Kind kind, const QString& text, QWidget* parent) override
    {
        const QString title = QApplication::applicationDisplayName();
        switch (kind) {
        case Kind::Information:
            run(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
            return true;
        case Kind::InformationYes:
            run(QMessageBox::Information, title, text, QMessageBox::Yes, parent);
            return true;
        case Kind::Confirmation:
            return run(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent)
                   == QMessageBox::Yes;
        case Kind::Warning:
            run(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
            return true;
        case Kind::Error:
            run(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
            return true;
        case Kind::Plain:
            run(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
            return true;
        case Kind::Choice:
            return choose(text, {}, parent) >= 0;
        case Kind::Input:
            return askText(text, parent).has_value();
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
        g_open.append(&box);
        box.exec();
        g_open.removeAll(&box);
        return g_ending ? -1 : int(buttons.indexOf(box.clickedButton()));
    }

    std::optional<QString> askText(const QString& text, QWidget* parent) override
    {
        QInputDialog box(parent);
        box.setWindowTitle(QApplication::applicationDisplayName());
        box.setLabelText(text);
        box.setInputMode(QInputDialog::TextInput);
        box.setOkButtonText(QStringLiteral("OK"));
        box.setCancelButtonText(QStringLiteral("Cancelar"));
        g_open.append(&box);
        const int answer = box.exec();
        g_open.removeAll(&box);
        if (g_ending || answer != QDialog::Accepted)
            return std::nullopt;
        return box.textValue();
    }

private:
    // A box with its first button as the default one (Yes on a question), as
    // the static QMessageBox functions make it; known while it is open.
    static int run(QMessageBox::Icon icon, const QString& title, const QString& text,
                   QMessageBox::StandardButtons buttons, QWidget* parent)
    {
        QMessageBox box(icon, title, text, buttons, parent);
        box.setDefaultButton(buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
        g_open.append(&box);
        const int answer = box.exec();
        g_open.removeAll(&box);
        return g_ending ? int(QMessageBox::Cancel) : answer;
    }
};

WidgetMessageService& realService()
{
    static WidgetMessageService s;
    return s;
}

MessageService* g_installed = nullptr;

} // namespace

std::optional<QString> MessageService::askText(const QString&, QWidget*)
{
    return std::nullopt;
}

MessageService& MessageService::instance()
{
    return g_installed ? *g_installed : realService();
}

void MessageService::install(MessageService* service)
{
    g_installed = service;
}

void MessageService::endWithoutWaiting()
{
    g_ending = true;
    // Innermost first: each one's handler goes on once its loop has ended.
    const auto open = g_open;
    for (auto it = open.crbegin(); it != open.crend(); ++it)
        if (*it)
            (*it)->done(QMessageBox::Cancel);
}

bool MessageService::endingWithoutWaiting()
{
    return g_ending;
}

void MessageService::resetEnding()
{
    g_ending = false;
}

namespace {
// Every box goes through here: while ending, none is shown (and a question
// is answered No); what it said is kept in the log.
bool showBox(MessageService::Kind kind, const QString& text, QWidget* parent)
{
    if (g_ending) {
        qWarning().noquote() << "Encerrando; mensagem não exibida:" << text;
        return false;
    }
    return MessageService::instance().show(kind, text, parent);
}
} // namespace

namespace Msg {
void information(const QString& text, QWidget* parent)
{
    showBox(MessageService::Kind::Information, text, parent);
}
void informationYes(const QString& text, QWidget* parent)
{
    showBox(MessageService::Kind::InformationYes, text, parent);
}
int choose(const QString& text, const QStringList& options, QWidget* parent)
{
    // Ending: cancelled, like any other box.
    if (g_ending) {
        qWarning().noquote() << "Encerrando; mensagem não exibida:" << text;
        return -1;
    }
    return MessageService::instance().choose(text, options, parent);
}
std::optional<QString> askText(const QString& text, QWidget* parent)
{
    if (g_ending) {
        qWarning().noquote() << "Encerrando; mensagem não exibida:" << text;
        return std::nullopt;
    }
    return MessageService::instance().askText(text, parent);
}
bool confirm(const QString& text, QWidget* parent)
{
    return showBox(MessageService::Kind::Confirmation, text, parent);
}
void warning(const QString& text, QWidget* parent)
{
    showBox(MessageService::Kind::Warning, text, parent);
}
void error(const QString& text, QWidget* parent)
{
    showBox(MessageService::Kind::Error, text, parent);
}
void plain(const QString& text, QWidget* parent)
{
    showBox(MessageService::Kind::Plain, text, parent);
}
QString errorText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}
void reportError(const std::exception& e, QWidget* parent)
{
    showBox(MessageService::Kind::Error, errorText(e), parent);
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

std::optional<QString> RecordingMessageService::askText(const QString& text, QWidget*)
{
    m_shown.append({Kind::Input, text});
    if (onShow)
        onShow(m_shown.last());
    if (m_typed.isEmpty())
        return std::nullopt;
    return m_typed.takeFirst();
}

QStringList RecordingMessageService::texts() const
{
    QStringList out;
    for (const auto& s : m_shown)
        out << s.text;
    return out;
}
