// The document lists over a company database: a sales-invoice table made by
// the test, the payment terms, and the list windows opened by class name.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/lists/lists_test_support.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "support/table_rows.h"

#include <QDate>

namespace lists_test {

// The braces fill FieldDef by position: name, type, size. Size stays 0 for types that are given no
// length.
inline db::FieldDef F(const char *name, db::FieldType t, int size = 0) {
    return {QString::fromLatin1(name), t, size};
}
// The index takes the name of its single field, here and in secondary() below, which leaves the
// primary flag unset.
inline db::IndexDef primary(const char *f) {
    db::IndexDef i;
    i.name = QString::fromLatin1(f);
    i.fields = QStringList{i.name};
    i.primary = true;
    return i;
}
inline db::IndexDef secondary(const char *f) {
    db::IndexDef i;
    i.name = QString::fromLatin1(f);
    i.fields = QStringList{i.name};
    return i;
}

class DocumentListsTest : public ListsFixture {
protected:
    // Row i gets number i * 10, the date i days before 2024-12-31 and the sum 12.5 * i. Row 2 is
    // thus invoice 20 of 2024-12-29 for 25. Rows 2 and 3 carry the terms K1 and AA, the others GR,
    // and only row 2 has a Tipas, so a test needs at least three rows to meet every case.
    void createSalesInvoices(int rows) {
        db::TableDef def;
        def.fields = {
            F("Faktnr", db::FieldType::Integer),        F("Faktd", db::FieldType::Date),
            F("DokumentoNr", db::FieldType::Alpha, 20), F("Tpoz", db::FieldType::Alpha, 1),
            F("Tpkodas", db::FieldType::Integer),       F("Tpav", db::FieldType::Alpha, 60),
            F("Suma", db::FieldType::Number),           F("Mterm", db::FieldType::Alpha, 10),
            F("Tipas", db::FieldType::Alpha, 1)};
        def.indexes = {primary("Faktnr"), secondary("Faktd")};
        // The database may ship the table one day: this test sets its own.
        db::Folder::dropTable(dataFolder(), QStringLiteral("pard1.db"));
        db::Folder::createTable(dataFolder(), QStringLiteral("pard1.db"), def);
        // The values in each row follow the order of def.fields, so a field added there needs a
        // value at the same place here.
        QList<QVariantList> values;
        for (int i = 1; i <= rows; ++i) {
            // Dates run backwards so the date order differs from the number order.
            values.append({i * 10, db::dateToText(QDate(2024, 12, 31).addDays(-i)),
                           QStringLiteral("D%1").arg(i), QStringLiteral("T"), 5,
                           QStringLiteral("Pirkejas"), 12.5 * i,
                           i == 2 ? QStringLiteral("K1") : i == 3 ? QStringLiteral("AA") : QStringLiteral("GR"),
                           i == 2 ? QStringLiteral("G") : QString()});
        }
        // The transaction is opened before the rows are appended and committed after them, so they
        // go in together.
        db::Transaction tx;
        testsupport::AppendValueRows(dataFolder(), QStringLiteral("pard1.db"), values);
        tx.commit();
    }
    // The codes are the ones createSalesInvoices puts into Mterm. AA and GR share type G while K1
    // has type K, so the invoices fall under two types of terms.
    void addTerms() {
        testsupport::AppendValueRows(
            dataFolder(), QStringLiteral("Mter.db"),
            {{QStringLiteral("AA"), QStringLiteral("Grąžinimas 1"), 0, QStringLiteral("G"), QString()},
             {QStringLiteral("GR"), QStringLiteral("Grąžinimas 2"), 0, QStringLiteral("G"), QString()},
             {QStringLiteral("K1"), QStringLiteral("Kasa"), 0, QStringLiteral("K"), QString()}});
    }
    // The result is null when the opened window is not a DocumentListWindow, so check it before
    // use. The window is opened in the main window's MDI area.
    core::DocumentListWindow *openList(const char *cls) {
        QWidget *w = core::FormRegistry::instance().open(QString::fromLatin1(cls), main->mdiArea());
        return qobject_cast<core::DocumentListWindow *>(w);
    }
    // Returns the text as the model displays it, so expected values need the display format. An
    // invalid index yields an empty string, which looks the same as an empty cell.
    QString cell(core::DocumentListWindow *list, int row, int column) const {
        return list->model()->index(row, column).data().toString();
    }
};

}  // namespace lists_test
