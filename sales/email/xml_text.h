// XML texts of the e-mail files: built with the XML text writer's stream
// (xmltext::Stream) as a string and stored in the declared ISO-8859-13.
#pragma once

#include "platform/text/xml_text.h"

#include <QByteArray>
#include <QString>

namespace sales::email {

// The declaration every e-mail XML file starts with; the auto-formatting
// writer puts the line feed after it.
QString XmlDeclaration();
// The text in ISO-8859-13 by the code page's one rule (text::toIso8859_13),
// but a character the set lacks becomes "&#N;" instead of '?' (a C1
// control code stays '?'). Only for texts whose such characters stand in
// content or attribute values.
QByteArray EncodeLatin7(const QString &xml);

}  // namespace sales::email
