#include "maintenance/closing/recalc_common.h"

#include "core/rounding.h"
#include "core/session_state.h"
#include "platform/db/db.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace closing {

bool markIs(const QVariant &value, const char *mark) {
    return value.toString().trimmed().compare(QLatin1String(mark), Qt::CaseInsensitive) == 0;
}

bool DeletingWalk::done() const { return t_.eof() || (lastKept_ != 0 && t_.bookmark().rid == lastKept_); }

void DeletingWalk::keep() {
    lastKept_ = t_.bookmark().rid;
    t_.next();
}

void DeletingWalk::drop() { t_.remove(); }

bool leftOver(double amount) { return std::abs(core::RoundToDecimals(6, amount)) > 0.009; }

bool dateBefore(const QString &date, const QString &beforeDate) { return date < beforeDate; }

QString dataFolderOf(const RecalcOptions &o) {
    return o.dataFolder.isEmpty() ? core::session().dataFolder : o.dataFolder;
}

QString workFolderOf(const RecalcOptions &o) {
    return o.workFolder.isEmpty() ? core::session().workFolder : o.workFolder;
}

void writeProblemLog(const QString &workFolder, const QString &fileName, const QStringList &lines) {
    if (workFolder.isEmpty())
        return;
    QDir().mkpath(workFolder);
    QSaveFile f(QDir(workFolder).filePath(fileName));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (const QString &line : lines) {
        f.write(line.toLocal8Bit());
        f.write("\n");
    }
    f.commit();
}

}  // namespace closing
