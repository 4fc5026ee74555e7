/*
 * Turns the input of the report dialogs into values a report window can use: a period text, a
 * bound code condition and a reason code with its name. AcceptListingDialog finds the window's
 * entry in a fixed table, builds the condition over that entry's field and hands out a complete
 * parameter set only on success. The period functions work on text and dates alone, without a
 * database. ReportCodeChoices and LookupReportCode both take their tables from codeSourceOf, so a
 * pick list and a typed code for the same report are read from the same dictionary. The listing
 * dialogs match window names ignoring case, while codeSourceOf needs the exact spelling.
 */
#include "fixedassets/reports/report_parameters.h"

#include "core/error_messages.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace fixedassets {

namespace {

QString rpName(const char *n) { return QString::fromLatin1(n); }

// The typed list over one field; false when a numeric field gets an item that is no number.
bool listCondition(const QString &field, const QString &list, bool quoted, core::SqlLines *out, QString *bad) {
    *out = core::BuildValueListCondition(field, list, quoted ? QStringLiteral("\"") : QString());
    // Texts are valid for a quoted field as typed, so only numeric fields have their bound values
    // checked.
    if (quoted) return true;
    // In the list of a numeric field, a bind that is still a string is an item that did not read
    // as a number; the first one is handed back for the message.
    for (const QVariant &v : out->binds)
        if (v.typeId() == QMetaType::QString) {
            *bad = v.toString();
            return false;
        }
    return true;
}

}  // namespace

// One instance for the whole process, made at the first call. The reference is to shared state, so
// a later change through it is seen by anyone who kept the reference instead of a copy.
FixedAssetReportParameters &reportParameters() {
    static FixedAssetReportParameters p;
    return p;
}

const ListingDialogKind *ListingDialogKindOf(const QString &windowName) {
    static const ListingDialogKind kinds[] = {
        {"frmITbalSas", "Sąskaita", 4, "turtoSask", true},
        {"frmITAmsifras", "Am. šifras", 37, "Amsifras", true},
        {"frmITPadal", "Padalinys", 16, "padal", false},
        {"frmITasmen", "Mat. ats. asmuo", 1, "matatsk", false},
        {"frmITPriemone", "Tiekėjas", 6, "TPKodas", false},
        {"frmItAtKlases", "Klasė", 38, "Klase", true},
        {"frmITAtRusys", "Turto rūšis", 35, "ITRusis", false},
        {"frmItAtStovis", "stovis", 40, "stovis", false},
        {"frmItAtBuv", "Buvimo vieta", 39, "ItVieta", false},
        {"frmITAtSan", "", 0, "", false},
    };
    // A linear search that ignores case. The pointer returned goes into the static table, so it
    // stays valid and must not be deleted.
    for (const ListingDialogKind &k : kinds)
        if (windowName.compare(QLatin1String(k.windowName), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

bool SplitListingPeriod(const QString &periodText, QString *from, QString *to) {
    // The text is cut by position: ten characters of date, the dash at index 10, ten more of date,
    // 21 in all. Both outputs are filled even when the result is false, so a caller must test the
    // result before using them.
    const QString t = periodText.trimmed();
    *from = t.left(10);
    *to = t.mid(11, 10);
    // The size is tested first because at(10) needs a text of at least 11 characters.
    // "2026.01.01-2026.01.05" passes; a month such as "2026.01" has 7 characters and fails. The
    // order of the two dates is not compared.
    return t.size() == 21 && t.at(10) == u'-' && db::textToDate(*from).isValid() && db::textToDate(*to).isValid();
}

QString DefaultListingPeriod(const QDate &today) {
    return db::dateToText(QDate(today.year(), 1, 1)) + u'-' + db::dateToText(today);
}

bool AcceptListingDialog(const QString &windowName, const QString &periodText, const QString &codeList,
                         bool futurePeriod, bool shortForm, FixedAssetReportParameters *out, QString *error) {
    FixedAssetReportParameters p;
    p.windowName = windowName;
    p.periodText = periodText;
    p.futurePeriod = futurePeriod;
    p.shortForm = shortForm;
    const ListingDialogKind *kind = ListingDialogKindOf(windowName);
    const QString list = codeList.trimmed();
    // A window without an entry, an entry with an empty field name or a blank list gives no
    // condition; the dialog is then still accepted and the report is not narrowed by code.
    if (kind && *kind->field && !list.isEmpty()) {
        QString bad;
        bool ok = listCondition(QString::fromUtf8(kind->field), list, kind->quoted, &p.condition, &bad);
        // For this window p.condition already holds the test on the asset account. The same list
        // is tested again on the depreciation account and the two are joined by "or"; the
        // parentheses keep that "or" together when the condition is combined with others by "and".
        if (ok && windowName.compare(QLatin1String("frmITbalSas"), Qt::CaseInsensitive) == 0) {
            // An account code selects the cards whose class has it as asset or depreciation account.
            core::SqlLines depreciation;
            ok = listCondition(QStringLiteral("NusdSask"), list, true, &depreciation, &bad);
            core::SqlLines both;
            both.lines << QStringLiteral("(");
            core::AppendLines(&both, p.condition);
            both.lines << QStringLiteral(" or ");
            core::AppendLines(&both, depreciation);
            both.lines << QStringLiteral(")");
            p.condition = both;
        }
        if (!ok) {
            if (error) *error = core::translatedExceptionText(core::ConvertError(bad.toStdString()));
            return false;
        }
    }
    // The caller's parameters are replaced only here, so a refused list leaves them as they were.
    p.accepted = true;
    *out = p;
    return true;
}

QStringList PeriodDialogItems() {
    return {QStringLiteral("Sausis"),      QStringLiteral("Vasaris"),      QStringLiteral("Kovas"),
            QStringLiteral("Balandis"),    QStringLiteral("Gegužė"),       QStringLiteral("Birželis"),
            QStringLiteral("Liepa"),       QStringLiteral("Rugpjūtis"),    QStringLiteral("Rugsėjis"),
            QStringLiteral("Spalis"),      QStringLiteral("Lapkritis"),    QStringLiteral("Gruodis"),
            QStringLiteral("------------------"), QStringLiteral("I ketvirtis"), QStringLiteral("II ketvirtis"),
            QStringLiteral("I pusmetis"),  QStringLiteral("III ketvirtis"), QStringLiteral("IV ketvirtis"),
            QStringLiteral("II pusmetis"), QStringLiteral("Visi metai")};
}

// Items 0 to 11 are months, written with two digits: item 2 of 2005 gives "2005.03". Items 13 to
// 19 index the codes after the separator at 12, so item 15 gives codes[2], "2005.P1". The codes
// must stay in the order of PeriodDialogItems, which puts each half-year after its second quarter.
// Other indexes give an empty text.
QString PeriodDialogText(int year, int item) {
    static const char *const codes[] = {"K1", "K2", "P1", "K3", "K4", "P2", "VM"};
    const QString y = QString::number(year);
    if (item >= 0 && item < 12) return y + QStringLiteral(".%1").arg(item + 1, 2, 10, QLatin1Char('0'));
    if (item >= 13 && item < 20) return y + u'.' + QLatin1String(codes[item - 13]);
    return QString();
}

namespace {

// The dictionary of a report's codes and the card field that names them.
struct CodeSource {
    const char *table = nullptr, *key = nullptr, *name = nullptr, *cardField = nullptr;
};

// A null cardField means that the whole dictionary is offered; otherwise the choices are narrowed
// to codes found in that card field. A name that is not served gives a null table, which both
// callers test before they open a query.
CodeSource codeSourceOf(const QString &windowName, bool byKind) {
    if (windowName == QLatin1String("frmNaujTurt"))
        return {ddf::pirkprz::table_, ddf::pirkprz::pirkprzid, ddf::pirkprz::pavadinimas, ddf::AMORT::PirkPriez};
    // The test with byKind has to come before the plain one for the same window, which would
    // otherwise catch both cases.
    if (windowName == QLatin1String("frmAtaskNU") && byKind)
        return {ddf::itrusys::table_, ddf::itrusys::id, ddf::itrusys::pavadinimas, nullptr};
    if (windowName == QLatin1String("frmAtaskNU"))
        return {ddf::NurasPrz::table_, ddf::NurasPrz::NurasPrzID, ddf::NurasPrz::pavadinimas, ddf::AMORT::Priezastis};
    if (windowName == QLatin1String("frmAtaskPA"))
        return {ddf::PardPrz::table_, ddf::PardPrz::PardPrzID, ddf::PardPrz::pavadinimas, ddf::AMORT::Priezastis};
    return {};
}

}  // namespace

QList<ReportCode> ReportCodeChoices(const QString &folder, const QString &windowName, bool byKind) {
    const CodeSource src = codeSourceOf(windowName, byKind);
    if (!src.table) return {};
    db::Query q(folder);
    const db::SqlTable t(folder, rpName(src.table), QStringLiteral("t"));
    if (src.cardField) {
        // The codes the cards use: one walk of the cards, each code's name by its key.
        const db::SqlTable s(folder, rpName(ddf::AMORT::table_), QStringLiteral("s"));
        // DISTINCT folds the many cards that share a reason into one line. The inner join leaves
        // out codes no card uses and also card codes that the dictionary does not have.
        q.exec(QStringLiteral("SELECT DISTINCT %1, %2 FROM %3 JOIN %4 ON %5 ORDER BY 1")
                   .arg(t.field(rpName(src.key)), t.field(rpName(src.name)), s.from(), t.from(),
                        t.where(rpName(src.key), QStringLiteral("="), s.field(rpName(src.cardField)))));
    } else {
        q.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY 1")
                   .arg(t.field(rpName(src.key)), t.field(rpName(src.name)), t.from()));
    }
    QList<ReportCode> out;
    for (; !q.eof(); q.next()) out.append({q.value(0), q.value(1).toString()});
    return out;
}

// For a report that is not served the result is empty before the typed text is looked at.
// Otherwise the text is converted before any query, and an empty text throws as well, because it
// is no whole number.
ReportCode LookupReportCode(const QString &folder, const QString &windowName, bool byKind, const QString &typed) {
    const CodeSource src = codeSourceOf(windowName, byKind);
    if (!src.table) return {};
    const char *table = src.table, *key = src.key, *name = src.name;
    bool ok = false;
    const int code = typed.trimmed().toInt(&ok);
    if (!ok) throw core::ConvertError(typed.toStdString());
    const db::SqlTable t(folder, rpName(table), QStringLiteral("t"));
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                  .arg(t.field(rpName(key)), t.field(rpName(name)), t.from(),
                       t.where(rpName(key), QStringLiteral("="), QStringLiteral(":p"))));
    q.bind(QStringLiteral("p"), code);
    q.exec();
    // An unknown code is no error: the caller tells it from a found one by the null code.
    if (q.eof()) return {};
    return {q.value(0), q.value(1).toString()};
}

}  // namespace fixedassets
