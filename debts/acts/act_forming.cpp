/*
 * Condenses a debt summary into one entry per client with an opening balance, in a single pass
 * that closes a client when the next code appears. This relies on a client's rows standing
 * together; scattered rows would yield several entries.
 */
#include "debts/acts/act_forming.h"

#include "ddf/names.h"
#include "debts/summary/debt_summary.h"
#include "platform/db/table.h"

#include <cmath>

namespace debts {

std::vector<FormingClient> FormingClients(const DebtSummary &summary) {
    std::vector<FormingClient> out;
    db::Table clients(summary.params().dataFolder, QString::fromLatin1(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    auto close = [&](FormingClient &c) {
        if (std::fabs(c.Debetas) <= 0.001 && std::fabs(c.Kreditas) <= 0.001) return;
        if (clients.findKey({c.TpKodas})) c.TPav = clients.field(QString::fromLatin1(ddf::Pirktiek::TPav)).asString();
        out.push_back(c);
    };
    FormingClient current;
    // Keeps the blank starting entry from being closed before the first row.
    bool any = false;
    for (const DebtDocumentRow &r : summary.allDocumentRows()) {
        if (any && r.Tpkodas != current.TpKodas) {
            close(current);
            current = FormingClient();
        }
        any = true;
        current.TpKodas = r.Tpkodas;
        // Sides are not netted: openings of 50 and -30 give Debetas 50 and Kreditas 30.
        const double opening = r.DebetoLikutis - r.KreditoLikutis;
        if (opening > 0)
            current.Debetas += opening;
        else
            current.Kreditas += std::fabs(opening);
    }
    if (any) close(current);
    return out;
}

}  // namespace debts
