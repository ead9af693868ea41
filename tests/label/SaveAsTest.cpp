// Save and Save As: the choice of an older version, the refusal of objects
// it cannot hold, and a save that never destroys the previous file.
#include "app/VelkApp.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
#include "tests/label/TestObjects.h"
#include "tests/support/TestKit.h"

#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using labeltest::CTestObject;
using labeltest::NewObject;
using velk::Rect;

// Drives CVelkDoc's save path against real files in a temporary folder, with the Save As dialog
// replaced by a callback. DoSave with an empty path goes through that callback, while DoSave with
// a path writes there without asking. The callback records each request and answers from the
// fixture's path, answerAccepted and filterIndex, so a test sets these before it saves. Outcomes
// are then read from three places: the recorded messages, the document's state and the bytes left
// on disk.
class SaveAs : public ::testing::Test {
protected:
    void SetUp() override
    {
        theApp.ResetToConstructorValues();
        folder = velk::test::NewTempFolder("save");
        path = folder + "/label.vlk";
        // The callback reads the members when it is called, not when it is installed, so a test
        // can change the filter or the answer between two saves.
        SetSaveFileDialog([this](const SaveFileRequest& request) {
            requests.push_back(request);
            return SaveFileAnswer{answerAccepted, path, filterIndex};
        });
    }
    void TearDown() override
    {
        // The callback holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        SetSaveFileDialog(nullptr);
        theApp.ResetToConstructorValues();
    }

    // Counts directory entries apart from "." and "..". A hidden name such as ".tmp" counts too,
    // so a leftover of that kind shows up. A folder that cannot be opened gives 0.
    static size_t FilesIn(const std::string& folder)
    {
        size_t n = 0;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.'))
                    ++n;
            closedir(d);
        }
        return n;
    }

    labeltest::TestClasses classes;
    velk::ScopedMessageRecorder messages;
    std::string folder, path;
    std::vector<SaveFileRequest> requests;
    bool answerAccepted = true;
    int filterIndex = 1;
};

// Maps a file version to the 1-based position of its entry in the dialog's filter list. 410, like
// any value not listed, takes the first entry.
int FilterFor(int version)
{
    switch (version) {
    case 400: return 2;
    case 370: return 3;
    case 360: return 4;
    default: return 1;
    }
}

TEST_F(SaveAs, RefusalMatrix)
{
    // Omitted values are 0: {"CText", 6, 0, 8} is kind 6 with clock format 8, and {"CText", 1, 14}
    // is kind 1 with special format 14.
    struct Object {
        const char* cls;
        int kind = 0;
        int special = 0;
        int clock = 0;
    };
    struct Case {
        std::vector<Object> objects;
        int version;
        // Otherwise the id of the one message the refusal must show.
        int refusal;   // 0: saved
    } cases[] = {
        {{{"CUccEan128"}}, 360, 111},
        {{{"CUccEan128"}}, 370, 0},
        {{{"CGs1Databar"}}, 360, 126},
        {{{"CGs1Databar"}}, 370, 126},
        {{{"CGs1Databar"}}, 400, 0},
        {{{"CEllipse"}}, 360, 138},
        {{{"CEllipse"}}, 370, 138},
        {{{"CEllipse"}}, 400, 138},
        {{{"CEllipse"}}, 410, 0},
        {{{"CText", 1, 14}}, 360, 133},
        {{{"CText", 1, 14}}, 370, 133},
        {{{"CText", 1, 14}}, 400, 0},
        {{{"CText", 1, 13}}, 370, 0},
        {{{"CText", 0, 14}}, 370, 0},          // not a special-data text
        {{{"CBarCode", 1, 14}}, 370, 133},
        {{{"CText", 6, 0, 8}}, 360, 134},
        {{{"CText", 6, 0, 8}}, 370, 134},
        {{{"CText", 6, 0, 8}}, 400, 0},
        {{{"CText", 6, 0, 7}}, 370, 0},
        {{{"CBarCode", 6, 0, 10}}, 370, 134},
        {{{"CBarCode", 6, 0, 9}}, 370, 0},
        // Each pass stops at the first offending object in list order, and
        // the passes run in their order.
        {{{"CUccEan128"}, {"CEllipse"}}, 360, 111},
        {{{"CEllipse"}, {"CUccEan128"}}, 360, 138},
        {{{"CText", 1, 14}, {"CGs1Databar"}}, 370, 126},
        {{{"CText", 6, 0, 8}, {"CText", 1, 14}}, 370, 134},
        {{{"CBox"}, {"CLine"}, {"CText"}}, 360, 0},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, because a case that saves replaces the content the next
        // refusal is checked against.
        velk::test::WriteFile(path, "PREVIOUS");
        messages.Clear();
        CVelkDoc doc;
        for (const Object& o : c.objects) {
            CTestObject* object = NewObject(o.cls, Rect(50, 50, 60, 60), o.kind);
            object->m_nSpecialFormat = o.special;
            object->m_nClockFormat = o.clock;
            doc.m_objects.AddTail(object);   // in the order given, unsorted
        }
        filterIndex = FilterFor(c.version);
        const bool saved = doc.DoSave("");
        std::string what = std::string(c.objects[0].cls) + " as " + std::to_string(c.version);
        if (c.refusal) {
            EXPECT_FALSE(saved) << what;
            EXPECT_EQ(messages.Ids(), std::vector<int>{c.refusal}) << what;
            // A failed EXPECT does not end the test, so an empty list has to be kept away from
            // shown[0].
            if (!messages.shown.empty()) {
                EXPECT_EQ(messages.shown[0].flags & velk::MB_ICONMASK, velk::MB_ICONWARNING) << what;
            }
            // A refused choice must not stick, or the next plain Save would use the older version.
            EXPECT_EQ(doc.m_nDocSaveVersion, 410) << what;
            EXPECT_EQ(velk::test::ReadFile(path), "PREVIOUS") << what;
            EXPECT_EQ(doc.GetPathName(), "") << what;
        } else {
            EXPECT_TRUE(saved) << what;
            EXPECT_TRUE(messages.shown.empty()) << what;
            EXPECT_EQ(doc.m_nDocSaveVersion, c.version) << what;
            std::string bytes = velk::test::ReadFile(path);
            ASSERT_GE(bytes.size(), 2u);
            // The file starts with its version, low byte first: 400 is 0x0190, stored as 90 01.
            // Without the casts a signed char of 0x90 would turn negative and spoil the sum.
            EXPECT_EQ(static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8),
                      c.version)
                << what;
            EXPECT_EQ(doc.GetPathName(), path) << what;
        }
    }
}

TEST_F(SaveAs, TheDialogAndTheVersionThatStays)
{
    CVelkDoc doc;
    doc.SetTitle("My Label#2");
    theApp.m_dirs.DirEtichette = "/labels";
    filterIndex = 2;
    ASSERT_TRUE(doc.DoSave(""));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].defaultExtension, "vlk");
    EXPECT_EQ(requests[0].proposedName, "My.vlk");
    EXPECT_EQ(requests[0].initialFolder, "/labels");
    EXPECT_EQ(requests[0].filter,
              "Files VELK (*.vlk) | *.vlk | Files VELK ver 4.0x (*.vlk) | *.vlk | Files VELK ver 3.7x (*.vlk) | "
              "*.vlk | Files VELK ver 3.60 (*.vlk) | *.vlk ||");
    EXPECT_EQ(doc.m_nDocSaveVersion, 400);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);

    // A later Save of the named document asks nothing and keeps 4.0x.
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.DoSave(doc.GetPathName()));
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(velk::test::ReadFile(path).substr(0, 2), "\x90\x01");

    // Save As proposes the document's path; Cancel saves nothing.
    answerAccepted = false;
    EXPECT_FALSE(doc.DoSave(""));
    // The callback records a request before it answers, so the cancelled one is the last in the
    // list.
    EXPECT_EQ(requests.back().proposedName, path);
}

TEST_F(SaveAs, OpeningAnyVersionAndSavingWrites410)
{
    CVelkDoc old;
    old.m_nMediaType = 3;
    filterIndex = 4;
    ASSERT_TRUE(old.DoSave(""));
    CVelkDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // 3.60 holds no media type: the ticket comes back as a label.
    EXPECT_EQ(doc.m_nMediaType, 0);
    // Opening does not take over the file's 360, so the save below writes 410, which is 0x019A or
    // bytes 9A 01.
    EXPECT_EQ(doc.m_nDocSaveVersion, 410);
    ASSERT_TRUE(doc.DoSave(doc.GetPathName()));
    EXPECT_EQ(velk::test::ReadFile(path).substr(0, 2), "\x9A\x01");
}

TEST_F(SaveAs, AFailedSaveKeepsThePreviousFile)
{
    velk::test::WriteFile(path, "PREVIOUS");
    CVelkDoc doc;
    CTestObject* broken = NewObject("CBox", Rect(50, 50, 60, 60));
    broken->m_bFailStore = true;
    doc.AddObject(broken);
    doc.SetPathName(path);
    doc.m_bCheckpointsOn = 0;   // the broken record would fail the snapshot too
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.DoSave(path));
    EXPECT_EQ(messages.Ids(), std::vector<int>{61698});
    EXPECT_EQ(velk::test::ReadFile(path), "PREVIOUS");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(FilesIn(folder), 1u);   // no temporary file left behind

    messages.Clear();
    // With the object storing again, the missing folder is the only cause left for the next
    // failure.
    broken->m_bFailStore = false;
    EXPECT_FALSE(doc.OnSaveDocument(folder + "/missing/label.vlk"));
    EXPECT_EQ(messages.Ids(), std::vector<int>{61698});

    // The same document must still save after two failures.
    EXPECT_TRUE(doc.OnSaveDocument(path));
    EXPECT_NE(velk::test::ReadFile(path), "PREVIOUS");
    EXPECT_EQ(FilesIn(folder), 1u);
}

TEST_F(SaveAs, ALabelTheUserMayNotWriteIsRefusedAndKept)
{
    velk::test::WriteFile(path, "PREVIOUS");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    CVelkDoc doc;
    doc.AddObject(NewObject("CBox", Rect(50, 50, 60, 60)));
    // File modes do not stop root, so only an ordinary user can test the refusal directly.
    // Renaming a new file over the label needs write permission on the folder alone, so the
    // refusal has to come from the label's own mode.
    if (::geteuid() != 0) {
        EXPECT_FALSE(doc.OnSaveDocument(path));
        EXPECT_EQ(messages.Ids(), std::vector<int>{61698});
    } else {
        // Root may write any file: the save runs in a child as user nobody,
        // in a folder of nobody's own (so only the file's right stops it).
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            GTEST_SKIP() << "no user nobody to save as";
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        // Only the folder changes owner; the label stays root's with mode 0444, which nobody can
        // read but not write.
        ASSERT_EQ(::chown(folder.c_str(), uid, gid), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // Expectations that fail in a child process do not reach the parent's results, so the
        // child reports through its exit code. Leaving by _exit also keeps it from running the
        // fixture's cleanup on the shared folder.
        if (pid == 0) {
            // The order matters: the folder is entered while still root, as its parents may be
            // closed to nobody, and the groups are dropped before the user id, since that right is
            // lost with root. The save below therefore uses a relative name.
            if (::chdir(folder.c_str()) != 0 || ::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                ::setresuid(uid, uid, uid) != 0)
                ::_exit(77);
            messages.Clear();
            // Bits add up: 3 means that the save succeeded and the expected message was missing.
            // 77 stays distinct and means the user could not be changed.
            int code = 0;
            if (doc.OnSaveDocument("label.vlk"))
                code |= 1;
            if (messages.Ids() != std::vector<int>{61698})
                code |= 2;
            ::_exit(code);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The exit code has meaning only if the child was not ended by a signal.
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "could not become user nobody";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save succeeded, 2: not the save error message";
    }
    // Checked in the parent for both branches; a skip returns before this point.
    EXPECT_EQ(velk::test::ReadFile(path), "PREVIOUS");
    EXPECT_EQ(FilesIn(folder), 1u);
}

} // namespace
