#pragma once

#include <agent/agent_export.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class LookupAgent;

/*
 * The agent's look-up service on the session bus, the desktop's form of a Services entry:
 * other programs (and `tarvel --lookup TEXT`) hand it a text to look up, files to open as
 * documents (`tarvel FILE...`), or ask it to bring its panel forward. The bus is the user's own, and a call only sets the search term. One agent
 * holds the service name; a second start hands its request to that one.
 */
class TARVEL_AGENT_EXPORT TarvelLookupService final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tarvel.Tarvel.Lookup")
public:
    enum class Claim { Claimed, HeldByAnother, NoBus };

    static QString serviceName(); // from the application's reverse-DNS identifier
    static QString objectPath();
    static QString interfaceName();

    // Takes the service name for this process, unless another agent has it.
    static Claim claimServiceName();
    // Hands the request to the agent that holds the name: the files to open (absolute paths)
    // and the text to look up, or, with neither, showing its panel. False when no agent answers.
    static bool forwardToRunningAgent(const std::optional<QString> &text, const QStringList &files = {});

    // Before an agent starts: whether this process becomes the agent (and serves the bus), or
    // handed the request over to the one that runs, or found one that does not answer.
    enum class Start { Agent, AgentWithoutBus, HandedOver, AgentNotAnswering };
    static Start startOrHandOver(const std::optional<QString> &text, const QStringList &files = {});

    explicit TarvelLookupService(LookupAgent *agent);
    // Serves the calls of other programs at `objectPath()`; false without a session bus.
    bool publish();

public Q_SLOTS:
    Q_SCRIPTABLE void Lookup(const QString &text);
    Q_SCRIPTABLE void ShowPanel();
    // Opens each file as a document, or brings its window forward.
    Q_SCRIPTABLE void OpenFiles(const QStringList &paths);

private:
    LookupAgent *m_agent;
};
