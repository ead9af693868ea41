// Every message box of the program goes through here. The program installs
// a handler that shows a Qt message box; tests install a
// RecordingMessageHandler that records the text numbers and texts and gives
// scripted answers. Without a handler, messages go to standard error and get
// the affirmative answer.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace velk {

// Buttons, icons and answers, with the values Windows gives them (some
// settings and callers store or compare them).
enum MessageFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

enum MessageAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

struct Message {
    int textId = 0;        // 0 for a literal text
    std::string text;      // Windows-1252
    std::string caption;   // Windows-1252; "" means the program's title
    unsigned flags = MB_OK;
};

class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    // Shows the message and returns the answer (an IDxxx value).
    virtual int Show(const Message& message) = 0;
};

// The first answer of a box's buttons (OK, Abort, Yes, Retry).
int AffirmativeAnswer(unsigned flags);

// Shows string-table text textId.
int MessageBoxId(int textId, unsigned flags = MB_OK);
// Shows a literal text (or a text composed by the caller).
int MessageBoxText(const std::string& text, unsigned flags = MB_OK, int textId = 0);
int ShowMessage(const Message& message);

// Installs a handler; nullptr restores the standard-error default. Not owned.
void SetMessageHandler(MessageHandler* handler);
MessageHandler* GetMessageHandler();

// Test seam: records every message; answers from the queue, then
// defaultAnswer (0 means the box's affirmative answer).
class RecordingMessageHandler : public MessageHandler {
public:
    int Show(const Message& message) override;
    std::vector<Message> shown;
    std::deque<int> answers;
    int defaultAnswer = 0;

    std::vector<int> Ids() const;
    void Clear() { shown.clear(); }
};

// Installs a recording handler for the lifetime of the object.
class ScopedMessageRecorder : public RecordingMessageHandler {
public:
    ScopedMessageRecorder();
    ~ScopedMessageRecorder() override;
private:
    MessageHandler* m_previous;
};

} // namespace velk
