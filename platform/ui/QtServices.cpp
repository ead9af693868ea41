/*
 * Turns Win32-style message box flags into a QMessageBox, runs it modally and translates the
 * clicked button back into an ID constant. The pump hands control to Qt to process pending events.
 * Both are reached through pointers registered by InstallQtServices, which has to run before
 * messages or pumping can arrive here.
 */
#include "platform/ui/QtServices.h"

#include "platform/ui/QtText.h"

#include <QApplication>
#include <QMessageBox>

namespace velk {

int QtMessageHandler::Show(const Message& m)
{
    QMessageBox box(m_parent ? m_parent : QApplication::activeWindow());
    box.setWindowTitle(m.caption.empty() ? QStringLiteral("VELK") : ToQString(m.caption));
    box.setText(ToQString(m.text));
    switch (m.flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    // Without an icon flag the buttons decide: a plain OK box warns, one offering a choice asks.
    default:
        box.setIcon((m.flags & MB_TYPEMASK) == MB_OK ? QMessageBox::Warning : QMessageBox::Question);
        break;
    }
    struct B { QMessageBox::StandardButton qt; int id; };
    // Order matters: the default button is picked by index and the first entry is the last-resort
    // answer.
    std::vector<B> buttons;
    switch (m.flags & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const B& b : buttons)
        set |= b.qt;
    box.setStandardButtons(set);
    // MB_YESNOCANCEL with MB_DEFBUTTON2 gives index 1, No. An index past the list, such as 1 for a
    // plain OK box, sets no default.
    size_t def = (m.flags & MB_DEFBUTTON3) ? 2 : (m.flags & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].qt);
    int r = box.exec();
    for (const B& b : buttons)
        if (r == b.qt)
            return b.id;
    // Closed with Escape or the window button: the Cancel answer where the box
    // has one, else its only/first answer.
    for (const B& b : buttons)
        if (b.id == IDCANCEL)
            return IDCANCEL;
    return (m.flags & MB_TYPEMASK) == MB_YESNO ? IDNO : buttons.front().id;
}

void QtMessagePump::Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void InstallQtServices()
{
    // Static because the setters receive addresses that must stay valid after this function
    // returns.
    static QtMessageHandler handler;
    static QtMessagePump pump;
    SetMessageHandler(&handler);
    SetMessagePump(&pump);
}

} // namespace velk
