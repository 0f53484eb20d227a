#pragma once

#include <document/UndoableRun.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

/*
 * The progress of a command over many records, for an UndoableRun: once the run has taken
 * `ShowAfter`, a window-modal progress dialog with a cancel button shows on the window; the
 * events it needs run while the command reports, and cancelling stops the run (which then
 * rolls back). The dialog goes with this object.
 */
class LongRunProgress final
{
public:
    static constexpr int ShowAfter = 1000; // ms

    LongRunProgress(QWidget *window, QString label);
    ~LongRunProgress();
    LongRunProgress(const LongRunProgress &) = delete;
    LongRunProgress &operator=(const LongRunProgress &) = delete;

    // For the run; valid while this object lives.
    UndoableRun::Progress progress();
    // How long before the dialog shows: the factory value unless a test wants it at once.
    void setShowAfter(int ms) { m_showAfter = ms; }

private:
    bool report(qint64 done, qint64 total);
    void showDialog();

    QPointer<QWidget> m_window;
    QString m_label;
    QElapsedTimer m_running;
    QPointer<QProgressDialog> m_dialog;
    int m_showAfter = ShowAfter;
    bool m_cancelled = false;
};
