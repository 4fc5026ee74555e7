// The CSV button of the trade reports: the file goes into a folder the user
// chooses (the one chosen last, remembered in the database's settings file
// under the report's section, the work folder at first), message 41 names
// its full path, a folder that cannot be written gets a clear message.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace trade {

// The path written, empty when the user chose no folder or the file could not
// be written.
QString WriteReportCsv(const QString &section, const QString &fileName, const QByteArray &bytes,
                       const std::function<QString(const QString &start)> &chooseFolder);

}  // namespace trade
