#include "port/CommandComments.h"

#include "platform/StringTable.h"

namespace {

constexpr int kFirstDescription = 11000;
constexpr int kLastDescription = 11155;

// The number formed by at most two decimal digits from the fifth character.
int NumberAfterAmpersand(const char* data, size_t size)
{
    int n = 0;
    for (size_t i = 4; i < size && i < 6; ++i) {
        char c = data[i];
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

int CommandDescriptionId(const char* data, size_t size)
{
    if (!data)
        return 0;
    unsigned char c2 = size > 1 ? static_cast<unsigned char>(data[1]) : 0;
    unsigned char c3 = size > 2 ? static_cast<unsigned char>(data[2]) : 0;
    int id = 0;
    if (c2 >= '0' && c2 <= '9') {
        // Taken from the character codes as they are, also when the third
        // character is not a digit.
        id = kFirstDescription + 10 * (c2 - '0') + (static_cast<int>(c3) - '0');
    } else {
        switch (c2) {
        case 'A':
            switch (c3) {
            case '0': id = 11100; break;
            case '1': id = 11101; break;
            case '2': id = 11102 + NumberAfterAmpersand(data, size); break;
            case '3': id = 11119; break;
            case '4': id = 11120; break;
            case '5': id = 11121; break;
            case '6': id = 11122; break;
            case '7': id = 11123; break;
            case '8': id = 11124; break;
            case '9': id = 11125; break;
            default: break;
            }
            break;
        case 'B':
            if (c3 == '3')
                id = 11126;
            else if (c3 == '4')
                id = 11127;
            break;
        case 'C':
            if (c3 >= '0' && c3 <= '2')
                id = 11128 + (c3 - '0');
            break;
        case 'F':
            if (c3 == '0')
                id = 11131;
            break;
        case 'I':
            if (c3 == '0')
                id = 11132;
            break;
        case 'X':
            if (c3 == '0')
                id = 11133;
            else if (c3 == '1')
                id = 11134 + NumberAfterAmpersand(data, size);
            else if (c3 == '2')
                id = 11150 + NumberAfterAmpersand(data, size);
            break;
        default:
            break;
        }
    }
    // Only the description texts count; a number outside them (a digit
    // followed by a character below '0', or a large A2/X1/X2 number) has
    // no description rather than some unrelated text of the table.
    if (id < kFirstDescription || id > kLastDescription)
        return 0;
    return id;
}

std::string CommandDescription(const char* data, size_t size)
{
    int id = CommandDescriptionId(data, size);
    return id ? velk::LoadString(id) : std::string();
}

std::string CommandCommentLine(const char* data, size_t size)
{
    return "'___" + CommandDescription(data, size) + "\r\n";
}
