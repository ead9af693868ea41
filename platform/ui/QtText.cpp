/*
 * Converts in both directions by way of UTF-8, which both sides can handle.
 */
#include "platform/ui/QtText.h"

#include "platform/CodePage.h"

namespace velk {

QString ToQString(const std::string& text1252) { return QString::fromStdString(ToUtf8(text1252)); }

std::string FromQString(const QString& text) { return FromUtf8(text.toStdString()); }

} // namespace velk
