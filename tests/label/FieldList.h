// Assembles label-file bytes from annotated field lists, one call a field:
//
//     FieldList f;
//     f.W(0, 410, "version")
//      .W(2, 3, "m_nSerialPort")
//      .S(122, "P1", "NomeStampante")
//      .W(FieldList::kAny, 1, "Var_Mode");   // offset follows a string
//
// Every field with a given offset must start exactly there: a field list
// that does not match the offsets it states is reported as a test failure
// naming the field, so the lists can be checked line by line against the
// tables of the file format.
#pragma once

#include <cstdint>
#include <string>

namespace labeltest {

class FieldList {
public:
    static constexpr long kAny = -1;

    FieldList& W(long offset, uint32_t value, const char* field);      // WORD (low 16 bits)
    FieldList& Dw(long offset, uint32_t value, const char* field);     // DWORD
    FieldList& F(long offset, float value, const char* field);         // FLOAT
    FieldList& S(long offset, const std::string& text, const char* field);   // STRING below 255 characters
    FieldList& Raw(long offset, const std::string& bytes, const char* field);
    FieldList& Zeros(long offset, int words, const char* field);       // n zero WORDs
    FieldList& Words(long offset, int words, uint16_t value, const char* field);
    // A new-class tag: WORD 0xFFFF, WORD schema 1, WORD name length, name.
    FieldList& NewClass(long offset, const std::string& name);

    const std::string& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    void At(long offset, const char* field);
    std::string m_bytes;
};

} // namespace labeltest
