/*
 * Feeds a list printout line by line from the client table and the department table, both opened
 * read-only. One walker object holds the two cursors and a step number, and each call to it
 * produces one line and sets the step for the following call. The client cursor stays on its row
 * until that client's departments run out, because the second line is still read from it. The
 * layout is fixed data, and its columns stand in the order of the column enum that the walker
 * fills by.
 */
#include "refdata/client_print.h"

#include "ddf/names.h"
#include "platform/db/table.h"

#include <memory>

namespace refdata {

namespace {

QString cpn(const char *name) { return QString::fromLatin1(name); }

// Columns of every printed line: code, name, address, contact, phone (or a
// department's address), fax, bank, account.
enum ClientPrintColumn { CpCode, CpName, CpAddress, CpContact, CpPhone, CpFax, CpBank, CpAccount, CpCount };

// Walks the clients in the list's order; under each its departments, found
// by one indexed seek per client.
struct ClientPrintWalker {
    ClientPrintWalker(const QString &folder, const QString &order)
        : clients(folder, cpn(ddf::Pirktiek::table_)), departments(folder, cpn(ddf::tiekpadal::table_)) {
        clients.open(db::OpenMode::ReadOnly);
        if (order.isEmpty()) clients.setIndex(QString()); else clients.setIndexFields(order);
        clients.first();
        departments.open(db::OpenMode::ReadOnly);
        departments.setIndex(QString());
    }
    // Every call starts from eight empty cells, so a line type sets just the cells it uses and
    // nothing is carried over from the line before.
    static QStringList empty() { return QStringList(CpCount); }
    bool next(QStringList *texts) {
        using namespace ddf::Pirktiek;
        namespace D = ddf::tiekpadal;
        *texts = empty();
        if (step == 1) {
            (*texts)[CpAddress] = clients.field(cpn(Adres)).asString() + QStringLiteral("  ") +
                                  clients.field(cpn(Gatve)).asString();
            (*texts)[CpContact] = clients.field(cpn(Kontakt)).asString();
            // The seek may stop at a department of a later client or at the end, so the next step
            // compares the client code again. With departments for clients 10 and 15 only, seeking
            // 12 stops at 15, which differs, and client 12 gets no department line.
            departments.findNearest({client});
            step = 2;
            return true;
        }
        if (step == 2) {
            if (!departments.eof() && departments.field(cpn(D::TpKodas)).asInteger() == client) {
                (*texts)[CpCode] = departments.field(cpn(D::PadalKodas)).asString().rightJustified(9);
                (*texts)[CpName] = departments.field(cpn(D::Pavadinimas)).asString();
                (*texts)[CpPhone] = departments.field(cpn(D::Adresas1)).asString() + QStringLiteral("  ") +
                                    departments.field(cpn(D::Adresas2)).asString();
                departments.next();
                return true;
            }
            // With no department left the code runs on into the next client's first line within
            // the same call, so no blank line is printed between clients.
            clients.next();
            step = 0;
        }
        // The step is 0 here, so once the clients are used up a repeated call returns false again.
        if (clients.eof()) return false;
        client = clients.field(cpn(Tpkodas)).asInteger();
        (*texts)[CpCode] = clients.field(cpn(Tpkodas)).asString().rightJustified(9);
        (*texts)[CpName] = clients.field(cpn(TPav)).asString();
        (*texts)[CpPhone] = clients.field(cpn(Telef)).asString();
        (*texts)[CpFax] = clients.field(cpn(Fax)).asString();
        (*texts)[CpBank] = clients.field(cpn(Banki)).asString();
        (*texts)[CpAccount] = clients.field(cpn(Sasknr1)).asString();
        step = 1;
        return true;
    }
    db::Table clients;
    db::Table departments;
    qint64 client = 0;
    int step = 0;  // 0 a client's first line next, 1 its second, 2 its departments
};

}  // namespace

core::TextListLayout clientsPrintLayout() {
    core::TextListLayout l;
    l.title = QStringLiteral("Įmonės klientai");
    l.titleX = 80;
    l.pageNumberX = 170;
    l.leftMarginMm = 10;
    l.frameWidthMm = 200;
    l.rules = {20, 110, 135, 160, 180};
    l.columns = {{0, QStringLiteral("Kodas"), 2},
                 {22, QStringLiteral("Pavadinimas / Adresas, kontaktas")},
                 {40, QString()},
                 {100, QString()},
                 {112, QStringLiteral("  Telefonas")},
                 {137, QStringLiteral("Faksas"), 145},
                 {162, QStringLiteral("  Bankas")},
                 {182, QStringLiteral("Ats.sąsk.")}};
    return l;
}

core::TextListRowSource clientsPrintRows(const QString &folder, const QString &order) {
    // Copies of the returned function share this walker and thus one position. A source gives a
    // single pass over the list; printing again needs a new call.
    auto walker = std::make_shared<ClientPrintWalker>(folder, order);
    return [walker](QStringList *texts) { return walker->next(texts); };
}

}  // namespace refdata
