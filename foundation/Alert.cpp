/*
 * Routes an alert to the installed presenter on the main thread, or to the log when there is none.
 * The presenter is shared by the whole process.
 */
#include "Alert.h"

#include "FoundationLogging.h"
#include "MainThread.h"

#include <QCoreApplication>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Alert)
};

Alert::Presenter &installedPresenter()
{
    // Built on first use, so it is ready even for code that runs during static initialization.
    static Alert::Presenter presenter;
    return presenter;
}
} // namespace

QStringList AlertRequest::buttonTitles() const
{
    return buttons.isEmpty() ? QStringList{Tr::tr("OK")} : buttons;
}

int Alert::run(const AlertRequest &request)
{
    if (!MainThread::isCurrent() && QCoreApplication::instance()) {
        // Captured by reference, which relies on the call below returning only after the lambda
        // has run.
        int answer = 0; // dialogs live on the main thread
        MainThread::invokeAndWait([&] { answer = run(request); });
        return answer;
    }
    if (const Presenter presenter = installedPresenter()) // a copy: the presenter may replace itself
        return presenter(request);
    qCWarning(lcFoundation).noquote() << QStringLiteral("alert: %1 %2").arg(request.message, request.informativeText).trimmed();
    // Position 0 is the default button.
    return 0;
}

int Alert::run(const QString &message, const QString &informativeText)
{
    return run(AlertRequest{message, informativeText, {}, AlertRequest::Style::Warning});
}

Alert::Presenter Alert::setPresenter(Presenter presenter)
{
    // Taken out before the assignment below overwrites it.
    Presenter previous = std::move(installedPresenter());
    installedPresenter() = std::move(presenter);
    return previous;
}

QString Alert::windowTitle(const QString &applicationDisplayName)
{
    return Tr::tr("%1 message").arg(applicationDisplayName);
}
