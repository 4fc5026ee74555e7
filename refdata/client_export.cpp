/*
 * Produces the client workbook one row at a time, so the list is never held in memory as a whole.
 * A walker keeps two open tables, clients in the requested order and departments in key order, and
 * alternates between them: a client row first, then that client's department rows, then the next
 * client. The export pulls rows until the walker answers false.
 */
#include "refdata/client_export.h"

#include "core/currency_rates.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QHash>

#include <memory>

namespace refdata {

namespace {

QString ce(const char *name) { return QString::fromLatin1(name); }

// Walks the clients in code order, and under each its departments (an
// indexed seek per client).
struct ClientExportWalker {
    // An empty order means the client table's own key. The departments stay on their key whatever
    // the order, because next() needs the rows of one client to stand together.
    ClientExportWalker(const QString &folder, const QString &order)
        : folder(folder), clients(folder, ce(ddf::Pirktiek::table_)), departments(folder, ce(ddf::tiekpadal::table_)) {
        clients.open(db::OpenMode::ReadOnly);
        if (order.isEmpty()) clients.setIndex(QString()); else clients.setIndexFields(order);
        clients.first();
        departments.open(db::OpenMode::ReadOnly);
        departments.setIndex(QString());
    }
    QString text(db::Table &t, const char *field) { return t.field(ce(field)).asString().trimmed(); }
    // LoadCurrencyNames leaves its result in the shared currency state, so the symbol is copied at
    // once. Each code is loaded a single time per walk, however many clients use it.
    QString currencySign(int code) {
        auto it = signs.find(code);
        if (it == signs.end()) {
            core::LoadCurrencyNames(folder, code);
            it = signs.insert(code, core::currencyState().CurrencySymbol);
        }
        return *it;
    }
    // Gives one row per call, with inDepartments telling where the walk stands. If client 5 has
    // departments 1 and 2 and client 8 has none, the calls give 5, 1, 2, 8 and then false. The
    // client table moves on only after the departments of the current client are used up.
    bool next(QVariantList *row) {
        using namespace ddf::Pirktiek;
        if (inDepartments) {
            if (!departments.eof() && departments.field(ce(ddf::tiekpadal::TpKodas)).asInteger() == client) {
                namespace D = ddf::tiekpadal;
                *row = {departments.field(ce(D::PadalKodas)).asString(), text(departments, D::Pavadinimas),
                        text(departments, D::ImKodas),
                        (departments.field(ce(D::Adresas1)).asString() + QStringLiteral("  ") +
                         departments.field(ce(D::Adresas2)).asString()).trimmed()};
                departments.next();
                return true;
            }
            inDepartments = false;
            clients.next();
        }
        if (clients.eof()) return false;
        client = clients.field(ce(Tpkodas)).asInteger();
        *row = {clients.field(ce(Tpkodas)).asString(),
                clients.field(ce(TPav)).asString(),
                text(clients, Ikodas),
                (clients.field(ce(Adres)).asString() + QStringLiteral("  ") + clients.field(ce(Gatve)).asString()).trimmed(),
                text(clients, Kontakt),
                clients.field(ce(Telef)).asString(),
                clients.field(ce(Fax)).asString(),
                text(clients, PTKat),
                text(clients, Pnuol),
                clients.field(ce(Poztp)).asString(),
                clients.field(ce(Mterm)).asString(),
                currencySign(int(clients.field(ce(Vkodas)).asInteger())),
                text(clients, Banki),
                text(clients, Boadr),
                text(clients, Sasknr1),
                text(clients, Ksask1),
                text(clients, Ksask2),
                text(clients, Ksask3),
                text(clients, Ksask4),
                text(clients, Sutart),
                text(clients, Sutad),
                text(clients, Epastas)};
        // For a client without departments the seek lands on another client's row or at the end;
        // the code check at the next call then ends the department part.
        departments.findNearest({client});
        inDepartments = true;
        return true;
    }
    QString folder;
    db::Table clients;
    db::Table departments;
    QHash<int, QString> signs;
    qint64 client = 0;
    bool inDepartments = false;
};

}  // namespace

QList<core::ListExportColumn> clientExportColumns() {
    using K = core::ListExportColumn::Kind;
    // Must match the client row of next() value for value: 22 columns, with the e-mail last.
    // Department rows fill only the first four.
    QList<core::ListExportColumn> c = {{QStringLiteral("Kodas"), 10, K::Code}, {QStringLiteral("Pavadinimas"), 43, K::Text}};
    const char *rest[] = {"Įmonės kodas", "Adresas", "Kontaktas", "Telefonas", "Faksas", "Kategorija", "Nuolaida",
                          "Požymis", "A. požymis", "Valiuta", "Banko kodas", "Bankas", "Sąskaita", "Pirk. skolos s.",
                          "Skolos tiek. s.", "Pirk. avanso s.", "Tiek. avanso s.", "Sutartis", "Sutarties data"};
    for (const char *title : rest) c.append({QString::fromUtf8(title), 12, K::Code});
    c.append({QStringLiteral("El.paštas"), 20, K::Text});
    return c;
}

// Copies of the returned function share one walker and so one position. A source can be run
// through once; a second pass needs a new call.
core::ListRowSource clientExportRows(const QString &folder, const QString &order) {
    auto walker = std::make_shared<ClientExportWalker>(folder, order);
    return [walker](QVariantList *row) { return walker->next(row); };
}

QString ExportClients(const QString &folder, const QString &sheetName, const QString &order) {
    return core::ExportListToExcel(sheetName, QStringLiteral("KLIE"), clientExportColumns(), clientExportRows(folder, order));
}

}  // namespace refdata
