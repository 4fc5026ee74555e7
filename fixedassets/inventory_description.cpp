/*
 * Builds the inventory list of one asset group from the cards in the database, keeps it editable
 * and adds up its totals. form() turns the request into a kind and a query, passes each card
 * through InventoryListsCard() and fills the one row list that belongs to the kind. The same Post
 * functions round a row when it is formed and when it is edited later; after a completed form()
 * each edit also runs recount(). Ordering and searching work on the material rows alone. The
 * settings functions stand apart and keep the commission's texts in the .pdb file.
 */
#include "fixedassets/inventory_description.h"

#include "core/error_messages.h"
#include "core/pdb_write.h"
#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/ini/ini_file.h"

#include <algorithm>

namespace fixedassets {

namespace {

double Round2(double v) { return core::RoundToDecimals(2, v); }

// No value means the field was left blank, which form() takes as no restriction. " 12 " gives 12,
// while "12a" throws with the text as it was typed.
std::optional<int> TypedNumber(const QString &typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok) throw core::ConvertError(typed.toStdString());
    return n;
}

const QString kSection = QStringLiteral("ITAPYRASAS_I");

}  // namespace

// A blank group becomes 0, which InventoryKindOfGroup() treats as LowValue; form() then asks for
// the cards whose group is 0, not for all groups.
int ParseInventoryGroup(const QString &typed) { return TypedNumber(typed).value_or(0); }

// Each number other than 1 to 3 shares the LowValue layout, but the query still filters by the
// number itself: group 7 lists only cards of group 7.
InventoryKind InventoryKindOfGroup(int group) {
    switch (group) {
    case 1: return InventoryKind::Tangible;
    case 2: return InventoryKind::Intangible;
    case 3: return InventoryKind::Financial;
    default: return InventoryKind::LowValue;
    }
}

QString InventoryProgressCaption(InventoryKind kind) {
    switch (kind) {
    case InventoryKind::Tangible: return QStringLiteral("Perkeliame mat. ilg. turto elementus į aprašą...");
    case InventoryKind::Intangible: return QStringLiteral("Perkeliame nemat. ilg. turto elementus į aprašą...");
    case InventoryKind::Financial: return QStringLiteral("Perkeliame fin. turto elementus į aprašą...");
    case InventoryKind::LowValue: break;
    }
    return QStringLiteral("Perkeliame maž./kito turto elementus į aprašą...");
}

QString InventoryTabCaption(InventoryKind kind) {
    switch (kind) {
    case InventoryKind::Tangible: return QStringLiteral("Materialusis turtas");
    case InventoryKind::Intangible: return QStringLiteral("Nematerialusis turtas");
    case InventoryKind::Financial: return QStringLiteral("Finansinis turtas");
    case InventoryKind::LowValue: break;
    }
    return QStringLiteral("Mažavertis/kitas turtas");
}

// The first day of the month, so year 2024 and month 3 give "2024.03.01". The zero padding
// matters: dates are compared as text here and in the query, and that follows the calendar only
// with fixed widths.
QString InventoryRequest::date() const {
    return QStringLiteral("%1.%2.01").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
}

void PostMaterialRow(MaterialRow &row) {
    row.pradVerte = Round2(row.pradVerte);
    row.faktVerte = Round2(row.faktKiekis.value_or(0) * row.pradVerte);
    row.buhVerte = Round2(row.buhVerte);
}

void PostIntangibleRow(IntangibleRow &row) {
    row.verteDok = Round2(row.verteDok);
    row.verteBuh = Round2(row.verteBuh);
}

// Only the two total values are rounded. They are not derived from the quantity and price fields,
// which pass through unchanged.
void PostFinancialRow(FinancialRow &row) {
    row.iVisaVerte = Round2(row.iVisaVerte);
    row.aVisaVerte = Round2(row.aVisaVerte);
}

// Decides whether a card belongs on the list at the given date. All dates must be texts in the
// same year.month.day form as InventoryRequest::date(), since they are compared as strings.
bool InventoryListsCard(InventoryKind kind, int stovis, const QString &nursData, const QString &pardData,
                        const QString &eksplData, const QString &date) {
    const bool lowOrTangible = kind == InventoryKind::Tangible || kind == InventoryKind::LowValue;
    // State 10, for example, is left out for tangible and low-value assets but stays listed for
    // intangible and financial ones.
    if (lowOrTangible ? stovis >= 9 : stovis == 9) return false;
    // Gone before the date (or at an unknown date).
    if (stovis == 3 && (nursData.isEmpty() || nursData < date)) return false;
    // A card that left on the list date itself still counts: for 2024.03.01, a pardData of
    // 2024.02.29 drops the card and 2024.03.01 keeps it.
    if (stovis == 4 && (pardData.isEmpty() || pardData < date)) return false;
    // A card without a start date is listed, and so is one that starts on the date itself.
    return eksplData.isEmpty() || eksplData <= date;
}

// False means the user cancelled; a wrong code throws instead, before the earlier list is touched.
// After a cancel the rows gathered so far remain, with empty totals, formed_ false and no recount
// on later edits.
bool InventoryDescription::form(const QString &folder, const InventoryRequest &request,
                                core::WorkProgress *progress) {
    // Every typed code first: nothing is read or dropped for a wrong one.
    const int group = ParseInventoryGroup(request.group);
    const InventoryKind kind = InventoryKindOfGroup(group);
    // For low-value assets the department, location and class of the request are ignored and not
    // even parsed, so a wrong text there raises no error. The responsible person applies to every
    // kind.
    const bool restricted = kind != InventoryKind::LowValue;
    const std::optional<int> responsible = TypedNumber(request.responsible);
    const std::optional<int> department = restricted ? TypedNumber(request.department) : std::nullopt;
    const std::optional<int> location = restricted ? TypedNumber(request.location) : std::nullopt;
    const QString klase = restricted ? request.klase : QString();

    kind_ = kind;
    formed_ = false;
    recountOnPost_ = false;
    date_ = request.date();
    material_.clear();
    intangible_.clear();
    financial_.clear();
    totals_ = {};
    // The rows are appended with rising numbers, so the list starts out in EilNr order, which
    // find() relies on.
    rowOrder_ = InventoryRowOrder::EilNr;

    namespace A = ddf::AMORT;
    namespace V = ddf::ITverte;
    const Sql s{folder};
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    const QString inv = a.field(L(A::InvNr));
    QStringList where{a.field(L(A::TurtoGrupe)) + QStringLiteral(" = :grp")};
    // Each optional condition adds a placeholder that must be bound under the same test further
    // down; change both together.
    if (responsible) where << a.field(L(A::MatAtsk)) + QStringLiteral(" = :mat");
    if (department) where << a.field(L(A::Padal)) + QStringLiteral(" = :pad");
    if (location) where << a.field(L(A::ITVieta)) + QStringLiteral(" = :loc");
    if (!klase.isEmpty()) where << a.field(L(A::Klase)) + QStringLiteral(" = :kl");
    QString order;
    // The query order decides the row numbers, because eilNr is counted while reading. InvNr as
    // second key keeps cards with the same name or location in a fixed order.
    switch (request.order) {
    case InventoryCardOrder::InvNr: order = s.primary(A::table_, A::InvNr); break;
    case InventoryCardOrder::Name: order = s.key(A::table_, A::Pavadinimas) + u',' + s.primary(A::table_, A::InvNr); break;
    case InventoryCardOrder::Location: order = s.key(A::table_, A::ITVieta) + u',' + s.primary(A::table_, A::InvNr); break;
    }
    // The cards of the group in the chosen order, each with its value
    // changes before the date from one grouped walk of their primary index.
    const QString sql =
        QStringLiteral(
            "SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, v.sb FROM %14"
            " LEFT JOIN (SELECT %15 AS vk, SUM(CASE WHEN %16 < :date THEN %17 ELSE 0 END) AS sb FROM %18 GROUP BY %19)"
            " v ON v.vk = %1 WHERE %20 ORDER BY %21")
            .arg(inv, a.field(L(A::Pavadinimas)), a.field(L(A::TechDuomenys)), a.field(L(A::GamIslMetai)),
                 a.field(L(A::EksplData)), a.field(L(A::PaskNaudData)), a.field(L(A::ITVieta)),
                 a.field(L(A::PirkData)), a.field(L(A::SaskFakt)))
            .arg(a.field(L(A::Stovis)), a.field(L(A::NursData)), a.field(L(A::PardData)), a.field(L(A::PradVerte)),
                 a.from(), L(V::InvNr), L(V::Data), L(V::Suma), s.table(V::table_))
            .arg(s.primary(V::table_, V::InvNr), where.join(QStringLiteral(" AND ")), order);
    // The loop reads the columns by position, from 0 for InvNr to 13 for the summed value changes.
    // A column added to the SELECT shifts both the placeholders and these positions.
    db::Query q(folder);
    q.prepare(sql);
    q.bind(QStringLiteral(":date"), date_);
    q.bind(QStringLiteral(":grp"), group);
    if (responsible) q.bind(QStringLiteral(":mat"), *responsible);
    if (department) q.bind(QStringLiteral(":pad"), *department);
    if (location) q.bind(QStringLiteral(":loc"), *location);
    if (!klase.isEmpty()) q.bind(QStringLiteral(":kl"), klase);

    core::WorkProgressScope scope(progress, InventoryProgressCaption(kind), 0);
    q.exec();
    qint64 done = 0;
    // Counts the listed cards only, so the numbers run without gaps, while done counts each card
    // read and drives the progress.
    int eilNr = 0;
    for (; !q.eof(); q.next()) {
        if (scope.stepAndCancelled(++done)) return false;
        const QString eksplData = q.value(4).toString();
        if (!InventoryListsCard(kind, q.value(9).toInt(), q.value(10).toString(), q.value(11).toString(), eksplData,
                                date_))
            continue;
        // Changes dated on the list date do not count. With a starting value of 1000, 200 added on
        // 2024.02.15 and 50 on 2024.03.01, a list for 2024.03.01 shows 1200. A card without
        // changes has a null sum, which reads as 0.
        const double value = q.value(12).toDouble() + q.value(13).toDouble();
        const QString name = q.value(1).toString() + q.value(2).toString();
        ++eilNr;
        switch (kind) {
        case InventoryKind::Tangible:
        case InventoryKind::LowValue: {
            MaterialRow r;
            r.eilNr = eilNr;
            r.pavChar = name.left(200);
            r.invNr = q.value(0).toString().left(10);
            bool ok = false;
            // The year comes from a text field; when it is not a whole number, islMetai stays
            // unset.
            const int year = q.value(3).toString().trimmed().toInt(&ok);
            if (ok) r.islMetai = year;
            r.eksplData = eksplData;
            r.mVnt = QStringLiteral("vnt.");
            r.pradVerte = value;
            // When the count is taken from the books each card counts as one piece. Otherwise the
            // quantity stays empty and PostMaterialRow() gives a counted value of 0 until someone
            // enters it.
            if (request.factIsBook) r.faktKiekis = 1;
            r.buhVerte = value;
            if (kind == InventoryKind::Tangible) r.paskNaudData = q.value(5).toString();
            r.itVieta = q.value(6).toInt();
            r.pirkData = q.value(7).toString();
            PostMaterialRow(r);
            material_.append(r);
            break;
        }
        case InventoryKind::Intangible: {
            IntangibleRow r;
            r.eilNr = eilNr;
            r.pavadinimas = name.left(120);
            r.mVnt = QStringLiteral("vnt.");
            r.dokPavadinimas = QStringLiteral("PVM sąsk. fakt.");
            r.dokData = q.value(7).toString();
            r.dokNr = q.value(8).toString().left(15);
            r.eksplData = eksplData;
            r.verteDok = request.factIsBook ? value : 0;
            r.verteBuh = value;
            PostIntangibleRow(r);
            intangible_.append(r);
            break;
        }
        case InventoryKind::Financial: {
            FinancialRow r;
            r.eilNr = eilNr;
            r.pavadinimas = name.left(120);
            r.dokPavadinimas = QStringLiteral("Sutartis");
            r.dokData = q.value(7).toString();
            r.dokNr = q.value(8).toString().left(15);
            r.eksplData = eksplData;
            // Without factIsBook the i fields keep their initial values, while the a fields below
            // are filled in either case.
            if (request.factIsBook) {
                r.iKiekis = 1;
                r.iNominalas = value;
                r.iIsigijimo = value;
                r.iVisaVerte = value;
            }
            r.aNominalas = r.aIsigijimo = r.aVisaVerte = value;
            PostFinancialRow(r);
            financial_.append(r);
            break;
        }
        }
    }
    // Taken by location: the printouts group by it from now on.
    if (request.order == InventoryCardOrder::Location) locationGrouping = true;
    // The rows were rounded by the free Post functions, which do not add up, so the totals are
    // formed here once. Only then are recounts on edits switched on.
    recount();
    formed_ = true;
    recountOnPost_ = true;
    return true;
}

// As in the two methods below, the whole row is replaced and a position outside the list is
// ignored. The position refers to the current order, and the list is not sorted again: a changed
// name stays in place until orderRows() runs.
void InventoryDescription::postMaterial(int row, const MaterialRow &values) {
    if (row < 0 || row >= material_.size()) return;
    material_[row] = values;
    PostMaterialRow(material_[row]);
    if (recountOnPost_) recount();
}

void InventoryDescription::postIntangible(int row, const IntangibleRow &values) {
    if (row < 0 || row >= intangible_.size()) return;
    intangible_[row] = values;
    PostIntangibleRow(intangible_[row]);
    if (recountOnPost_) recount();
}

void InventoryDescription::postFinancial(int row, const FinancialRow &values) {
    if (row < 0 || row >= financial_.size()) return;
    financial_[row] = values;
    PostFinancialRow(financial_[row]);
    if (recountOnPost_) recount();
}

// Adds up the list of the current kind from scratch. Only the separate total of that kind is set;
// the other two keep the result of their own last recount.
void InventoryDescription::recount() {
    InventoryTotals t;
    switch (kind_) {
    case InventoryKind::Tangible:
    case InventoryKind::LowValue:
        for (const MaterialRow &r : material_) {
            // Material rows add up quantities. The other two kinds have one asset per row and
            // count the rows whose value is not zero after rounding: values of 100, 0 and 50 give
            // a count of 2 and a sum of 150.
            t.bookCount += r.buhKiekis;
            t.bookValue += r.buhVerte;
            t.factCount += r.faktKiekis.value_or(0);
            t.factValue += r.faktVerte;
        }
        materialFactTotal_ = t.factValue;
        break;
    case InventoryKind::Intangible:
        for (const IntangibleRow &r : intangible_) {
            t.bookCount += Round2(r.verteBuh) != 0;
            t.bookValue += r.verteBuh;
            t.factCount += Round2(r.verteDok) != 0;
            t.factValue += r.verteDok;
        }
        intangibleDocumentTotal_ = t.factValue;
        break;
    case InventoryKind::Financial:
        for (const FinancialRow &r : financial_) {
            t.bookCount += Round2(r.aVisaVerte) != 0;
            t.bookValue += r.aVisaVerte;
            t.factCount += Round2(r.iVisaVerte) != 0;
            t.factValue += r.iVisaVerte;
        }
        financialAcquisitionTotal_ = t.factValue;
        break;
    }
    // The rows are already rounded; this clears the binary remainder of the addition, such as 0.1
    // + 0.2 giving slightly more than 0.3.
    t.bookValue = Round2(t.bookValue);
    t.factValue = Round2(t.factValue);
    totals_ = t;
}

// Moves the rows but keeps their eilNr, so row positions held by a caller are stale afterwards
// while the numbers still identify the rows.
void InventoryDescription::orderRows(InventoryRowOrder order) {
    rowOrder_ = order;
    const auto byNumber = [](const MaterialRow &x, const MaterialRow &y) { return x.eilNr < y.eilNr; };
    // The secondary orders compare without regard to case, ties in number order.
    const auto byText = [](const QString &(*field)(const MaterialRow &)) {
        return [field](const MaterialRow &x, const MaterialRow &y) {
            const int c = field(x).compare(field(y), Qt::CaseInsensitive);
            return c != 0 ? c < 0 : x.eilNr < y.eilNr;
        };
    };
    switch (order) {
    case InventoryRowOrder::EilNr: std::sort(material_.begin(), material_.end(), byNumber); break;
    case InventoryRowOrder::Name:
        std::sort(material_.begin(), material_.end(), byText([](const MaterialRow &r) -> const QString & { return r.pavChar; }));
        break;
    case InventoryRowOrder::InvNr:
        std::sort(material_.begin(), material_.end(), byText([](const MaterialRow &r) -> const QString & { return r.invNr; }));
        break;
    }
}

// Gives a row whenever the list has one: a text that is no number leads to the first row in EilNr
// order, and a search without a match to the last. With 5 rows, typing 9 gives index 4.
int InventoryDescription::find(const QString &text) const {
    if (material_.isEmpty()) return -1;
    if (rowOrder_ == InventoryRowOrder::EilNr) {
        // The nearest number not below the typed one.
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (!ok) return 0;
        for (int i = 0; i < material_.size(); ++i)
            if (material_[i].eilNr >= n) return i;
        return int(material_.size()) - 1;
    }
    // Starting at -1 makes findNext() include the first row.
    const int found = findNext(-1, text);
    return found >= 0 ? found : int(material_.size()) - 1;
}

// Looks below the current row and does not wrap round to the top. The text may stand anywhere in
// the field that the rows are sorted by, in upper or lower case. Number order and an empty text
// give -1.
int InventoryDescription::findNext(int current, const QString &text) const {
    if (rowOrder_ == InventoryRowOrder::EilNr || text.isEmpty()) return -1;
    const QString needle = text.toLower();
    for (int i = std::max(current + 1, 0); i < material_.size(); ++i) {
        const QString &field = rowOrder_ == InventoryRowOrder::Name ? material_[i].pavChar : material_[i].invNr;
        if (field.toLower().contains(needle)) return i;
    }
    return -1;
}

// Returns the stored texts even when Isiminti is false; the caller has to look at the flag.
InventorySettings ReadInventorySettings(const QString &pdbPath) {
    InventorySettings s;
    if (pdbPath.isEmpty()) return s;
    const ini::IniFile f(pdbPath);
    s.isiminti = f.readBool(kSection, QStringLiteral("Isiminti"), false);
    s.pirmininkas = f.readString(kSection, QStringLiteral("Pirmininkas"));
    // The keys are numbered from 1 and the array from 0: Narys1 goes to nariai[0].
    for (int i = 0; i < 4; ++i) s.nariai[i] = f.readString(kSection, QStringLiteral("Narys%1").arg(i + 1));
    s.pagrindas = f.readString(kSection, QStringLiteral("Pagrindas"));
    s.invdata = f.readString(kSection, QStringLiteral("Invdata"));
    s.paskPajNr = f.readString(kSection, QStringLiteral("PaskPajNr"));
    s.paskIslNr = f.readString(kSection, QStringLiteral("PaskIslNr"));
    s.pradzia = f.readString(kSection, QStringLiteral("Pradzia"));
    s.pabaiga = f.readString(kSection, QStringLiteral("Pabaiga"));
    return s;
}

// With isiminti off only the flag is written, so texts saved earlier stay in the file. The changes
// are collected first and handed over in one save, whose result is returned; an empty path gives
// false without a save.
bool WriteInventorySettings(const QString &pdbPath, const InventorySettings &s, int waitMs) {
    if (pdbPath.isEmpty()) return false;
    ini::IniFile::Changes ch;
    ch.writeBool(kSection, QStringLiteral("Isiminti"), s.isiminti);
    if (s.isiminti) {
        ch.writeString(kSection, QStringLiteral("Pirmininkas"), s.pirmininkas);
        for (int i = 0; i < 4; ++i) ch.writeString(kSection, QStringLiteral("Narys%1").arg(i + 1), s.nariai[i]);
        ch.writeString(kSection, QStringLiteral("Pagrindas"), s.pagrindas);
        ch.writeString(kSection, QStringLiteral("Invdata"), s.invdata);
        ch.writeString(kSection, QStringLiteral("PaskPajNr"), s.paskPajNr);
        ch.writeString(kSection, QStringLiteral("PaskIslNr"), s.paskIslNr);
        ch.writeString(kSection, QStringLiteral("Pradzia"), s.pradzia);
        ch.writeString(kSection, QStringLiteral("Pabaiga"), s.pabaiga);
    }
    return core::SavePdbChanges(pdbPath, ch, waitMs);
}

}  // namespace fixedassets
