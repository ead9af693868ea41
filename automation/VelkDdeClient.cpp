// velk-dde: sends one execute or request message to the program's
// automation server.
//
//   velk-dde [-s SERVICE] [-t SECONDS] exec TEXT
//   velk-dde [-s SERVICE] [-t SECONDS] request TOPIC ITEM
//
// Exit 0 for TRUE (a request prints the item's text), 1 for FALSE (a text
// too long for a message included), 2 with a message when no server answers
// (or the arguments are wrong). Without -t
// it waits as long as the server works (a print may wait on a dialog).
#include "automation/DdeKit.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: velk-dde [-s SERVICE] [-t SECONDS] exec TEXT\n"
                 "       velk-dde [-s SERVICE] [-t SECONDS] request TOPIC ITEM\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string service = "Velk";
    int timeoutMs = -1;
    std::vector<std::string> args(argv + 1, argv + argc);
    size_t i = 0;
    while (i < args.size() && args[i].size() == 2 && args[i][0] == '-') {
        if (i + 1 >= args.size())
            return Usage();
        if (args[i] == "-s") {
            service = args[i + 1];
        } else if (args[i] == "-t") {
            char* end = nullptr;
            const long seconds = std::strtol(args[i + 1].c_str(), &end, 10);
            if (*end != '\0' || seconds <= 0 || seconds > 86400)
                return Usage();
            timeoutMs = static_cast<int>(seconds * 1000);
        } else {
            return Usage();
        }
        i += 2;
    }
    velk::dde::RequestMessage message;
    if (i + 2 == args.size() && args[i] == "exec") {
        message.kind = velk::dde::MessageKind::Execute;
        message.topic = "Velk";
        message.body = args[i + 1];
    } else if (i + 3 == args.size() && args[i] == "request") {
        message.kind = velk::dde::MessageKind::Request;
        message.topic = args[i + 1];
        message.body = args[i + 2];
    } else {
        return Usage();
    }
    bool result = false;
    std::string text, error;
    if (velk::dde::Transact(service, message, timeoutMs, result, text, error) != 0) {
        std::fprintf(stderr, "velk-dde: %s\n", error.c_str());
        return 2;
    }
    if (result && message.kind == velk::dde::MessageKind::Request)
        std::fwrite(text.data(), 1, text.size(), stdout), std::fputc('\n', stdout);
    return result ? 0 : 1;
}
