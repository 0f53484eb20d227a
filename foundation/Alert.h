#pragma once

#include <foundation/foundation_export.h>

#include <QString>
#include <QStringList>

#include <functional>

struct TARVEL_FOUNDATION_EXPORT AlertRequest
{
    enum class Style { Warning, Information, Critical };

    QString message;
    QString informativeText;
    QStringList buttons; // the first is the default button; none means one "OK"
    Style style = Style::Warning;

    QStringList buttonTitles() const;
};

/*
 * The one way to tell the user about a failure: a modal alert titled "<application> message",
 * with the application brought forward. Core code asks for it here; the GUI installs the
 * presenter that shows the dialog, and tests install one that records the request and answers.
 * Without a presenter (the command line) the alert is logged and answered with its default.
 */
class TARVEL_FOUNDATION_EXPORT Alert final
{
public:
    // Returns the position of the chosen button in `buttonTitles()`.
    using Presenter = std::function<int(const AlertRequest &)>;

    Alert() = delete;

    static int run(const AlertRequest &request);
    static int run(const QString &message, const QString &informativeText = {});
    // Returns the presenter that was installed before, so a test can put it back.
    static Presenter setPresenter(Presenter presenter);
    static QString windowTitle(const QString &applicationDisplayName);
};
