// Conversions between the core's Windows-1252 byte strings and QString, used
// only at the edge of the user interface.
#pragma once

#include <QString>
#include <string>

namespace velk {

QString ToQString(const std::string& text1252);
std::string FromQString(const QString& text);   // characters 1252 lacks become "?"

} // namespace velk
