/*
 * Builds the card description for pastmok.db rows of one kind, checks whether such a row also has
 * room in param.db, and exports the rows of one kind to Excel. The description carries its rules
 * as lambdas: validate runs the checks and asks standingPaymentCopyFits about the copy, while
 * alsoWrite makes the copy itself. alsoWrite is set only when copying is asked for, so without it
 * neither the check nor the write touches param.db. The export is independent of the card and
 * reads the table read-only.
 */
#include "refdata/standing_payments.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "refdata/client_rules.h"
#include "refdata/vat_rates.h"

#include <memory>

namespace refdata {

namespace {

QString sp(const char *name) { return QString::fromLatin1(name); }

}  // namespace

QString standingPaymentsCaption(int kind) {
    // Only kind 2 is tested, so any other number gets the payments caption.
    return kind == 2 ? QStringLiteral("Pastovios įplaukos") : QStringLiteral("Pastovūs mokėjimai");
}

// Walks the kind's own block of parameter rows. A row whose Pav2 already equals the code settles
// it at once, even in a full block. Otherwise the number of the last row read decides whether a
// further row can be given out.
bool standingPaymentCopyFits(const QString &folder, int kind, const QString &code) {
    namespace P = ddf::param;
    const ParamRowRange range = StandingPaymentParamRows(kind);
    db::Table t(folder, sp(P::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndex(QString());
    t.setRange({range.first}, {range.last});
    // Stays without a value when the block has no rows, which lets NewStandingPaymentParamRow tell
    // an empty block from one in use.
    std::optional<int> highest;
    for (t.first(); !t.eof(); t.next()) {
        if (t.field(sp(P::Pav2)).asString() == code) return true;
        // Overwritten on each pass, so after the loop it holds the last row's number. That is the
        // highest only because the rows are taken in ascending order of Kodas.
        highest = int(t.field(sp(P::Kodas)).asInteger());
    }
    return NewStandingPaymentParamRow(kind, highest).has_value();
}

core::DictionaryDescription standingPaymentsDescription(int kind, bool copyToParam) {
    namespace S = ddf::pastmok;
    core::DictionaryDescription d;
    d.table = sp(S::table_);
    d.keyField = sp(S::Kodas);
    // Both kinds share the table; Pozymis holds the kind, and the value in kindValues stands at
    // the same position as its field here.
    d.kindFields = {sp(S::Pozymis)};
    d.kindValues = {kind};
    d.fields = {{sp(S::Kodas), 15}, {sp(S::Turinys), 60}, {sp(S::Bsask), 10}, {sp(S::Imoka), 15},
                {sp(S::Istraipsnis), 10}};
    // A new row starts blank.
    for (const core::DictionaryField &f : d.fields) d.newValues[f.name] = QVariant();
    // The first failed check shows its message, names the field to return to and stops, so an
    // empty code is reported before a bad account. The kind is captured by value because the
    // lambda is kept in the description and runs after this function has returned.
    d.validate = [kind, copyToParam](const core::DictionaryCardModel &m, QString *focus) {
        if (m.text(sp(S::Kodas)).trimmed().isEmpty()) {
            core::ShowErrorByCode(6);
            *focus = sp(S::Kodas);
            return false;
        }
        const QString account = m.text(sp(S::Bsask)).trimmed();
        // The empty test comes first, so the chart is not searched for a blank account; both cases
        // end in message 8.
        if (account.isEmpty() || !accountExists(m.folder(), account)) {
            core::ShowErrorByCode(8, account);
            *focus = sp(S::Bsask);
            return false;
        }
        // Told before the save's transaction: no question waits inside it.
        if (copyToParam && !standingPaymentCopyFits(m.folder(), kind, m.text(sp(S::Kodas))))
            core::prompter().message(core::MessageKind::Warning, core::catalogueCaption(),
                                     QStringLiteral("Parametrų lentelėje nebėra laisvų eilučių, "
                                                    "kopija į ją neįrašyta."));
        return true;
    };
    d.showKeyExists = [](const QVariant &) {
        core::prompter().message(core::MessageKind::Error, core::catalogueCaption(),
                                 QStringLiteral("Nepavyko išsaugoti. Buvo pasikartojančių kodų."));
    };
    if (copyToParam) {
        // The braces fill the copy in the order kind, code, text, account, amount; keep that order
        // when fields are added.
        d.alsoWrite = [kind](const QString &folder, const core::RowValues &row) {
            CopyStandingPaymentToParam(folder, {kind, row.value(sp(S::Kodas)).toString(),
                                                row.value(sp(S::Turinys)).toString(),
                                                row.value(sp(S::Bsask)).toString(),
                                                row.value(sp(S::Imoka)).toString()});
        };
    }
    return d;
}

core::DictionaryDescription standingPaymentsDescription(int kind) {
    // The setting is read when the description is built, so a later change of it does not reach a
    // description already made.
    return standingPaymentsDescription(kind, core::companySettings().VerNr_E1 == 1);
}

QString ExportStandingPayments(const QString &folder, int kind, const QString &caption) {
    namespace S = ddf::pastmok;
    excel::Workbook book = core::StartExcel(QStringLiteral("Pastovus mokejimai"));
    excel::Sheet &sheet = book.activeSheet();
    const double widths[] = {6, 40, 10, 10, 10};
    for (int c = 0; c < 5; ++c) sheet.setColumnWidth(c + 1, widths[c]);
    sheet.setText(1, 1, core::companySettings().companyTitle);
    sheet.setText(2, 2, caption);
    const QStringList titles = {QStringLiteral("Kodas"), QStringLiteral("Turinys"), QStringLiteral("Sąskaita"),
                                QStringLiteral("Išlaidų straipsnis"), QStringLiteral("Įmoka")};
    for (int c = 0; c < titles.size(); ++c) sheet.setText(3, c + 1, titles.at(c));
    // Row 3, columns 1 to 5: the range follows the number of titles, while the widths and the data
    // loops are fixed at five.
    const excel::Range head(3, 1, 3, int(titles.size()));
    sheet.setBold(head);
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setBorders(head, excel::AllEdges);
    sheet.setRowHeight(3, 25);
    db::Table t(folder, sp(S::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndex(QString());
    t.setRange({kind}, {kind});
    // Starts on the title row and is raised before each write, so the first record lands in row 4.
    // With no records the sheet keeps just its heading.
    int row = 3;
    // Must keep the order of the titles above: Istraipsnis comes before Imoka here, although the
    // card lists them the other way round.
    const char *fields[] = {S::Kodas, S::Turinys, S::Bsask, S::Istraipsnis, S::Imoka};
    for (t.first(); !t.eof(); t.next()) {
        ++row;
        for (int c = 0; c < 5; ++c) {
            const QString v = t.field(sp(fields[c])).asString();
            // The apostrophe keeps every value as text.
            if (!v.isEmpty()) sheet.setValue(row, c + 1, QLatin1Char('\'') + v);
        }
    }
    return core::FinishExcel(book, QStringLiteral("PASTMOK"));
}

}  // namespace refdata
