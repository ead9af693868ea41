// The automation server that the main frame owns and starts under the
// application title.
//
// This is the stand-in kept until the automation server itself is built (a
// Unix-domain socket server with the command language): the object, its
// creation with the service name and its error code, so that the main
// frame's start-up and its failure message are in place.
#pragma once

#include <map>
#include <string>
#include <vector>

class CDDEServer {
public:
    CDDEServer();
    virtual ~CDDEServer();
    CDDEServer(const CDDEServer&) = delete;
    CDDEServer& operator=(const CDDEServer&) = delete;

    // Registers the service. False when another server of this process is
    // already registered; otherwise builds the "System" topic and runs
    // OnCreate, whose result it returns.
    bool Create(const std::string& serviceName, unsigned flags = 0, const char* reserved = nullptr);
    // The error code of the last failed creation (0 when none).
    int GetLastError() const { return m_lastError; }

    const std::string& ServiceName() const { return m_serviceName; }
    bool IsRegistered() const { return m_registered; }
    // Topic name -> its string items (name, value).
    const std::map<std::string, std::vector<std::pair<std::string, std::string>>>& Topics() const
    {
        return m_topics;
    }

protected:
    virtual bool OnCreate() { return true; }
    void AddTopic(const std::string& topic, std::vector<std::pair<std::string, std::string>> items);

private:
    std::string m_serviceName;
    bool m_registered = false;
    int m_lastError = 0;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> m_topics;
};

class CVelkDdeServer : public CDDEServer {
protected:
    bool OnCreate() override;
};
