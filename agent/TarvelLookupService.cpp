/*
 * Makes sure one agent serves the session bus and passes requests to it. startOrHandOver() tries
 * to claim the service name; if another process holds it, the request goes there as blocking
 * calls. The process that got the name creates the service object and calls publish(), which puts
 * the slots on the same shared bus connection. Incoming calls are not carried out inside the slot
 * but queued for the agent, so the caller's wait stays short.
 */
#include "TarvelLookupService.h"

#include "AgentLogging.h"
#include "LookupAgent.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QTimer>

namespace {
// A look-up waits for a load to end, so the call may take a while to answer.
constexpr int kForwardTimeoutMilliseconds = 5000;
} // namespace

QString TarvelLookupService::serviceName()
{
    return QStringLiteral("org.tarvel.Tarvel");
}

QString TarvelLookupService::objectPath()
{
    return QStringLiteral("/org/tarvel/Tarvel");
}

QString TarvelLookupService::interfaceName()
{
    return QStringLiteral("org.tarvel.Tarvel.Lookup");
}

// The connection is checked first because interface() is null without one. A failed or refused
// request counts as HeldByAnother, so the start then tries to forward.
TarvelLookupService::Claim TarvelLookupService::claimServiceName()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Claim::NoBus;
    // Queued claims would make a second agent the owner once the first ends: none are made.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        serviceName(), QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered ? Claim::Claimed
                                                                                              : Claim::HeldByAnother;
}

namespace {
// An invalid QVariant means a call without arguments, as for ShowPanel; an empty string is valid
// and is sent. Any answer but an error counts as success.
bool callRunningAgent(QDBusConnection &bus, const QString &method, const QVariant &argument)
{
    QDBusMessage call = QDBusMessage::createMethodCall(TarvelLookupService::serviceName(), TarvelLookupService::objectPath(),
                                                       TarvelLookupService::interfaceName(), method);
    if (argument.isValid())
        call << argument;
    // Blocks this thread without running its event loop until the answer comes or the timeout
    // passes.
    const QDBusMessage answer = bus.call(call, QDBus::Block, kForwardTimeoutMilliseconds);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        qCWarning(lcAgent).noquote() << "the running agent did not answer:" << answer.errorMessage();
        return false;
    }
    return true;
}
} // namespace

// Files go first, and if they are not taken the text is not sent. False can therefore also mean
// that the files arrived but the text did not.
bool TarvelLookupService::forwardToRunningAgent(const std::optional<QString> &text, const QStringList &files)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!files.isEmpty() && !callRunningAgent(bus, QStringLiteral("OpenFiles"), files))
        return false;
    // Tests whether a text was given, not whether it has characters: an empty one is still
    // forwarded.
    if (text)
        return callRunningAgent(bus, QStringLiteral("Lookup"), *text);
    // With files alone the work is done and the panel is not asked for; with neither files nor
    // text, ShowPanel decides the result.
    return !files.isEmpty() || callRunningAgent(bus, QStringLiteral("ShowPanel"), {});
}

// Only the HeldByAnother case forwards anything. For Agent and AgentWithoutBus the text and files
// are left to the caller, whose process is now the agent.
TarvelLookupService::Start TarvelLookupService::startOrHandOver(const std::optional<QString> &text,
                                                                const QStringList &files)
{
    switch (claimServiceName()) {
    case Claim::Claimed:
        return Start::Agent;
    case Claim::NoBus:
        qCWarning(lcAgent) << "no session bus: this agent runs alone, and other programs cannot hand it texts";
        return Start::AgentWithoutBus;
    case Claim::HeldByAnother:
        break;
    }
    if (forwardToRunningAgent(text, files))
        return Start::HandedOver;
    return Start::AgentNotAnswering;
}

// The agent is also the parent, so the service is deleted with it and m_agent stays valid for the
// service's life.
TarvelLookupService::TarvelLookupService(LookupAgent *agent)
    : QObject(agent)
    , m_agent(agent)
{
}

// Call it after a successful claim: on failure it gives the name back. Only slots marked
// Q_SCRIPTABLE can be called from the bus.
bool TarvelLookupService::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (bus.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots))
        return true;
    // A name with nothing behind it would make every later start fail to hand over.
    qCWarning(lcAgent).noquote() << "the look-up service could not be offered:" << bus.lastError().message();
    // Comes after the warning, since a further call on the connection may replace the last error.
    bus.unregisterService(serviceName());
    return false;
}

// The caller hears back at once; the look-up follows, however long preparing it takes.
void TarvelLookupService::Lookup(const QString &text)
{
    QTimer::singleShot(0, m_agent, [agent = m_agent, text] { agent->serviceLookup(text); });
}

// The agent is the timer's context object, so nothing runs if it is gone before the timer fires.
void TarvelLookupService::ShowPanel()
{
    QTimer::singleShot(0, m_agent, [agent = m_agent] { agent->showPanel(); });
}

// The paths are captured by value, because the reference ends with the bus call.
void TarvelLookupService::OpenFiles(const QStringList &paths)
{
    QTimer::singleShot(0, m_agent, [agent = m_agent, paths] { agent->openDocuments(paths); });
}
