/*
 * Holds the interface in force as one pointer, which starts at a widget-free default and returns
 * to it when nullptr is installed, so it never becomes null. The default creates windows that keep
 * their texts in a map of their own, where they can be read back, and ignore range, position and
 * closing.
 */
#include "port/OutputUi.h"

#include "platform/Paths.h"

#include <map>

namespace {

class TextKeeper {
public:
    void Set(int control, const std::string& text) { m_texts[control] = text; }
    std::string Get(int control) const
    {
        // Searched with find because operator[] would insert an entry; a control without a text
        // gives "".
        auto it = m_texts.find(control);
        return it == m_texts.end() ? std::string() : it->second;
    }
private:
    std::map<int, std::string> m_texts;
};

class HiddenPrintProgress : public PrintProgressWindow {
public:
    // Set at construction, so that the status line reads back sensibly before the first
    // SetItemText.
    HiddenPrintProgress() { m_texts.Set(IDC_PROGRESS_STATUS, "Printing 1 Label..."); }
    void SetItemText(int control, const std::string& text) override { m_texts.Set(control, text); }
    std::string ItemText(int control) const override { return m_texts.Get(control); }
    void Destroy() override {}
private:
    TextKeeper m_texts;
};

class HiddenTransferProgress : public TransferProgressWindow {
public:
    HiddenTransferProgress()
    {
        m_texts.Set(IDC_PROGRESS_MESSAGE, "msg");
        m_texts.Set(IDC_PROGRESS_STATUS, ".");
    }
    void SetItemText(int control, const std::string& text) override { m_texts.Set(control, text); }
    std::string ItemText(int control) const override { return m_texts.Get(control); }
    void SetRange(int, int) override {}
    void SetPos(int) override {}
    // Never true here, so a caller's loop must have another way to end than STOP.
    bool Stopped() const override { return false; }
    void ClearStop() override {}
    void Destroy() override {}
private:
    TextKeeper m_texts;
};

class HiddenDataReceive : public DataReceiveWindow {
public:
    bool Stopped() const override { return false; }
    void ClearStop() override {}
    void Destroy() override {}
};

class HiddenUi : public OutputUi {
public:
    bool AskOutputFile(const std::string& folder, const std::string& fileName, std::string& path) override
    {
        // Without a folder the bare name is used, relative to the current directory. Nothing is
        // asked, even when the file exists.
        path = folder.empty() ? fileName : velk::JoinPath(folder, fileName);
        return true;
    }
    std::unique_ptr<PrintProgressWindow> CreatePrintProgress() override
    {
        return std::make_unique<HiddenPrintProgress>();
    }
    std::unique_ptr<TransferProgressWindow> CreateTransferProgress() override
    {
        return std::make_unique<HiddenTransferProgress>();
    }
    std::unique_ptr<DataReceiveWindow> CreateDataReceive() override { return std::make_unique<HiddenDataReceive>(); }
};

HiddenUi g_hidden;
OutputUi* g_ui = &g_hidden;

} // namespace

OutputUi& GetOutputUi() { return *g_ui; }
// An installed object must outlive its use here: install another, or nullptr, before deleting it.
void SetOutputUi(OutputUi* ui) { g_ui = ui ? ui : &g_hidden; }
