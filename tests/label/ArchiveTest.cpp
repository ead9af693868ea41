// The primitive encodings and the object encoding of the label file.
#include "app/VelkApp.h"
#include "label/ObjectArchive.h"
#include "platform/Archive.h"
#include "tests/label/FieldList.h"
#include "tests/label/TestObjects.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using labeltest::FieldList;
using velk::Archive;
using velk::ArchiveException;

// Checks the bytes that Archive and the object list functions write, and that loading gives the
// same values back or throws ArchiveException for malformed data. The storing tests write into one
// Archive, compare its bytes with the expected ones and read them through a second Archive made
// over those bytes. The object tests build on the same primitives and add the numbering that
// classes and objects share. Hex makes differences readable in a failure, but it stops after max
// bytes, so longer streams need a larger max or a separate check of the size.
std::string Hex(const std::string& bytes, size_t max = 64)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size() && i < max; ++i) {
        // Through a signed char, 0xFF would become -1 and c >> 4 would index before the start of
        // digits.
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

TEST(Archive, NumbersAreLittleEndian)
{
    Archive ar;
    ar.WriteWord(0x019A);
    ar.WriteDword(0x11223344);
    // In two's complement -90 is 0xFFFFFFA6, stored as A6 FF FF FF.
    ar.WriteInt32(-90);
    ar.WriteFloat(32.0f);         // 0x42000000
    ar.WriteWordOf(-2);           // low 16 bits
    EXPECT_EQ(Hex(ar.Bytes()), "9A 01 44 33 22 11 A6 FF FF FF 00 00 00 42 FE FF ");

    Archive in(ar.Bytes().data(), ar.Bytes().size());
    EXPECT_EQ(in.ReadWord(), 0x019A);
    EXPECT_EQ(in.ReadDword(), 0x11223344u);
    EXPECT_EQ(in.ReadInt32(), -90);
    EXPECT_EQ(in.ReadFloat(), 32.0f);
    // A WORD written from a negative field comes back as 65536 plus it.
    EXPECT_EQ(in.ReadWordAsInt(), 65534);
    EXPECT_TRUE(in.AtEnd());
}

TEST(Archive, StringLengthForms)
{
    // A length up to 254 takes one byte. From 255 on, 0xFF and a WORD follow, and from 65534 on
    // 0xFF, 0xFFFF and a DWORD. 65534 cannot use the WORD form because 0xFFFE there announces
    // 16-bit units. 70000 is 0x00011170, stored as 70 11 01 00.
    struct Case {
        size_t length;
        std::string prefix;
    } cases[] = {
        {0, std::string("\x00", 1)},
        {5, "\x05"},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {65533, std::string("\xFF\xFD\xFF", 3)},
        {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const Case& c : cases) {
        const std::string text(c.length, 'x');
        Archive ar;
        ar.WriteString(text);
        // The size is the prefix plus the text, so no terminating zero is written.
        ASSERT_EQ(ar.Bytes().size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Hex(ar.Bytes().substr(0, c.prefix.size())), Hex(c.prefix)) << c.length;
        Archive in(ar.Bytes().data(), ar.Bytes().size());
        EXPECT_EQ(in.ReadString(), text) << c.length;
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(Archive, ReadsStringsOf16BitUnits)
{
    // 0xFF, WORD 0xFFFE, then a length in units: "A", e acute, euro sign.
    const std::string bytes("\xFF\xFE\xFF\x03" "A\x00" "\xE9\x00" "\xAC\x20", 10);
    Archive in(bytes.data(), bytes.size());
    // The units become single bytes of Windows-1252: U+00E9 stays 0xE9 and U+20AC becomes 0x80.
    EXPECT_EQ(in.ReadString(), "A\xE9\x80");
    EXPECT_TRUE(in.AtEnd());
}

TEST(Archive, CountForms)
{
    Archive ar;
    ar.WriteCount(3);
    // Counts have no marker for 16-bit units, so 65534 still fits the WORD form, unlike a string
    // length. 65535 is the first to need 0xFFFF followed by a DWORD.
    ar.WriteCount(65534);
    ar.WriteCount(65535);
    EXPECT_EQ(Hex(ar.Bytes()), "03 00 FE FF FF FF FF FF 00 00 ");
    Archive in(ar.Bytes().data(), ar.Bytes().size());
    EXPECT_EQ(in.ReadCount(), 3u);
    EXPECT_EQ(in.ReadCount(), 65534u);
    EXPECT_EQ(in.ReadCount(), 65535u);
}

// A loading archive tells whether every value came in the form a storing
// archive writes for it: the shortest length prefix, no flag bits beyond
// those read, zeros in what is skipped.
TEST(Archive, ReadExactlyOnlyForTheFormsAWriterMakes)
{
    // Targets of the flag cases: bit 0 goes to a and bit 1 to b. The lambdas capture them, which
    // is why the table holds std::function and not plain function pointers.
    int a = 0, b = 0;
    // With two flags read, 0x0003 is fully used, while 0x0004 sets a third bit that nobody reads.
    // With nullptr in second place, 0x0002 sets a bit whose value is dropped. In both cases
    // writing the flags again would not give the same bytes.
    struct Case {
        const char* what;
        std::string bytes;
        std::function<void(Archive&)> read;
        bool exact;
    } cases[] = {
        {"short string", "\x03" "abc", [](Archive& in) { std::string t; in.String(t); }, true},
        {"short string in the WORD form", std::string("\xFF\x03\x00" "abc", 6),
         [](Archive& in) { std::string t; in.String(t); }, false},
        {"string of 255 in the WORD form", std::string("\xFF\xFF\x00", 3) + std::string(255, 'x'),
         [](Archive& in) { in.ReadString(); }, true},
        {"short string in the DWORD form", std::string("\xFF\xFF\xFF\x02\x00\x00\x00" "ab", 9),
         [](Archive& in) { in.ReadString(); }, false},
        {"string of 16-bit units", std::string("\xFF\xFE\xFF\x01" "A\x00", 6), [](Archive& in) { in.ReadString(); },
         false},
        {"count", std::string("\x03\x00", 2), [](Archive& in) { in.ReadCount(); }, true},
        {"small count in the DWORD form", std::string("\xFF\xFF\x03\x00\x00\x00", 6),
         [](Archive& in) { in.ReadCount(); }, false},
        {"flags read", std::string("\x03\x00", 2), [&](Archive& in) { in.ReadFlags({&a, &b}); }, true},
        {"flag bit beyond those read", std::string("\x04\x00", 2), [&](Archive& in) { in.ReadFlags({&a, &b}); },
         false},
        {"flag bit of a skipped entry", std::string("\x02\x00", 2), [&](Archive& in) { in.ReadFlags({&a, nullptr}); },
         false},
        {"zero words skipped", std::string("\x00\x00\x00\x00", 4), [](Archive& in) { in.SkipWords(2); }, true},
        {"skipped word not zero", std::string("\x00\x00\x00\x01", 4), [](Archive& in) { in.SkipWords(2); }, false},
    };
    for (const Case& c : cases) {
        Archive in(c.bytes.data(), c.bytes.size());
        c.read(in);
        // The inexact forms are still read to their end without an exception; exactness is
        // reported apart from failure.
        EXPECT_TRUE(in.AtEnd()) << c.what;
        EXPECT_EQ(in.ReadExactly(), c.exact) << c.what;
    }
}

TEST(Archive, ReadsPastTheEndAreRefused)
{
    // Each input stops short of what its prefix or type asks for, or carries a prefix that makes
    // no sense. The huge DWORD length, for example, claims 0x7FFFFFFF characters with two bytes
    // left. The second marker is a 0xFFFE where the length after the first 0xFFFE should be.
    struct Case {
        const char* what;
        std::string bytes;
        void (*read)(Archive&);
    } cases[] = {
        {"word", std::string("\x01", 1), [](Archive& a) { a.ReadWord(); }},
        {"dword", std::string("\x01\x02\x03", 3), [](Archive& a) { a.ReadDword(); }},
        {"float", std::string(), [](Archive& a) { a.ReadFloat(); }},
        {"string body", std::string("\x05" "abcd", 5), [](Archive& a) { a.ReadString(); }},
        {"string word length", std::string("\xFF\x10", 2), [](Archive& a) { a.ReadString(); }},
        {"huge dword length", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F" "ab", 9), [](Archive& a) { a.ReadString(); }},
        {"units beyond data", std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\x0F", 9), [](Archive& a) { a.ReadString(); }},
        {"second marker", std::string("\xFF\xFE\xFF\xFF\xFE\xFF", 6), [](Archive& a) { a.ReadString(); }},
        {"count dword", std::string("\xFF\xFF\x01", 3), [](Archive& a) { a.ReadCount(); }},
        {"skip", std::string("\x01\x02\x03", 3), [](Archive& a) { a.SkipWords(2); }},
    };
    for (const Case& c : cases) {
        Archive in(c.bytes.data(), c.bytes.size());
        EXPECT_THROW(c.read(in), ArchiveException) << c.what;
    }
}

// ---------------------------------------------------------------- objects

class ObjectEncoding : public ::testing::Test {
protected:
    // The object record has a part that depends on the save version, so both versions are fixed
    // before anything is written or read.
    void SetUp() override
    {
        theApp.m_nLoadVersion = 410;
        theApp.m_nSaveVersion = 410;
    }
    labeltest::TestClasses classes;
};

TEST_F(ObjectEncoding, ClassesAndObjectsShareOneIndexSequence)
{
    using labeltest::NewObject;
    // The unique_ptrs own the objects; the writer gets a second list of plain pointers to them.
    std::vector<std::unique_ptr<CVel>> owned;
    owned.emplace_back(NewObject("CText", velk::Rect(1, 2, 3, 4)));
    owned.emplace_back(NewObject("CText", velk::Rect(1, 2, 3, 4)));
    owned.emplace_back(NewObject("CBox", velk::Rect(1, 2, 3, 4)));
    owned.emplace_back(NewObject("CText", velk::Rect(1, 2, 3, 4)));
    owned.emplace_back(NewObject("CBox", velk::Rect(1, 2, 3, 4)));
    std::vector<CVel*> objects;
    for (auto& o : owned)
        objects.push_back(o.get());

    Archive ar;
    WriteVelObjectList(ar, objects);

    // The test record is 6 WORDs, the empty name and the not-printable WORD
    // (15 bytes); "extra" follows at save version 410.
    const std::string record = std::string("\x01\x00\x02\x00\x03\x00\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 17);
    // One counter numbers classes and objects in order of appearance: class CText 1, two texts 2
    // and 3, class CBox 4, the first box 5. A known class is written as 0x8000 plus its index,
    // hence 0x8001 for a further text and 0x8004 for the second box. The offsets add up from the
    // sizes: 2 for the count, 11 for the CText header and 17 for the record give 30.
    FieldList f;
    f.W(0, 5, "count")
     .NewClass(2, "CText")
     .Raw(13, record, "text 1 (index 2)")
     .W(30, 0x8001, "CText again")
     .Raw(32, record, "text 2 (index 3)")
     .NewClass(49, "CBox")
     .Raw(59, record, "box 1 (index 5)")
     .W(76, 0x8001, "a fourth object of class CText")
     .Raw(78, record, "text 3")
     .W(95, 0x8004, "a fifth object of class CBox")
     .Raw(97, record, "box 2");
    EXPECT_EQ(Hex(ar.Bytes(), 200), Hex(f.Bytes(), 200));

    Archive in(ar.Bytes().data(), ar.Bytes().size());
    auto back = ReadVelObjectList(in);
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(back[2]->GetType(), TYPE_BOX);
    EXPECT_EQ(back[3]->GetType(), TYPE_TEXT);
    EXPECT_EQ(back[4]->m_rect, velk::Rect(1, 2, 3, 4));
    EXPECT_TRUE(in.AtEnd());
}

// A class with an empty record, to reach the big class tags cheaply.
class CEmpty : public CVel {
public:
    // The class information is passed in, so this one C++ type can stand for both CEmptyA and
    // CEmptyB.
    explicit CEmpty(const VelClassInfo* cls) : m_class(cls) {}
    const VelClassInfo* GetRuntimeClass() const override { return m_class; }
    const VelClassInfo* m_class;
};

TEST(ObjectEncodingBig, ClassIndicesFrom0x7FFFUseTheBigTag)
{
    VelClassInfo a{"CEmptyA", 1, -1, {}, {}};
    VelClassInfo b{"CEmptyB", 1, -1, {}, {}};
    // The class is looked up by name while loading, so a loaded object points to the information
    // held by the registry.
    a.createForLoad = [] { return new CEmpty(VelClassRegistry::Instance().Find("CEmptyA")); };
    b.createForLoad = [] { return new CEmpty(VelClassRegistry::Instance().Find("CEmptyB")); };
    ScopedVelClass ra(a), rb(b);

    // Class A is index 1, its 0x7FFE objects 2..0x7FFF; class B then gets
    // index 0x8000, beyond what a one-word tag can hold.
    std::vector<std::unique_ptr<CVel>> owned;
    for (int i = 0; i < 0x7FFE; ++i)
        owned.emplace_back(new CEmpty(ra.Info()));
    // The first B writes its class name, the second must use the big tag for index 0x8000, and the
    // last A shows that small indices go on using one word.
    owned.emplace_back(new CEmpty(rb.Info()));
    owned.emplace_back(new CEmpty(rb.Info()));
    owned.emplace_back(new CEmpty(ra.Info()));
    std::vector<CVel*> objects;
    for (auto& o : owned)
        objects.push_back(o.get());
    Archive ar;
    WriteVelObjectList(ar, objects);

    const std::string& bytes = ar.Bytes();
    // count, new class A (6 + 7), 0x7FFD tags 0x8001
    size_t at = 2 + 13 + 2 * 0x7FFD;
    FieldList tail;
    // The big tag is the WORD 0x7FFF followed by a DWORD. The class bit moves to the top of the
    // DWORD, so index 0x8000 becomes 0x80008000.
    tail.NewClass(0, "CEmptyB")
        .W(13, 0x7FFF, "big tag")
        .Dw(15, 0x80008000u, "class index 0x8000")
        .W(19, 0x8001, "class A");
    ASSERT_EQ(bytes.size(), at + tail.Size());
    EXPECT_EQ(Hex(bytes.substr(at)), Hex(tail.Bytes()));

    Archive in(bytes.data(), bytes.size());
    auto back = ReadVelObjectList(in);
    ASSERT_EQ(back.size(), owned.size());
    // Counting from zero, 0x7FFE is the first B and 0x7FFF the second, the one read through the
    // big tag.
    EXPECT_EQ(back[0x7FFF]->GetRuntimeClass()->name, "CEmptyB");
    EXPECT_EQ(back.back()->GetRuntimeClass()->name, "CEmptyA");
}

TEST_F(ObjectEncoding, MalformedObjectListsAreRefused)
{
    const std::string record = std::string(17, '\0');
    // A valid new class and object, 11 + 17 = 28 bytes. In a list it takes index 1 for the class
    // and 2 for the object, which the bad tags below refer to.
    auto newText = [&] {
        FieldList f;
        f.NewClass(FieldList::kAny, "CText").Raw(FieldList::kAny, record, "record");
        return f.Bytes();
    };
    // The count is free of the body, so a list can claim more entries than it holds.
    auto withCount = [](int n, const std::string& body) {
        FieldList f;
        f.W(0, n, "count").Raw(2, body, "objects");
        return f.Bytes();
    };
    // Builds the two bytes of a tag by hand, low byte first as the archive reads them.
    auto tag = [](uint16_t w) { return std::string{static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)}; };
    FieldList longName;
    longName.W(0, 1, "count").W(2, 0xFFFF, "new class").W(4, 1, "schema").W(6, 64, "length")
        .Raw(8, std::string(64, 'C'), "name");
    // Apart from its schema number this list is valid, so the refusal can come from nothing else.
    FieldList schema2;
    schema2.W(0, 1, "count").W(2, 0xFFFF, "new class").W(4, 2, "schema").W(6, 5, "length").Raw(8, "CText", "name")
        .Raw(13, record, "record");

    // After newText, 0x8002 has the class bit but names the object, and 0x0002 refers to the
    // object without the class bit. The short record keeps 20 of 28 bytes: the header and 9 bytes
    // of the 17.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"unknown class CObList", withCount(1, "\xFF\xFF\x01\x00\x07\x00" "CObList" + record)},
        {"class name of other case", withCount(1, "\xFF\xFF\x01\x00\x05\x00" "ctext" + record)},
        {"class name longer than 63", longName.Bytes()},
        {"schema 2", schema2.Bytes()},
        {"tag naming the object, not the class", withCount(2, newText() + tag(0x8002) + record)},
        {"tag naming no class yet", withCount(1, tag(0x8001) + record)},
        {"reference to an object", withCount(2, newText() + tag(0x0002))},
        {"empty entry", withCount(1, tag(0x0000))},
        {"big tag without class bit", withCount(2, newText() + tag(0x7FFF) + std::string("\x01\x00\x00\x00", 4))},
        {"big tag naming no class", withCount(1, tag(0x7FFF) + std::string("\x05\x00\x00\x80", 4))},
        {"count beyond the data", withCount(40000, newText())},
        {"record cut short", withCount(1, newText().substr(0, 20))},
        {"base class CVel", withCount(1, "\xFF\xFF\x01\x00\x04\x00" "CVel")},
    };
    for (const Case& c : cases) {
        Archive in(c.bytes.data(), c.bytes.size());
        EXPECT_THROW(ReadVelObjectList(in), ArchiveException) << c.what;
    }
}

} // namespace
