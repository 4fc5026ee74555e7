// The sort and grouping panel of the asset and stock reports without its
// window: four lists of captions (available, sort order, groupable, subtotal
// lines), the operations of the panel's buttons keeping the groupable list
// in step with the sort order, the lock of the sort order while subtotal
// lines are chosen, the mapping of captions to the work rows' fields, the
// table of report fields a printout lays its columns and group bands out
// from, and the four list files of the data folder that remember the lists.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace core {

// One field a report is sorted by: its name, the same name again when it is
// also a subtotal line, and its kind ("S" text, "I" whole number).
struct ReportField {
    QString name;
    QString group;
    QString kind;
};

// Up to twenty entries in sort order.
using ReportFieldTable = QList<ReportField>;
inline constexpr int kReportFieldCount = 20;

// What a report window hands to the printout it opens.
struct ReportPrintSettings {
    bool nameOnTwoLines = false;
    int titleMode = 0;  // 0 balances, 1 acquisitions, 2 write-offs
    QString subtitle;
    bool subtotals = false;
    ReportFieldTable fields;
};

// Which caption list maps the captions: the reports' one, the opening
// balances', where the person is MatAts and only the first nine are known,
// the fixed-asset reports' (AMORT.DB fields, captions trimmed), or the
// grouped stock write-off report's (write-off fields, captions trimmed).
// FixedAssets: the balances at a date; FixedAssetEvents: the purchased,
// written-off or sold assets ("Data" and "Priežastis" stand for the event's
// own date and reason).
enum class CaptionMapping { Reports, OpeningBalances, FixedAssets, FixedAssetEvents, StockWriteOffs };

struct SortField {
    QString name;
    QString kind;
};
// SortFieldForLabel: the field of a sort caption; none for an unknown one.
// The flags are set, never cleared, when the card number or the name is chosen.
std::optional<SortField> SortFieldForLabel(const QString &caption, bool *cardChosen = nullptr,
                                           bool *nameChosen = nullptr,
                                           CaptionMapping mapping = CaptionMapping::Reports);
// GroupFieldForLabel: the field of a subtotal caption; empty when unknown.
QString GroupFieldForLabel(const QString &caption, CaptionMapping mapping = CaptionMapping::Reports);

// ParseCodeRange: the two whole numbers of "a-b"; nullopt when either part
// is no whole number.
std::optional<std::pair<int, int>> ParseCodeRange(const QString &text);

class SortGroupPanel {
public:
    // The design-time captions, in the available list.
    explicit SortGroupPanel(const QStringList &captions = {},
                            CaptionMapping mapping = CaptionMapping::Reports);

    QStringList available, order, groupable, subtotals;
    // The sort box is disabled while subtotal lines are chosen.
    bool locked() const { return locked_; }

    // The buttons; each acts on the selected entry of its source list (an
    // index out of range does nothing).
    void AddSortField(int availableIndex);
    void RemoveSortField(int orderIndex);
    void MoveSortFieldUp(int orderIndex);
    void MoveSortFieldDown(int orderIndex);
    void AddGroupField(int groupableIndex);
    void RemoveGroupField(int subtotalIndex);
    // "X": the subtotal lines go, the groupable list is the sort order again.
    void ClearGroups();
    // "Išvalyti": the lists as the window first had them.
    void Clear();
    void RefreshSortGroupPanels();

    // The fields table of the sort order with the subtotal fields noted.
    ReportFieldTable fieldTable(bool *cardChosen = nullptr, bool *nameChosen = nullptr) const;
    bool hasSubtotals() const { return !subtotals.isEmpty(); }
    // Whether the caption is in the sort order.
    bool sorts(const QString &caption) const;

    // The four list files of the data folder (1 sort order, 2 groupable,
    // 3 subtotal lines, 4 available), one caption a line in Windows-1257
    // (read as UTF-8 when the file is valid UTF-8). Loaded by the files'
    // existence rules; a caption the mapping does not know is skipped.
    void load(const QString &dataFolder, const QStringList &files);
    // False when a file could not be written.
    bool save(const QString &dataFolder, const QStringList &files) const;

private:
    QStringList design_;
    CaptionMapping mapping_;
    bool locked_ = false;
};

}  // namespace core
