#pragma once
// Every message box of the application goes through here, so that tests can
// swap in a double that records each box and answers from a script.
//   information (OK)  validation failures
//   confirmation (Yes/No)  before deleting, emitting or reversing
//   warning (OK), error (OK)
//   plain  the "Erro ao ..." reports of caught errors
//   reportError  the default report of an error a handler did not catch

#include <QString>
#include <QStringList>
#include <QVector>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

class MessageService {
public:
    // InformationYes: an information box whose one button is Yes ("Sim").
    // Choice: a question answered by one of several buttons, or cancelled.
    // Input: a question answered by typing a text, or cancelled.
    enum class Kind { Information, Confirmation, Warning, Error, Plain, InformationYes, Choice, Input };

    virtual ~MessageService() = default;
    // Shows a box; for Confirmation returns true on Yes. Other kinds return true.
    virtual bool show(Kind kind, const QString& text, QWidget* parent) = 0;
    // Asks a question with one button per option and "Cancelar"; returns
    // the index of the option chosen, or -1 when cancelled.
    virtual int choose(const QString& text, const QStringList& options, QWidget* parent) = 0;
    // Asks for a line of text ("OK" / "Cancelar"); nothing when cancelled.
    // A service with nobody to type answers nothing.
    virtual std::optional<QString> askText(const QString& text, QWidget* parent);

    // The service in use (a real one unless a test installed another).
    static MessageService& instance();
    // Installs a service; nullptr restores the real one. Not owned.
    static void install(MessageService* service);

    // Ending with nobody to answer (a logout's SIGTERM): every box still
    // open is closed as cancelled, and from then on no box waits: a question
    // is answered No and any other box goes to the log instead.
    static void endWithoutWaiting();
    static bool endingWithoutWaiting();
    // Tests start each case with boxes shown again.
    static void resetEnding();
};

// Short forms used by the screens.
namespace Msg {
void information(const QString& text, QWidget* parent = nullptr);
// An information box with a single Yes button where the screen asks for one.
void informationYes(const QString& text, QWidget* parent = nullptr);
bool confirm(const QString& text, QWidget* parent = nullptr);
// One of several options (index), or -1 for "Cancelar".
int choose(const QString& text, const QStringList& options, QWidget* parent = nullptr);
// A line typed by the user (to confirm something by typing it again), or
// nothing for "Cancelar".
std::optional<QString> askText(const QString& text, QWidget* parent = nullptr);
void warning(const QString& text, QWidget* parent = nullptr);
void error(const QString& text, QWidget* parent = nullptr);
void plain(const QString& text, QWidget* parent = nullptr);
// The default error report: a box with the error's text.
void reportError(const std::exception& e, QWidget* parent = nullptr);
// Text of any error the data layer or the standard library raises.
QString errorText(const std::exception& e);
} // namespace Msg

// Runs a handler body; an error it does not catch is shown by the default
// error report and the rest of the body is skipped.
template <typename F>
void guarded(QWidget* parent, F&& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        Msg::reportError(e, parent);
    }
}

// A slot that runs a handler of `widget` under the default error report. The
// call goes through the pointer to member, so a subclass's override runs.
template <typename W, typename Handler>
auto guardedHandler(W* widget, Handler method)
{
    return [widget, method] { guarded(widget, [widget, method] { (widget->*method)(); }); };
}

// Test double: records every box and answers confirmations from a queue
// (Yes when the queue is empty unless told otherwise).
class RecordingMessageService : public MessageService {
public:
    struct Shown {
        Kind kind;
        QString text;
    };
    RecordingMessageService() { install(this); }
    ~RecordingMessageService() override { install(nullptr); }

    bool show(Kind kind, const QString& text, QWidget* parent) override;
    // Recorded as a Choice box; answered from its own queue (the first
    // option when the queue is empty).
    int choose(const QString& text, const QStringList& options, QWidget* parent) override;
    // Recorded as an Input box; answered from its own queue (cancelled when
    // the queue is empty).
    std::optional<QString> askText(const QString& text, QWidget* parent) override;

    void answerNext(bool yes) { m_answers.append(yes); }
    void typeNext(const QString& text) { m_typed.append(text); }
    void chooseNext(int option) { m_choices.append(option); }
    void setDefaultAnswer(bool yes) { m_default = yes; }
    const QVector<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }
    // Runs while a box "is shown" (e.g. to check the focus at that moment).
    std::function<void(const Shown&)> onShow;

private:
    QVector<Shown> m_shown;
    QVector<bool> m_answers;
    QVector<int> m_choices;
    QStringList m_typed;
    bool m_default = true;
};
