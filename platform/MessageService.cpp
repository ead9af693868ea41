/*
 * Routes each message to one handler: MessageBoxId and MessageBoxText build a Message and hand it
 * to ShowMessage, which calls the installed handler or, without one, a fallback that prints to
 * stderr. Handlers are held as plain pointers, so one must stay alive while installed.
 * ScopedMessageRecorder puts the previous handler back, so nested recorders must end in reverse
 * order.
 */
#include "platform/MessageService.h"

#include "platform/CodePage.h"
#include "platform/StringTable.h"

#include <cstdio>

namespace velk {
namespace {

class StderrHandler : public MessageHandler {
public:
    int Show(const Message& m) override
    {
        std::fprintf(stderr, "VELK: %s\n", ToUtf8(m.text).c_str());
        return AffirmativeAnswer(m.flags);
    }
};

StderrHandler g_stderrHandler;
MessageHandler* g_handler = nullptr;

} // namespace

// The mask drops the icon and default-button bits: MB_YESNO | MB_ICONWARNING is 0x34, which leaves
// 0x4 and gives IDYES.
int AffirmativeAnswer(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

int ShowMessage(const Message& message)
{
    MessageHandler* h = g_handler ? g_handler : &g_stderrHandler;
    return h->Show(message);
}

int MessageBoxId(int textId, unsigned flags)
{
    Message m;
    m.textId = textId;
    m.text = LoadString(textId);
    m.flags = flags;
    return ShowMessage(m);
}

int MessageBoxText(const std::string& text, unsigned flags, int textId)
{
    Message m;
    m.textId = textId;
    m.text = text;
    m.flags = flags;
    return ShowMessage(m);
}

void SetMessageHandler(MessageHandler* handler) { g_handler = handler; }
MessageHandler* GetMessageHandler() { return g_handler; }

int RecordingMessageHandler::Show(const Message& message)
{
    shown.push_back(message);
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    // No IDxxx value is 0, so 0 can mean that no default was set.
    return defaultAnswer ? defaultAnswer : AffirmativeAnswer(message.flags);
}

std::vector<int> RecordingMessageHandler::Ids() const
{
    std::vector<int> ids;
    for (const Message& m : shown)
        ids.push_back(m.textId);
    return ids;
}

ScopedMessageRecorder::ScopedMessageRecorder() : m_previous(GetMessageHandler()) { SetMessageHandler(this); }
ScopedMessageRecorder::~ScopedMessageRecorder() { SetMessageHandler(m_previous); }

} // namespace velk
