// What the recalculations of the maintenance menu and of the period closing
// share: the folders and the cut-off date they run with, the small readers of
// marks and the problem log of the work folder.
#pragma once

#include "core/work_progress.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace closing {

using WorkProgress = core::WorkProgress;

struct RecalcOptions {
    QString dataFolder;  // empty: the open database
    QString workFolder;  // empty: the session's work folder
    // "yyyy.mm.dd": only documents dated before it take part (the period
    // closing's first run); empty: every document.
    QString beforeDate;
};

// Thrown inside a run when its progress asks to stop; the run's transaction
// rolls back.
struct RecalcCancelled {};

// Whether a stored mark ("T", "A", "G") is the given one: blanks around it
// and the case of the letter do not count.
bool markIs(const QVariant &value, const char *mark);

// The text of a date as stored ("yyyy.mm.dd", empty for a blank) compared
// with the cut-off: an empty date counts as earlier.
bool dateBefore(const QString &date, const QString &beforeDate);

// The folders the run uses, the options' own or the session's.
QString dataFolderOf(const RecalcOptions &o);
QString workFolderOf(const RecalcOptions &o);

// Writes the problem lines to the text file of the work folder, replacing
// what an earlier run left there (an empty list leaves an empty file).
void writeProblemLog(const QString &workFolder, const QString &fileName, const QStringList &lines);

}  // namespace closing
