/*
 * Carries a side number from the active module through to the revaluation window: it chooses the
 * caption, limits the documents read, and travels in the open request with the caption and the
 * document number.
 */
#include "payments/revaluation_list.h"

#include "ledger/open_requests.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/table.h"

namespace payments {

int revaluationListSide(const QString &moduleName) { return moduleName == QLatin1String("Pirkimai") ? 1 : 2; }

// Any side but 1 gets the buyers' caption, whereas the listing below uses the number exactly as
// given.
QString revaluationListCaption(int side) {
    return side == 1 ? QStringLiteral("Tiekėjų skolų valiuta perskaičiavimas")
                     : QStringLiteral("Pirkėjų skolų valiuta perskaičiavimas");
}

std::vector<RevaluationDocument> revaluationDocuments(int side, const QString &dataFolder) {
    std::vector<RevaluationDocument> out;
    db::Table t(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder,
                QString::fromLatin1(ddf::kursoitaka1::table_));
    t.open(db::OpenMode::ReadOnly);
    // Equal bounds confine the loop to this side's documents.
    t.setRange({side}, {side});
    using namespace ddf::kursoitaka1;
    for (t.first(); !t.eof(); t.next())
        out.push_back({int(t.field(QString::fromLatin1(Nr)).asInteger()), t.field(QString::fromLatin1(Data)).asString(),
                       t.field(QString::fromLatin1(Tpoz)).asString()});
    return out;
}

core::OpenRequest revaluationOpenRequest(int side, int number, bool newDocument, const QString &caption) {
    core::OpenRequest r(QStringLiteral("TfKLientSkolVal"));
    ledger::RevaluationRequest values;
    values.RevaluationSide = side;
    values.RevaluationCaption = caption;
    r.carry(values);
    r.NewRecordRequested = newDocument ? 1 : 0;
    // A new document always carries number 0, so the number passed in is then ignored.
    r.DocumentToOpen = newDocument ? 0 : number;
    return r;
}

}  // namespace payments
