// A job with GS1 DataBar objects that the model or download mode cannot
// print: the composer warns once and sends the label with the lines the
// objects write in place of their symbols.
#include "barcode/BarCode.h"
#include "barcode/Gs1Databar.h"
#include "tests/output/ComposerTestSupport.h"

using namespace composertest;

namespace {

CGs1Databar* AddGtin(CVelkDoc& doc, int left)
{
    auto* g = new CGs1Databar(1);
    g->m_nType = 1;
    AiElement e;
    e.nListIndex = 1;
    e.nAI = 1;
    g->m_elements = {e};
    g->m_values = {"04012345678901"};
    g->m_specs = {""};
    g->m_names = {""};
    g->BuildAiStrings();
    g->SetBounds(left, 60, 0, 0);
    g->m_nElementCount = g->EncodeSymbolFile(g->m_strData.c_str()) + 1;
    g->RenderSymbol();
    doc.AddObject(g);
    return g;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(ComposerTest, DatabarsTheJobCannotPrintWarnOnce)
{
    RegisterBarcodeClasses();
    struct Case {
        int model;
        bool download;
        bool warns;
    };
    for (const Case& c : {Case{15, false, true}, Case{11, false, true}, Case{14, true, true}, Case{14, false, false},
                          Case{12, false, false}}) {
        SCOPED_TRACE(std::to_string(c.model) + (c.download ? " download" : ""));
        messages.Clear();
        auto doc = NewDoc(c.model);
        theApp.m_bDownloadMode = c.download;
        AddGtin(*doc, 50);
        AddGtin(*doc, 200);
        const std::string written = Compose(*doc, 1);
        EXPECT_NE(outcome, ComposeOutcome::Refused);
        EXPECT_EQ(messages.Ids(), c.warns ? std::vector<int>{41801} : std::vector<int>{});
        // Each object: "?F0&0,2,40,41", "?F0&1,1,35" and its symbol or the
        // second "?F0&1,1,35".
        EXPECT_EQ(Count(written, "?F0&0,2,40,41\r\n"), 2u);
        EXPECT_EQ(Count(written, "?F0&1,1,35\r\n"), c.warns ? 4u : 2u);
        EXPECT_EQ(Count(written, "?G2&"), c.warns ? 0u : 2u);
    }
}

} // namespace
