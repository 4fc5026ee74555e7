// Quick entry of manual ledger operations (TfBuhOperIvedimas without its
// window): one grid row is one operation of type 1 with a debit and a credit
// line of one amount. The rows live in a work table "NewOperac" + TimeTag of
// the work folder (no index, rows in the order typed). "Gerai" checks every
// row first and then posts the rows that need it in one transaction through
// LedgerPosting::ReplaceOperation; a posted row is posted again only when it
// (or the date or comment it was posted with) changed since.
#pragma once

#include "core/ledger/ledger_posting.h"
#include "documents/stored_codes.h"
#include "platform/forward.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

namespace ledger {

class QuickEntryModel : public QAbstractTableModel {
public:
    // The grid's columns, in the order of the work table's fields.
    enum Column {
        Dokumentas = 0,
        Bsask,
        Ksask,
        DPkodas,
        KPkodas,
        DProjektas,
        KProjektas,
        DObjektas,
        KObjektas,
        Suma,
        ColumnCount
    };
    static QString fieldName(int column);  // the work table's field
    static QString title(int column);      // the grid's title
    // The pick-list kind of a column (accounts, departments, projects,
    // objects); 0 for none.
    static int pickKind(int column);

    // Creates the work table in workFolder; the rows post into dataFolder.
    QuickEntryModel(const QString &dataFolder, const QString &workFolder, QObject *parent = nullptr);
    ~QuickEntryModel() override;

    QString workTableName() const { return workTable_; }

    // The date every row of a "Gerai" is posted with (text yyyy.mm.dd) and the comment.
    QString dateText() const { return date_; }
    void setDateText(const QString &text);
    QString comment() const { return comment_; }
    void setComment(const QString &text);
    // The upper date of the date check when set and not after today; else today.
    static QString defaultDate();

    // ---- rows
    // A new empty row at the end; it is stored once something is typed in it.
    int appendRow();
    // Typed text into a cell: numbers take ',' or '.', codes must be whole
    // numbers, an over-long text gives message 21 and is cut. False (after
    // the catalogue's message) when the column cannot take it.
    bool setText(int row, int column, const QString &text);
    QVariant value(int row, int column) const;
    // The operation number of a posted row; 0 before.
    int number(int row) const;
    // A row whose every cell is empty (the grid drops it when left).
    bool isBlank(int row) const;
    void removeRow(int row);

    // Rows "Gerai" would write: new rows with an amount, posted rows changed
    // since. Drives "Gerai" and the close question.
    bool isModified() const;
    bool rowNeedsPosting(int row) const;

    // "Gerai". An empty grid does nothing. A date before the closing date
    // gives message 1; then every row is checked (accounts message 8,
    // departments, projects and objects message 7), stopping at the first
    // row that fails. Only when all pass are the rows posted, in one
    // transaction, new ones numbered after the last manual operation.
    // False when nothing was posted because of a check or an error; the
    // rows and their state stay.
    bool post();
    // The row the last refused "Gerai" stopped at; -1 when none.
    int failedRow() const { return failedRow_; }
    // The column of its first unknown code.
    int failedColumn() const { return failedColumn_; }

    // "Naujas": with rows to post, question 2; "Taip" posts first (a refused
    // post keeps the rows), "Atsisakyti" keeps them. Then every row goes and
    // the comment is emptied; the date stays. False when the rows stayed.
    bool clearForNew();
    // Closing: with rows to post, question 2; "Taip" posts, "Ne" drops,
    // "Atsisakyti" (or a refused post) keeps the window. True when it may close.
    bool confirmClose();
    // Closes the posting and look-up services' tables.
    void closeLookupTables();

    // ---- outputs
    // The nine code columns of a row as printed, and its amount.
    QStringList printTexts(int row) const;
    double amount(int row) const;
    // The export on a sheet: heading, date and comment, titles in row 3,
    // one row per grid row from row 4.
    void fillSheet(excel::Sheet &sheet) const;
    // StartExcel "Operacijų įvedimas", the sheet, FinishExcel "OperVedim";
    // the file written, empty when none was.
    QString exportToExcel() const;

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Rows are appended only (the grid's Enter past the last row).
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    using Values = std::array<QVariant, ColumnCount>;
    struct Row {
        Values values;
        int number = 0;  // 0 until posted
        // What the row was last posted with.
        Values postedValues;
        QString postedDate, postedComment;
        qint64 stored = 0;  // the row's place in the work table; 0 not stored
    };
    // Every row's accounts, departments, projects and objects by the one
    // rule, each distinct code looked up once for all rows.
    documents::StoredCodes storedCodes() const;
    // None unknown; else the messages of the first row with an unknown
    // one, failedRow_ and failedColumn_ set.
    bool codesKnown(const QList<documents::UnknownCode> &unknown);
    void storeRow(int row);
    void emptyWorkTable();

    QString dataFolder_;
    QString workFolder_;
    QString workTable_;
    std::unique_ptr<db::Table> work_;
    core::LedgerPosting posting_;
    std::vector<Row> rows_;
    QString date_;
    QString comment_;
    int failedRow_ = -1;
    int failedColumn_ = Bsask;
};

}  // namespace ledger
