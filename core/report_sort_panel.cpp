/*
 * Maps report captions to field names through fixed tables and moves captions between the four
 * lists of a sort panel. A caption starts in available, goes to order and groupable together, and
 * from groupable on to subtotals, while order keeps it. The lists hold captions only; fields are
 * looked up again whenever a table is built, captions are compared or files are loaded, with the
 * mapping given at construction. The button methods do not test the lock themselves, so a caller
 * has to consult locked() before changing the sort order.
 */
#include "core/report_sort_panel.h"

#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"

#include <QDir>
#include <QFile>

namespace core {

namespace {

struct CaptionField {
    const char *caption;
    const char *field;
    const char *kind;
    bool trimmed;  // compared after trimming the caption's blanks
};

// The row order matters: OpeningBalances searches only the first nine rows, up to
// "Įsig.priežastis". A row inserted above that one would push it out of the opening balances'
// reach.
const CaptionField kCaptions[] = {
    {"Kort. Nr.", "KortNr", "S", false},       {"Pavadinimas", "pavad", "S", false},
    {"Padalinys", "Pkodas", "I", false},       {"Mat. atsk. asmuo", "MatAtsnew", "I", false},
    {"Buh. klasė", "klase", "S", false},       {"Sąskaita", "tsask", "S", false},
    {"Fondas", "fondas", "S", false},          {"Turto rūšis", "Rusys", "I", false},
    {"Įsig.priežastis", "Priezastis", "I", false}, {"Priežastis", "Priezastis", "I", true},
    {"Dok.Nr.", "DNum", "I", true},            {"Data", "Data", "S", true},
};

const CaptionField kAssetCaptions[] = {
    {"Inv. Nr.", "InvNr", "S", true},       {"Padalinys", "Padal", "I", true},
    {"Buvimo vieta", "itvieta", "I", true}, {"Mat. atsk. asmuo", "MatAtsk", "I", true},
    {"Buh. klasė", "klase", "S", true},     {"Rūšys", "ITRusis", "I", true},
    {"Amort.šifras", "Amsifras", "S", true}, {"Stovis", "Stovis", "I", true},
};

const CaptionField kStockWriteOffCaptions[] = {
    {"Prekė", "PrKodas", "I", true},    {"Padalinys", "Pkodas", "I", true}, {"Projektas", "Projekt", "I", true},
    {"Objektas", "Objekt", "I", true},  {"Sąskaita", "Bsask", "S", true},   {"Priežastis", "Priezastis", "I", true},
    {"Data", "Data", "S", true},        {"Dok.Nr", "Nr", "I", true},
};

const CaptionField kEventCaptions[] = {
    {"Data", "Data", "S", true},           {"Inv. Nr.", "InvNr", "S", true},
    {"Padalinys", "Padal", "I", true},     {"Buvimo vieta", "itvieta", "I", true},
    {"Mat. atsk. asmuo", "MatAtsnew", "I", true}, {"Buh. klasė", "klase", "S", true},
    {"Priežastis", "Priezastis", "I", true},
};

// Returns a pointer into the static tables, or null for an unknown caption. Three mappings trim
// every caption whatever the row's flag says; only kCaptions obeys the flag, so " Data " is found
// there but " Fondas" is not.
const CaptionField *captionOf(const QString &caption, CaptionMapping mapping) {
    if (mapping == CaptionMapping::StockWriteOffs) {
        for (const CaptionField &c : kStockWriteOffCaptions)
            if (caption.trimmed() == QString::fromUtf8(c.caption)) return &c;
        return nullptr;
    }
    if (mapping == CaptionMapping::FixedAssets) {
        for (const CaptionField &c : kAssetCaptions)
            if (caption.trimmed() == QString::fromUtf8(c.caption)) return &c;
        return nullptr;
    }
    if (mapping == CaptionMapping::FixedAssetEvents) {
        for (const CaptionField &c : kEventCaptions)
            if (caption.trimmed() == QString::fromUtf8(c.caption)) return &c;
        return nullptr;
    }
    const int known = mapping == CaptionMapping::OpeningBalances ? 9 : int(std::size(kCaptions));
    for (int i = 0; i < known; ++i) {
        const CaptionField &c = kCaptions[i];
        const QString want = QString::fromUtf8(c.caption);
        if (c.trimmed ? caption.trimmed() == want : caption == want) return &c;
    }
    return nullptr;
}

}  // namespace

std::optional<SortField> SortFieldForLabel(const QString &caption, bool *cardChosen, bool *nameChosen,
                                           CaptionMapping mapping) {
    const CaptionField *c = captionOf(caption, mapping);
    if (!c) return std::nullopt;
    SortField f{QString::fromLatin1(c->field), QString::fromLatin1(c->kind)};
    // The opening balances share the reports' table, so this one differing field name is replaced
    // after the lookup.
    if (mapping == CaptionMapping::OpeningBalances && f.name == QLatin1String("MatAtsnew"))
        f.name = QStringLiteral("MatAts");
    if (f.name == QLatin1String("KortNr") && cardChosen) *cardChosen = true;
    if (f.name == QLatin1String("pavad") && nameChosen) *nameChosen = true;
    return f;
}

QString GroupFieldForLabel(const QString &caption, CaptionMapping mapping) {
    const std::optional<SortField> f = SortFieldForLabel(caption, nullptr, nullptr, mapping);
    return f ? f->name : QString();
}

// Splits at the first dash, so "10-25" gives 10 and 25, and "5--3" gives 5 and -3, but "-5-10"
// fails because nothing stands before its first dash. The order of the two is not checked: "9-3"
// gives 9 and 3. A number too large for int counts as no number.
std::optional<std::pair<int, int>> ParseCodeRange(const QString &text) {
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0) return std::nullopt;
    bool a = false, b = false;
    const int from = text.left(dash).trimmed().toInt(&a);
    const int to = text.mid(dash + 1).trimmed().toInt(&b);
    if (!a || !b) return std::nullopt;
    return std::make_pair(from, to);
}

SortGroupPanel::SortGroupPanel(const QStringList &captions, CaptionMapping mapping)
    : available(captions), design_(captions), mapping_(mapping) {}

void SortGroupPanel::AddSortField(int i) {
    if (i < 0 || i >= available.size()) return;
    order << available.at(i);
    groupable << available.at(i);
    available.removeAt(i);
}

// The groupable entry is found by position, not by caption, so this relies on both lists having
// the same order. The caption goes to the end of available.
void SortGroupPanel::RemoveSortField(int i) {
    if (i < 0 || i >= order.size()) return;
    available << order.at(i);
    if (i < groupable.size()) groupable.removeAt(i);
    order.removeAt(i);
}

void SortGroupPanel::MoveSortFieldUp(int i) {
    if (i <= 0 || i >= order.size()) return;
    order.move(i, i - 1);
    if (i < groupable.size()) groupable.move(i, i - 1);
}

void SortGroupPanel::MoveSortFieldDown(int i) {
    if (i < 0 || i >= order.size() - 1) return;
    order.move(i, i + 1);
    if (i + 1 < groupable.size()) groupable.move(i, i + 1);
}

// Takes the caption out of groupable so it cannot be chosen twice. It stays in order, because
// fieldTable only marks rows that the sort order has produced.
void SortGroupPanel::AddGroupField(int i) {
    if (i < 0 || i >= groupable.size()) return;
    subtotals << groupable.at(i);
    groupable.removeAt(i);
    locked_ = true;
}

void SortGroupPanel::RemoveGroupField(int i) {
    // The sort order stays locked until the panels are refreshed.
    if (i < 0 || i >= subtotals.size()) return;
    groupable << subtotals.at(i);
    subtotals.removeAt(i);
}

// Copying order also puts groupable back into the sort order's sequence. The lists are changed
// before the refresh, which derives the lock from subtotals.
void SortGroupPanel::ClearGroups() {
    subtotals.clear();
    groupable = order;
    RefreshSortGroupPanels();
}

void SortGroupPanel::Clear() {
    order.clear();
    groupable.clear();
    subtotals.clear();
    available = design_;
    RefreshSortGroupPanels();
}

void SortGroupPanel::RefreshSortGroupPanels() { locked_ = !subtotals.isEmpty(); }

// Compares fields, not captions: under Reports, "Priežastis" counts as sorted when
// "Įsig.priežastis" is in the order, since both map to Priezastis. Unknown captions have an empty
// field and match nothing.
bool SortGroupPanel::sorts(const QString &caption) const {
    for (const QString &c : order)
        if (GroupFieldForLabel(c, mapping_) == GroupFieldForLabel(caption, mapping_) && !GroupFieldForLabel(c, mapping_).isEmpty())
            return true;
    return false;
}

ReportFieldTable SortGroupPanel::fieldTable(bool *cardChosen, bool *nameChosen) const {
    ReportFieldTable t;
    for (const QString &c : order) {
        // Tested before the lookup, so a caption past the limit adds no row and sets no flag.
        // Unknown captions take up no place in the count.
        if (t.size() >= kReportFieldCount) break;
        const std::optional<SortField> f = SortFieldForLabel(c, cardChosen, nameChosen, mapping_);
        if (!f) continue;
        t << ReportField{f->name, QString(), f->kind};
    }
    // Subtotals add no rows, they only mark existing ones. With Padalinys and Sąskaita sorted and
    // Sąskaita as subtotal, the tsask row gets group tsask and the Pkodas row keeps an empty
    // group.
    for (const QString &c : subtotals) {
        const QString g = GroupFieldForLabel(c, mapping_);
        for (ReportField &e : t)
            if (!g.isEmpty() && e.name == g) e.group = g;
    }
    return t;
}

namespace {

// A missing or unopenable file gives nullopt, an empty one an empty list; load treats the two
// differently. Blank lines are dropped, and lines may end with or without a carriage return.
std::optional<QStringList> readList(const QString &path) {
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = ::text::decodeUtf8OrCp1257(f.readAll());
    QStringList out;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) out << line;
    }
    return out;
}

}  // namespace

// The sort order file decides: without it the four lists stay as they are and only the lock is
// refreshed. The names in files stand in the order sort order, groupable, subtotals, available, as
// in save.
void SortGroupPanel::load(const QString &dataFolder, const QStringList &files) {
    if (files.size() < 4) return;
    const QDir dir(dataFolder);
    auto known = [this](const QStringList &list) {
        QStringList out;
        for (const QString &c : list)
            if (SortFieldForLabel(c, nullptr, nullptr, mapping_)) out << c;
        return out;
    };
    const std::optional<QStringList> sortOrder = readList(dir.filePath(files.at(0)));
    if (sortOrder) {
        order = known(*sortOrder);
        // A missing available file leaves the list empty instead of bringing back the design
        // captions.
        available = known(readList(dir.filePath(files.at(3))).value_or(QStringList()));
        // Subtotals are read only when the groupable file was, because the two lists divide the
        // sort order between them. Without it, every sorted caption becomes groupable and
        // subtotals is left alone.
        if (const std::optional<QStringList> g = readList(dir.filePath(files.at(1)))) {
            groupable = known(*g);
            if (const std::optional<QStringList> s = readList(dir.filePath(files.at(2)))) subtotals = known(*s);
        } else {
            groupable = order;
        }
    }
    RefreshSortGroupPanels();
}

bool SortGroupPanel::save(const QString &dataFolder, const QStringList &files) const {
    if (files.size() < 4) return false;
    const QDir dir(dataFolder);
    // The sequence must match the indexes load uses, or the lists would come back exchanged.
    const QStringList *lists[] = {&order, &groupable, &subtotals, &available};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        output::OutputFile f(dir.filePath(files.at(i)));
        // One failure does not stop the rest, so a false result can still leave some of the files
        // newly written.
        if (!f.open()) {
            ok = false;
            continue;
        }
        QString text;
        for (const QString &c : *lists[i]) text += c + QStringLiteral("\r\n");
        // The earlier result stands last on purpose: placed first, a failure in one file would
        // short-circuit the write and commit of those after it.
        ok = f.write(::text::toCp1257(text)) && f.commit() && ok;
    }
    return ok;
}

}  // namespace core
