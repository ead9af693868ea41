/*
 * Allows one registered automation server per process and fills its topic table. Create claims the
 * process-wide pointer and adds the "System" topic, then OnCreate lets the derived class add its
 * own; the destructor gives the claim back.
 */
#include "app/VelkDdeServer.h"

namespace {
// The server registered in this process, if any.
CDDEServer* g_registered = nullptr;
// Error code of a second registration in one process.
constexpr int kErrorAlreadyRegistered = 0x4001;
} // namespace

CDDEServer::CDDEServer() = default;

CDDEServer::~CDDEServer()
{
    // A server whose Create was refused must not release the registration of another.
    if (g_registered == this)
        g_registered = nullptr;
}

bool CDDEServer::Create(const std::string& serviceName, unsigned, const char*)
{
    // A second Create on the registered object itself is refused too.
    if (g_registered) {
        m_lastError = kErrorAlreadyRegistered;
        return false;
    }
    m_serviceName = serviceName;
    m_topics.clear();
    AddTopic("System", {{"Topics", ""}, {"SysItems", ""}, {"TopicItemList", ""}, {"Formats", ""}});
    g_registered = this;
    m_registered = true;
    m_lastError = 0;
    // Runs last, because topics added earlier would be lost in the clear above.
    return OnCreate();
}

void CDDEServer::AddTopic(const std::string& topic, std::vector<std::pair<std::string, std::string>> items)
{
    m_topics[topic] = std::move(items);
}

bool CVelkDdeServer::OnCreate()
{
    AddTopic("Velk", {{"String1", "S1"}, {"String2", "S2"}});
    return true;
}
