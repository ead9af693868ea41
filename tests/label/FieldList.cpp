/*
 * Appends fields to one growing byte string, low byte first. A field's offset is checked by At
 * against the length reached so far, so the check has to come before the append. F passes its bit
 * pattern to Dw, Zeros calls Words, and NewClass builds its tag from three W calls. The methods
 * return the list itself, which lets calls be chained in file order.
 */
#include "tests/label/FieldList.h"

#include <cstring>
#include <gtest/gtest.h>

namespace labeltest {

void FieldList::At(long offset, const char* field)
{
    if (offset != kAny) {
        EXPECT_EQ(static_cast<long>(m_bytes.size()), offset) << "field " << field << " is not at its offset";
    }
}

FieldList& FieldList::W(long offset, uint32_t value, const char* field)
{
    At(offset, field);
    m_bytes += static_cast<char>(value & 0xFF);
    m_bytes += static_cast<char>((value >> 8) & 0xFF);
    return *this;
}

FieldList& FieldList::Dw(long offset, uint32_t value, const char* field)
{
    At(offset, field);
    for (int i = 0; i < 4; ++i)
        m_bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return *this;
}

FieldList& FieldList::F(long offset, float value, const char* field)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return Dw(offset, bits, field);
}

FieldList& FieldList::S(long offset, const std::string& text, const char* field)
{
    At(offset, field);
    // The length goes into a single byte, so 254 characters is the longest accepted; "P1" becomes
    // 02 50 31. The expectation is not fatal and the bytes are appended regardless.
    EXPECT_LT(text.size(), 255u) << "field " << field << ": use Raw for long strings";
    m_bytes += static_cast<char>(text.size());
    m_bytes += text;
    return *this;
}

FieldList& FieldList::Raw(long offset, const std::string& bytes, const char* field)
{
    At(offset, field);
    m_bytes += bytes;
    return *this;
}

FieldList& FieldList::Zeros(long offset, int words, const char* field) { return Words(offset, words, 0, field); }

FieldList& FieldList::Words(long offset, int words, uint16_t value, const char* field)
{
    At(offset, field);
    for (int i = 0; i < words; ++i) {
        m_bytes += static_cast<char>(value & 0xFF);
        m_bytes += static_cast<char>(value >> 8);
    }
    return *this;
}

FieldList& FieldList::NewClass(long offset, const std::string& name)
{
    W(offset, 0xFFFF, "new-class tag");
    W(kAny, 1, "schema");
    W(kAny, static_cast<uint32_t>(name.size()), "class name length");
    m_bytes += name;
    return *this;
}

} // namespace labeltest
