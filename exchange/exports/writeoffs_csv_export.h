// "Atsargų nurašymų eksportas" (TfEksportTransport): the confirmed stock
// write-offs of one department in a period, one line per write-off line with
// 16 values separated by ";" (goods, group, project and object names looked
// up), Windows-1257, CR LF.
#pragma once

#include "core/forward.h"

#include <QByteArray>
#include <QString>

namespace exchange {

struct WriteOffsCsvExportResult {
    int errorCode = 0;     // 6: no such department (" padalinio "); 42: the folder
    QString errorText;     // the text inserted into the message
    QString error;         // a failed write, named
    QString file;
    int lines = 0;         // 0: the file written empty ("Už nurodytą laikotarpį duomenų nėra.")
};

// The lines of the department's write-offs dated from..to, by number.
QByteArray WriteOffsCsvBytes(const QString &dataFolder, int department, const QString &from, const QString &to,
                             int *lines, core::WorkProgress *progress = nullptr);

// The department as typed ("3"; "3 or 1=1" is none), checked in padal.db;
// the file department + "TR" + from + "_" + to + ".csv" in the folder (the
// work folder when none; never the data or program folder), written whole.
WriteOffsCsvExportResult ExportWriteOffsCsv(const QString &dataFolder, const QString &folder,
                                            const QString &departmentText, const QString &from, const QString &to,
                                            core::WorkProgress *progress = nullptr);

}  // namespace exchange
