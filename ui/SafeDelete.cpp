#include "ui/SafeDelete.h"

#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

void deleteOnceBackAt(QPointer<QDialog> window, int loopLevel)
{
    if (!window)
        return;
    if (QThread::currentThread()->loopLevel() > loopLevel) {
        QTimer::singleShot(20, window, [window, loopLevel] { deleteOnceBackAt(window, loopLevel); });
        return;
    }
    window->deleteLater();
}

} // namespace

void deleteWhenClosedAndSafe(QDialog* window)
{
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    const int openedAt = QThread::currentThread()->loopLevel();
    QObject::connect(window, &QDialog::finished, window, [window, openedAt] {
        // Checked from the loop itself, after the closing handler returned.
        QPointer<QDialog> w(window);
        QTimer::singleShot(0, window, [w, openedAt] { deleteOnceBackAt(w, openedAt); });
    });
}
