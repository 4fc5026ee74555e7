/*
 * Describes the ledger's definition tables by kind: list codes, table names, captions, help
 * contexts, card classes and the rules of their edit cards. Nearly everything starts from a
 * DefinitionKind, and definitionKindOfCode turns a list code back into one. The kinds fall into
 * two layouts, plain definitions keyed by Numeris and statutory form lines keyed by Nr, and
 * isStatutoryForm decides which field names, lengths and checks apply. New numbers can be checked
 * against the table before a card is saved, and the lines can be read out and given places on
 * printed pages.
 */
#include "ledger/definitions.h"

#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <limits>

namespace ledger {

namespace {

QString dn(const char *name) { return QString::fromLatin1(name); }

// Accepts a whole number that fits 16 bits, from -32768 to 32767, with blanks around it allowed. "
// 12 " gives 12, while "40000" parses but is refused, as is empty text. *value is written only on
// success, and value may be null when just the check is wanted.
bool shortNumber(const QString &text, int *value) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max()) return false;
    if (value) *value = n;
    return true;
}

// Opens the table anew for each call and closes over nothing, so the answer reflects the table at
// that moment.
bool numberExists(const QString &folder, DefinitionKind kind, int number) {
    db::Table t(folder, definitionTable(kind));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({number});
}

}  // namespace

// Decides between the two field layouts, so a new form kind has to be added here before its table
// can be read or edited by the right names.
bool isStatutoryForm(DefinitionKind kind) {
    return kind == DefinitionKind::ShortBalanceForm || kind == DefinitionKind::FullBalanceForm ||
           kind == DefinitionKind::ProfitLossForm;
}

// The codes must differ from each other, because definitionKindOfCode finds the kind by comparing
// with them. One kind is returned after the switch so that each path has a value; a kind added
// without its own case would get "AKPEL" too.
QString definitionListCode(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::BalanceSheet: return QStringLiteral("@@10");
    case DefinitionKind::ProfitLoss: return QStringLiteral("@@11");
    case DefinitionKind::CostItems: return QStringLiteral("@@14");
    case DefinitionKind::ShortBalanceForm: return QStringLiteral("AKBAL");
    case DefinitionKind::FullBalanceForm: return QStringLiteral("AMBAL");
    case DefinitionKind::ProfitLossForm: break;
    }
    return QStringLiteral("AKPEL");
}

bool definitionKindOfCode(const QString &code, DefinitionKind *kind) {
    const QString c = code.trimmed();
    // A kind left out of this list could never be found by its code. The comparison is exact apart
    // from outer blanks: " AKBAL " matches, "akbal" does not.
    for (DefinitionKind k : {DefinitionKind::BalanceSheet, DefinitionKind::ProfitLoss, DefinitionKind::CostItems,
                             DefinitionKind::ShortBalanceForm, DefinitionKind::FullBalanceForm,
                             DefinitionKind::ProfitLossForm})
        if (c == definitionListCode(k)) {
            // *kind is written only on a match, so the caller's value survives an unknown code;
            // null is accepted when only the answer matters.
            if (kind) *kind = k;
            return true;
        }
    return false;
}

// Used for checking, reading and editing alike, so these stay on the same table for a kind.
// CostItems is the value after the switch.
QString definitionTable(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::BalanceSheet: return dn(ddf::ABALANS::table_);
    case DefinitionKind::ProfitLoss: return dn(ddf::APELNAS::table_);
    case DefinitionKind::ShortBalanceForm: return dn(ddf::AKBAL::table_);
    case DefinitionKind::FullBalanceForm: return dn(ddf::AMBAL::table_);
    case DefinitionKind::ProfitLossForm: return dn(ddf::AKPEL::table_);
    case DefinitionKind::CostItems: break;
    }
    return dn(ddf::Astraip::table_);
}

QString definitionListCaption(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::BalanceSheet: return QStringLiteral("Balanso apibrėžimas");
    case DefinitionKind::ProfitLoss: return QStringLiteral("Pelno (nuostolio) apibrėžimas");
    case DefinitionKind::ShortBalanceForm: return QStringLiteral("Trumpo balanso formos apibrėžimas");
    case DefinitionKind::FullBalanceForm: return QStringLiteral("Pilno balanso formos apibrėžimas");
    case DefinitionKind::ProfitLossForm: return QStringLiteral("Pelno (nuostolio) ataskaitos formos apibrėžimas");
    case DefinitionKind::CostItems: break;
    }
    return QStringLiteral("Sąnaudų straipsnių apibrėžimas");
}

int definitionHelpContext(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::BalanceSheet: return 11050;
    case DefinitionKind::ProfitLoss: return 11060;
    case DefinitionKind::ShortBalanceForm:
    // Both balance forms share one help context.
    case DefinitionKind::FullBalanceForm: return 13040;
    case DefinitionKind::ProfitLossForm: return 13050;
    case DefinitionKind::CostItems: break;
    }
    return 11100;
}

QString definitionCardClass(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::BalanceSheet: return QStringLiteral("TABForm");
    case DefinitionKind::ProfitLoss: return QStringLiteral("TAPForm");
    case DefinitionKind::ShortBalanceForm: return QStringLiteral("TAKBalForm");
    case DefinitionKind::FullBalanceForm: return QStringLiteral("TAMBalForm");
    case DefinitionKind::ProfitLossForm: return QStringLiteral("TAKPelForm");
    case DefinitionKind::CostItems: break;
    }
    return QStringLiteral("TIstraip2");
}

QString definitionCardCaption(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::BalanceSheet: return QStringLiteral("Balanso apibrėžimas");
    case DefinitionKind::ProfitLoss: return QStringLiteral("Pelno ir nuostolio apibrėžimas");
    case DefinitionKind::ShortBalanceForm:
    case DefinitionKind::FullBalanceForm:
    // The three statutory forms share this caption, since their cards each edit one form line.
    case DefinitionKind::ProfitLossForm: return QStringLiteral("Formos eilutė");
    case DefinitionKind::CostItems: break;
    }
    return QStringLiteral("Sąnaudų straipsnis");
}

// Built from the card caption, so the two stay in step: a form line gives "Formos eilutė -
// naujas".
QString definitionNewCaption(DefinitionKind kind) { return definitionCardCaption(kind) + QStringLiteral(" - naujas"); }

namespace {

// A line of a statutory form: its number (the key, 1 to 700), the printed
// number, text and codes, its type and account sets, and its section.
core::DictionaryDescription formLineDescription(DefinitionKind kind) {
    core::DictionaryDescription d;
    d.table = definitionTable(kind);
    d.keyField = QStringLiteral("Nr");
    d.fields = {{QStringLiteral("Nr"), 0, true, true},        {QStringLiteral("Eil.Nr."), 10},
                {QStringLiteral("Turtas"), 60},              {QStringLiteral("Kodai"), 15},
                {QStringLiteral("Tipas"), 0, false, true},   {QStringLiteral("Saskaitos"), 40},
                {QStringLiteral("Sask2"), 21},               {QStringLiteral("Sask3"), 21},
                {QStringLiteral("Eilsk"), 0, false, true},   {QStringLiteral("Lp"), 1}};
    d.validate = [](const core::DictionaryCardModel &m, QString *focus) {
        // Text that is not a number becomes 0 here and is refused by the same range test: 1 and
        // 700 pass, 0, 701 and "abc" do not.
        const int nr = m.text(QStringLiteral("Nr")).toInt();
        if (nr < 1 || nr > 700) {
            core::ShowErrorByCode(3, m.text(QStringLiteral("Nr")));
            *focus = QStringLiteral("Nr");
            return false;
        }
        return true;
    };
    d.showKeyExists = [](const QVariant &key) { core::ShowErrorByCode(4, key.toString().trimmed()); };
    return d;
}

}  // namespace

core::DictionaryDescription definitionDescription(DefinitionKind kind) {
    // Form lines have their own fields and range, so nothing below applies to them.
    if (isStatutoryForm(kind)) return formLineDescription(kind);
    const bool costItems = kind == DefinitionKind::CostItems;
    core::DictionaryDescription d;
    d.table = definitionTable(kind);
    d.keyField = QStringLiteral("Numeris");
    // The number is kept as typed so that a wrong one is refused by the save, not turned into 0.
    d.fields = {{QStringLiteral("Numeris")},
                {QStringLiteral("Tekstas"), costItems ? 30 : 40},
                {QStringLiteral("Saskaita"), costItems ? 90 : 21}};
    // Cost items have no type field; the other two kinds do, and their new rows start with type
    // "1". Cost items instead have a shorter text, 30 against 40, and a longer account field, 90
    // against 21.
    if (!costItems) {
        d.fields.append({QStringLiteral("Tipas")});
        d.newValues[QStringLiteral("Tipas")] = QStringLiteral("1");
    }
    d.newValues[QStringLiteral("Tekstas")] = QString();
    d.newValues[QStringLiteral("Saskaita")] = QString();
    d.validate = [](const core::DictionaryCardModel &m, QString *focus) {
        // Only the form and the 16-bit range matter here, so null is passed for the value.
        if (!shortNumber(m.text(QStringLiteral("Numeris")), nullptr)) {
            core::ShowErrorByCode(3, m.text(QStringLiteral("Numeris")));
            *focus = QStringLiteral("Numeris");
            return false;
        }
        return true;
    };
    // Replaces the typed text with the number, so " 7 " is stored as 7. It needs validate to have
    // passed first: on refused text n would stay 0 and that would be stored.
    d.stamp = [](core::RowValues &row) {
        int n = 0;
        shortNumber(row.value(QStringLiteral("Numeris")).toString(), &n);
        row[QStringLiteral("Numeris")] = n;
    };
    d.showKeyExists = [](const QVariant &key) { core::ShowErrorByCode(4, key.toString().trimmed()); };
    return d;
}

// Uses the same error codes, 3 and 4, as the card's own checks. The 16-bit range is tested for
// each kind; the 1 to 700 limit of form lines belongs to their validate.
NumberCheck checkNewDefinitionNumber(const QString &dataFolder, DefinitionKind kind, const QString &text) {
    int n = 0;
    // The form is checked before the table is searched, so the key lookup gets a parsed number.
    if (!shortNumber(text, &n)) {
        core::ShowErrorByCode(3, text);
        return NumberCheck::NotANumber;
    }
    if (numberExists(dataFolder, kind, n)) {
        // Shows the number as parsed, so "007" is reported as 7, the key that was found.
        core::ShowErrorByCode(4, QString::number(n));
        return NumberCheck::Exists;
    }
    return NumberCheck::Ok;
}

// Prepares the text for a picked account to be added as the end of a range: "271" becomes "271-".
// Empty text stays empty, so the first pick stands alone.
QString accountRangeBeforePick(const QString &text) {
    return text.isEmpty() ? text : text + QLatin1Char('-');
}

QList<DefinitionLine> readDefinitionLines(const QString &dataFolder, DefinitionKind kind) {
    QList<DefinitionLine> lines;
    db::Table t(dataFolder, definitionTable(kind));
    t.open(db::OpenMode::ReadOnly);
    // Worked out once, as it selects the field names for each row; the two layouts then end in the
    // same DefinitionLine.
    const bool form = isStatutoryForm(kind);
    for (t.first(); !t.eof(); t.next())
        lines.append({int(t.field(form ? QStringLiteral("Nr") : QStringLiteral("Numeris")).asInteger()),
                      t.field(form ? QStringLiteral("Turtas") : QStringLiteral("Tekstas")).asString(),
                      t.field(form ? QStringLiteral("Saskaitos") : QStringLiteral("Saskaita")).asString(),
                      t.field(QStringLiteral("Tipas")).asString()});
    return lines;
}

// Gives one place per row, in row order, starting from a default PrintPlace; no rows give an empty
// list.
QList<PrintPlace> definitionListPlaces(int rowCount, int linesPerPage) {
    QList<PrintPlace> places;
    PrintPlace at;
    for (int i = 0; i < rowCount; ++i) {
        // Stored before moving on, so a page break after the last row adds no place.
        places.append(at);
        ++at.line;
        if (linesPerPage - 5 < at.line) {
            ++at.page;
            at.line = 2;
        }
    }
    return places;
}

}  // namespace ledger
