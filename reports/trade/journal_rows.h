// What the three invoice journals share: their six-column rows held as
// values (amounts formatted when shown), the result a journal hands its
// window, printout, workbook and printed form, the grid model over it, and
// the small readers every journal uses (names of codes read by key through
// open cursors, the user's value lists checked before they reach the SQL).
#pragma once

#include "printforms/container.h"
#include "platform/forward.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace delimited {
class Writer;
}

namespace trade {

// What the journals show while they compute.
inline constexpr char kBusyCaption[] = "Prašom palaukti - skaičiuoju...";

// One row of a journal's grid (columns 0 date, 1 number, 2 code, 3 name,
// 4 amount to pay, 5 VAT).
struct JournalRow {
    enum Kind { Empty, Document, Account, Heading, SubHeading, Total, GrandTotal, AccountSummary };
    Kind kind = Empty;
    QString date;
    QString number;  // documents: padded to 9 when shown
    QString code;    // documents, accounts, summary rows: padded to 10 when shown
    QString name;
    std::optional<double> amount, vat;
    // Documents: the journal's key (FaktNr) and the document's client; the
    // group headings of the grouping "Klientas": the client of the heading.
    int faktNr = 0;
    std::optional<int> client;
};

enum class JournalKind { Invoices = 1, Prepayments = 2, ByGroups = 3 };

// A finished journal, as its window shows it; also the source the printed
// form of type 54 copies from.
struct JournalResult : printforms::PrintSource {
    JournalKind kind = JournalKind::Invoices;
    int mode = 1;  // 1 sales, 2 purchases
    int form = 0;  // 0 short, 1 detailed (invoice journal), 2 totals only; prepayments: 1 totals only
    bool numberChoice = true;
    bool totalsOnly = false;
    bool valiuta = false;  // grouped by currency: no grand total
    QString dataFolder;
    QString caption;
    QString labelLaikotarpis, labelKlientas, labelPadalinys, labelAgentas, labelVairuot, labelRusis, label1;
    QString labelVisoSk;
    QString departmentText, departmentName;  // the department filter, and the name of a single one
    QStringList titles;
    std::vector<JournalRow> rows;
    double totalAmount = 0, totalVat = 0;
    int count = 0;
    bool cancelled = false;
    // An item of a numeric value list that is neither a number nor a range:
    // message 3 and no report.
    QString badItem;
};

// The grid's header row of the invoice and prepayment journals (the client's
// column titled by the journal's side: "Pirkėjas" for sales, "Tiekėjas" for
// purchases, mode 2), and of the journal by groups.
QStringList journalTitles(int mode);
QStringList groupJournalTitles();

// A cell as the grid, the printout, the workbook and the printed form read
// it: numbers and codes padded as the journals pad them, amounts "0.00"
// padded to 12, blank where none was written.
QString journalCell(const JournalRow &row, int column);
// "0.00" padded to the width; -0.00 shows as 0.00.
QString paddedAmount(double value, int width = 12);
// The value with the decimals; a negative zero shows without its sign.
QString fixedNumber(double value, int decimals);
// The head of a report's CSV file: the company heading, the date and the
// caption, a line per list of labels (labels on one line three cells apart,
// their own ';' cell breaks kept), then a blank line.
void WriteCsvHead(delimited::Writer &w, const QString &companyHeading, const QString &today, const QString &caption,
                  const QList<QStringList> &labelLines);

class JournalModel : public QAbstractTableModel {
public:
    explicit JournalModel(const JournalResult &result, QObject *parent = nullptr);
    // Takes the result's rows again.
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const JournalResult &result_;
    int rows_ = 0;
};

// Names of the codes of a dictionary, read by its primary key through one
// open cursor, each code once. The cursor opens at the first look-up.
class KeyedNames {
public:
    KeyedNames(QString folder, QString table, QString nameField);
    ~KeyedNames();
    KeyedNames(const KeyedNames &) = delete;
    KeyedNames &operator=(const KeyedNames &) = delete;

    // The name of the record with the key; nullopt when none is found.
    std::optional<QString> find(const QVariantList &key);
    // The key typed for a numeric key field: nullopt when the text is no number.
    static std::optional<QVariant> number(const QString &text);

private:
    QString folder_, table_, nameField_;
    std::unique_ptr<db::Table> t_;
    QHash<QString, std::optional<QString>> cache_;
};

// The whole numbers of a user's value list (items split at ',' or ';', each a
// number or a range "a-b"/"a:b"): the first item that is neither, or an empty
// text when all are good. An empty list is good.
QString badNumericItem(const QString &valueList);

// A LIKE pattern that matches the text as it is, then anything: '\', '%' and
// '_' escaped with '\' (the statement says ESCAPE '\').
QString likePrefix(const QString &text);

// An integer from a from-to range text as the report windows read it: the
// lower end 0 and the upper end `upper` when missing or not a number.
struct IntRange {
    bool set = false;
    int from = 0, to = 0;
    QString fromText, toText;
    bool contains(int v) const { return !set || (v >= from && v <= to); }
    bool single() const { return set && from == to; }
};
IntRange parseIntRange(const QString &typed, int upper);

// The name (second field) of a code of Padal.db, projekt.db, objekt.db; empty when none.
QString dictionaryName(const QString &folder, const QString &table, int code);

}  // namespace trade
