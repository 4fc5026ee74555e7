// The codes of a sales document of buyer 5 and department 1 that another
// station deletes after the save's checks looked them up: the buyer while
// the date question waits, the department while the save waits to begin its
// write (testsupport::DeletedMeanwhile), with what the save then says and
// the field the focus goes to.
#pragma once

#include <QList>
#include <QString>

namespace salestest {

struct DeletedCode {
    const char *name;
    bool atQuestion;
    const char *deletion;
    QString said, field;
};

inline QList<DeletedCode> BuyerAndDepartmentDeleted() {
    return {{"the buyer, at the date question", true, "DELETE FROM pirktiek WHERE Tpkodas = 5",
             QStringLiteral("Kodo 5 nėra žodynuose!"), QStringLiteral("TpKodas")},
            {"the department, at the write", false, "DELETE FROM padal WHERE Kodas = 1",
             QStringLiteral("Kodo 1 nėra žodynuose!"), QStringLiteral("PKodas")}};
}

}  // namespace salestest
