#include "Alert.h"

#include "FoundationLogging.h"

#include <QCoreApplication>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Alert)
};

Alert::Presenter &installedPresenter()
{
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
    if (const Presenter &presenter = installedPresenter())
        return presenter(request);
    qCWarning(lcFoundation).noquote() << QStringLiteral("alert: %1 %2").arg(request.message, request.informativeText).trimmed();
    return 0;
}

int Alert::run(const QString &message, const QString &informativeText)
{
    return run(AlertRequest{message, informativeText, {}, AlertRequest::Style::Warning});
}

Alert::Presenter Alert::setPresenter(Presenter presenter)
{
    Presenter previous = std::move(installedPresenter());
    installedPresenter() = std::move(presenter);
    return previous;
}

QString Alert::windowTitle(const QString &applicationDisplayName)
{
    return Tr::tr("%1 message").arg(applicationDisplayName);
}
