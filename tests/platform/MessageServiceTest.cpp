/*
 * Checks message boxes through a recorder. While in scope it answers calls from its queue and
 * keeps their id, text and flags. With the queue empty, a box gets its button set's affirmative
 * answer.
 */
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

using namespace velk;

TEST(MessageService, RecorderSeesNumbersTextsAndGivesAnswers)
{
    StringTable::Instance().Set(990001, "Test message");
    ScopedMessageRecorder rec;
    // Used up by the first box: the next two return IDOK and IDYES, following their button sets.
    rec.answers = {IDNO};
    EXPECT_EQ(MessageBoxId(990001, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxText("Failed to Initialize Sockets", MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBoxId(990001, MB_YESNOCANCEL), IDYES);
    ASSERT_EQ(rec.shown.size(), 3u);
    EXPECT_EQ(rec.Ids(), (std::vector<int>{990001, 0, 990001}));
    EXPECT_EQ(rec.shown[0].text, "Test message");
    EXPECT_EQ(rec.shown[1].text, "Failed to Initialize Sockets");
    EXPECT_EQ(rec.shown[1].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
}

TEST(MessageService, AffirmativeAnswers)
{
    EXPECT_EQ(AffirmativeAnswer(MB_OK), IDOK);
    EXPECT_EQ(AffirmativeAnswer(MB_OKCANCEL), IDOK);
    EXPECT_EQ(AffirmativeAnswer(MB_YESNO), IDYES);
    EXPECT_EQ(AffirmativeAnswer(MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(AffirmativeAnswer(MB_ABORTRETRYIGNORE), IDABORT);
}
