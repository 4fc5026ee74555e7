// Operation templates: the list "TBopf1" and the card "TOpForma" that edits
// one template's header and account lines.
#pragma once

#include "core/open_request.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "ledger/templates.h"
#include "core/ui/widgets_forward.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

namespace core {
struct DictionaryListDef;
}

namespace ledger {

// The card's buffer as a grid: account, its name (looked up, not stored),
// debit text, credit text.
class TemplateRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Account = 0, Name, Debit, Credit, ColumnCount };
    TemplateRowsModel(TemplateCard &card, QString dataFolder, QObject *parent = nullptr);

    // After the card's rows were replaced.
    void reset();
    void appendRow();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

signals:
    void edited();

private:
    void readNames();
    TemplateCard &card_;
    QString folder_;
    QHash<QString, QString> names_;
};

class TOpForma : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    TOpForma(const QString &dataFolder, const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TOpForma() override;

    TemplateCard &card() { return card_; }
    QLineEdit *codeEdit() const { return Edit1; }
    QLineEdit *commentEdit() const { return Edit2; }
    QTableView *grid() const { return DBGrid1; }
    TemplateRowsModel *rowsModel() const { return rows_; }
    QPushButton *saveButton() const { return Uzrasyti_; }
    QObject *pickTarget() const { return pickTarget_.data(); }

    // "Naujas" (copy false) and "Kopija" (copy true).
    void Nforma(bool copy);
    // Saves; true when saved or nothing to save.
    bool Uzrasyti();
    // Deletes the grid's current row after question 7.
    void Pasalinti();
    // Leaves the template for another header; false when the user stays.
    bool moveTo(TemplateCard::Move where);
    // Closes without a question, dropping the edits.
    void Nutr();
    // Leaving the code edit of a new template.
    void codeEditExit();

    void recordOk() override { Uzrasyti(); }
    void recordNew() override { Nforma(false); }
    void recordCopy() override { Nforma(true); }
    void recordDelete() override { Pasalinti(); }
    void recordPrevious() override { moveTo(TemplateCard::Move::Prior); }
    void recordNext() override { moveTo(TemplateCard::Move::Next); }
    void recordCancel() override { Nutr(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("OpForma"); }

    void reopen(const core::OpenRequest &request) override;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void applyRequest(const core::OpenRequest &request);
    void showCard();
    void updateState();
    void gridEnter();
    bool resolvePending();

    QString folder_;
    TemplateCard card_;
    TemplateRowsModel *rows_ = nullptr;
    QLineEdit *Edit1 = nullptr;  // "&Operacijos kodas"
    QLineEdit *Edit2 = nullptr;  // "&Komentaras"
    QTableView *DBGrid1 = nullptr;
    QPushButton *Uzrasyti_ = nullptr;
    QPointer<QObject> pickTarget_;
    bool showing_ = false;
    bool discardOnClose_ = false;
};

core::DictionaryListDef templateListDef();
void registerTemplateWindows(core::FormRegistry &registry);

}  // namespace ledger
