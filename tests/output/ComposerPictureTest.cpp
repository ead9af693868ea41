// A label stored in printer memory with two pictures, a Windows-font text and
// an ellipse, and a not-printable picture between them: the composer's
// graphics pass stores images 0 to 3, and the fixed part of the format
// places exactly those, in the same order.
#include "label/Ellipse.h"
#include "label/EnImage.h"
#include "label/Image.h"
#include "label/TextGrMl.h"
#include "tests/label/PictureTestSupport.h"
#include "tests/output/ComposerTestSupport.h"

#include <regex>

namespace {

using picturetest::BmpFile;
using picturetest::MonoDib;
using composertest::ComposerTest;

// Runs once for an old model code, 16, and once for a new one, 12. The numbers are read back from
// the written stream, so a picture stored without a place, or placed before its turn, makes one of
// the two lists differ.
TEST_F(ComposerTest, StoredGraphicsAndTheirPlacesPairUp)
{
    for (int model : {16, 12}) {
        SCOPED_TRACE(model);
        auto doc = NewDoc(model);
        const std::string dib = MonoDib({"X.X", ".X."});
        const std::string bmp = BmpFile(dib);

        auto* picture = new CEnImage(1);
        picture->m_rect = velk::Rect(100, 100, 103, 102);
        picture->m_bytes.assign(bmp.begin(), bmp.end());
        picture->m_source.LoadFromBytes(picture->m_bytes.data(), picture->m_bytes.size());
        picture->ApplyEffects();
        doc->AddObject(picture);
        auto* hidden = new CImage(1);
        hidden->m_rect = velk::Rect(110, 100, 116, 102);
        hidden->m_hDib = std::make_unique<velk::DibBlock>(dib.begin(), dib.end());
        // The flag must keep this picture out of both passes without using up a number. If it took
        // number 1, the later objects would shift and the lists would show a fifth entry or a gap.
        hidden->m_bNotPrintable = 1;
        doc->AddObject(hidden);
        auto* bitmap = new CImage(1);
        bitmap->m_rect = velk::Rect(120, 100, 126, 102);
        bitmap->m_hDib = std::make_unique<velk::DibBlock>(dib.begin(), dib.end());
        doc->AddObject(bitmap);
        auto* text = new CTextGrMl(1);
        // The frame starts with no width and MeasureFrame has to widen it from the font and the
        // text. The assertion below stops the test if it does not.
        text->m_rect = velk::Rect(150, 100, 150, 100);
        text->m_strText = "A";
        text->m_logFont.lfHeight = -16;
        text->MeasureFrame();
        ASSERT_GT(text->m_rect.Width(), 0);
        doc->AddObject(text);
        auto* ellipse = new CEllipse(1, 1);
        ellipse->m_rect = velk::Rect(200, 100, 208, 106);
        doc->AddObject(ellipse);

        theApp.m_bDownloadMode = 1;
        // Numbering starts from these counters, and the first model leaves m_nDownloadNumber at 4,
        // so the second run needs them back at 0.
        theApp.m_nDownloadObjectCounter = theApp.m_nDownloadNumber = theApp.m_nNextDownloadNumber = 0;
        const std::string written = Compose(*doc, 1);

        std::vector<std::string> stored, placed;
        // Each pattern captures the image number: the sole number of a ?37 line and the last of
        // the four after the letter in a ?36 line. Matching the line end makes sure the whole
        // number is taken.
        const std::regex store("\\?37&([0-9]+)\r\n"), place("\\?36&A,[0-9]+,[0-9]+,[0-9]+,([0-9]+)\r\n");
        for (auto it = std::sregex_iterator(written.begin(), written.end(), store); it != std::sregex_iterator();
             ++it)
            stored.push_back((*it)[1]);
        for (auto it = std::sregex_iterator(written.begin(), written.end(), place); it != std::sregex_iterator();
             ++it)
            placed.push_back((*it)[1]);
        // Five objects were added but four numbers are expected, as the hidden picture has none.
        // Comparing vectors checks the order as well.
        const std::vector<std::string> numbers = {"0", "1", "2", "3"};
        EXPECT_EQ(stored, numbers);
        EXPECT_EQ(placed, numbers);
        EXPECT_EQ(theApp.m_nDownloadNumber, 4);
    }
}

} // namespace
