// The list and the card of a dictionary, built from a description: the list
// (sortable grid, search panel, filter, search and export buttons, refresh on
// activation, record commands) and the card (caption per mode, "Užrašyti"
// while modified, the pending-change question, the pick target, correction
// mode) over DictionaryCardModel. A dictionary writes its definitions, not windows.
#pragma once

#include "core/dictionary/dictionary_card_model.h"
#include "core/open_request.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/sort_grid.h"
#include "core/ui/widgets_forward.h"
#include "platform/forward.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace core {

class TSearchPanel;

struct DictionaryListDef {
    QString className;
    QString caption;
    QString cardClass;
    QString table;
    QList<GridColumn> columns;
    QStringList orders;  // per column: the index field list ordering by it; "" unsortable
    std::function<DictionaryDescription()> description;  // for deletion
    // "Spausdinti" in the list's order (its index fields); empty: none.
    std::function<void(const QString &folder, const QString &order)> print;
    QString exportCaption;  // e.g. "Ataskaitą į EXCEL"; "" none
    std::function<void(const QString &folder, const QString &caption, const QString &order)> exportList;
    // A delete with rules of its own (true when deleted); empty: the card model's.
    std::function<bool(const QString &folder, const QVariant &key)> deleteRow = {};
    // More buttons beside the export one: caption and action (given the data folder).
    QList<QPair<QString, std::function<void(const QString &folder)>>> buttons = {};
    // "Kopija" offered by the list (the card may offer it all the same).
    bool offersCopy = true;
    // Run as the list window is made, before it reads its table.
    std::function<void()> opening = {};
};

class DictionaryListWindow : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    DictionaryListWindow(const DictionaryListDef &def, const OpenRequest &request, QMdiArea *area,
                         QWidget *parent = nullptr);
    ~DictionaryListWindow() override;

    TDBSortGrid *grid() const { return grid_; }
    TSearchPanel *searchPanel() const { return search_; }
    // The code of the current row; null when the list is empty.
    QVariant currentKey() const;
    // Re-reads the table (on activation and after a card saved).
    void refresh();

    void recordOk() override;
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    void recordPrint() override;
    std::array<bool, RecordActionCount> offeredActions() const override;
    ToolbarState toolbarState() const override;
    QString recordFormName() const override { return def_.className; }

    // What the card would be opened with (tests look at it).
    OpenRequest cardRequest(bool isNew, bool copy) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void openCard(bool isNew, bool copy);
    DictionaryListDef def_;
    DictionaryDescription description_;
    int windowKind_ = -1;  // handed on to the card (a list of one kind)
    QString folder_;
    QMdiArea *area_;
    std::unique_ptr<db::Table> table_;
    TDataSource *source_ = nullptr;
    TDBSortGrid *grid_ = nullptr;
    TSearchPanel *search_ = nullptr;
    int tableListener_ = 0;
};

// One control of a card: a line edit, a radio group or a check box over a field.
struct CardControl {
    enum class Kind { Edit, Radio, Check };
    Kind kind = Kind::Edit;
    QString field;
    QString label;
    QStringList items = {};  // radio items
    int firstValue = 0; // the stored value of the first radio item
    int pickKind = 0;   // edits: the pick list '+' or '*' opens; 0 none
    // Radios storing codes rather than firstValue + item: the item a value shows
    // and the value an item stores.
    std::function<int(const QVariant &)> itemOf = {};
    std::function<QVariant(int)> valueOf = {};
    // Shown only while this holds for the card's values; empty: always.
    std::function<bool(const DictionaryCardModel &)> shownWhen = {};
    QStringList values = {};  // radio items stored as text, one per item; empty: numbers from firstValue
    int otherItem = 0;        // the item a stored value outside the list shows
};

struct DictionaryCardDef {
    QString className;
    QString caption;     // showing a row
    QString newCaption;  // new (and copy)
    std::function<DictionaryDescription()> description;
    QList<CardControl> controls;
    int pendingQuestion = 6;
    // "Kopija" where the copy is re-keyed (e.g. under the next free code); empty: as is.
    std::function<void(DictionaryCardModel &)> startCopy = {};
    // After the card loaded a stored row (e.g. mending an empty field at once).
    std::function<void(DictionaryCardModel &)> loaded = {};
};

class DictionaryCardWindow : public QWidget, public RecordWindow, public ReopenableWindow {
    Q_OBJECT
public:
    DictionaryCardWindow(const DictionaryCardDef &def, const OpenRequest &request, QWidget *parent = nullptr);
    ~DictionaryCardWindow() override;

    DictionaryCardModel &model() { return *model_; }
    QLineEdit *edit(const QString &field) const;
    QButtonGroup *radioGroup(const QString &field) const;
    QCheckBox *checkBox(const QString &field) const;
    QPushButton *saveButton() const { return saveButton_; }
    QObject *pickTarget() const { return pickTarget_.data(); }

    // Saves (command "Gerai" and "Užrašyti"); true when saved or nothing to save.
    bool saveCard();
    void showModel();

    void recordOk() override { saveCard(); }
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    void recordPrevious() override { moveTo(DictionaryCardModel::Move::Prior); }
    void recordNext() override { moveTo(DictionaryCardModel::Move::Next); }
    void recordCancel() override;
    std::array<bool, RecordActionCount> offeredActions() const override;
    ToolbarState toolbarState() const override;
    QString recordFormName() const override { return def_.className; }

    void reopen(const OpenRequest &request) override;
    void moveTo(DictionaryCardModel::Move where);

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void applyRequest(const OpenRequest &request);
    void updateState();
    void showConditional();
    void startCopy();
    void putPick();
    void focusField(const QString &field);

    DictionaryCardDef def_;
    std::unique_ptr<DictionaryCardModel> model_;
    std::map<QString, QLineEdit *> edits_;
    std::map<QString, QButtonGroup *> radios_;
    std::map<QString, QCheckBox *> checks_;
    std::map<QString, QWidget *> boxes_;  // the widget each conditional control hides
    QPushButton *saveButton_ = nullptr;
    QPointer<QObject> pickTarget_;
    bool correctionMode_ = false;
    bool showing_ = false;  // filling controls from the model
    bool discardOnClose_ = false;
};

// Registers a list alone (its card is a window of its own).
void registerDictionaryList(FormRegistry &registry, const DictionaryListDef &list);
// Registers a list and its card with their factories.
void registerDictionaryWindows(FormRegistry &registry, const DictionaryListDef &list,
                               const DictionaryCardDef &card);

}  // namespace core
